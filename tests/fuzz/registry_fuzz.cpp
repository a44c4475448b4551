// libFuzzer target for the settings file: any bytes either fail to parse or
// come back exactly as they were, and values the program sets read back
// without changing a line it did not touch or what any such line means,
// through the in-memory store and through the real file.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "platform/backends/headless/headless_backend.h"
#include "platform/posix/file_registry_storage.h"
#include "platform/posix/iconv_cp932.h"
#include "platform/registry/reg_document.h"
#include "platform/base/winapi.h"
#include "store/settings_store.h"

using namespace lumaris::platform;
using posix::FileRegistryStorage;
using registry::RegDocument;
using registry::RegLine;
using registry::RegText;
using registry::RegValue;

namespace {

const posix::IconvCp932 kAnsi;

void Require(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "property broken: %s\n", what);
    std::abort();
}

// Lines as regedit reads them: each ends in LF, CRLF or a lone CR.
std::vector<std::string> SplitAtNewlines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = text.find_first_of("\r\n", start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    return lines;
}

std::string WithoutBom(const std::string& text) { return text.rfind("\xEF\xBB\xBF", 0) == 0 ? text.substr(3) : text; }

// Every line of `before` appears in `after`, in order (and the BOM stays).
bool LinesKept(const std::string& before, const std::string& after) {
    if ((before.rfind("\xEF\xBB\xBF", 0) == 0) != (after.rfind("\xEF\xBB\xBF", 0) == 0)) return false;
    const auto old = SplitAtNewlines(WithoutBom(before)), now = SplitAtNewlines(WithoutBom(after));
    std::size_t j = 0;
    for (const auto& line : old) {
        while (j < now.size() && now[j] != line) ++j;
        if (j == now.size()) return false;
        ++j;
    }
    return true;
}

void CheckDocument(const std::string& bytes) {
    auto doc = RegDocument::Parse(bytes, kAnsi);
    if (!doc) return;
    const auto once = doc->Serialize(kAnsi);
    Require(once.has_value(), "an untouched document serialises");
    auto again = RegDocument::Parse(*once, kAnsi);
    Require(again.has_value(), "what was written parses");
    Require(again->Serialize(kAnsi) == once, "parse and serialise is stable");
    // A file without a header yet (empty or blank) comes back as a new document.
    const bool blank = doc->Preamble().empty() && doc->Sections().empty();
    if (!blank) Require(*once == bytes, "an untouched export is written back byte for byte");
}

// A text as a C string literal, for a report on stderr.
void Show(const char* what, const std::string& text) {
    std::fprintf(stderr, "%s (%zu bytes): \"", what, text.size());
    for (unsigned char c : text) {
        if (c == '\\' || c == '"')
            std::fprintf(stderr, "\\%c", c);
        else if (c >= 0x20 && c < 0x7F)
            std::fputc(c, stderr);
        else
            std::fprintf(stderr, "\\x%02x\"\"", c);
    }
    std::fprintf(stderr, "\"\n");
}

LONG Open(HKEY& key) {
    char keyClass[] = "";
    return RegCreateKeyExA(HKEY_CURRENT_USER, lumaris::store::kSettingsKeyPath, 0, keyClass, REG_OPTION_NON_VOLATILE,
                           KEY_READ | KEY_SET_VALUE | KEY_CREATE_SUB_KEY, nullptr, &key, nullptr);
}

std::string Lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// A name as a field of its own: its length first, so that no name can
// look like another one followed by more fields.
std::string Field(const std::string& name) { return std::to_string(name.size()) + ":" + name + "|"; }

std::string Hex(const std::vector<std::uint8_t>& data) {
    std::string out;
    char buf[4];
    for (std::uint8_t b : data) std::snprintf(buf, sizeof buf, "%02x", b), out += buf;
    return out;
}

// What a document means, line by line: its sections, their values (name,
// type, data) and every other non-blank line, in order.
std::vector<std::string> Meaning(const RegDocument& doc) {
    std::vector<std::string> out;
    // Runs of lines are compared without their trailing blank lines: a new
    // key or value may come between those and the lines before them.
    auto blank = [](const std::string& t) { return t.find_first_not_of(" \t\n") == std::string::npos; };
    auto text = [](const std::string& t) { return t.substr(0, t.find_last_not_of(" \t\n") + 1); };
    auto add = [&](const std::string& path, const RegLine& line) {
        if (const auto* value = std::get_if<RegValue>(&line))
            out.push_back("value|" + path + "|" + Field(Lower(value->name)) + std::to_string(value->type) + "|" +
                          Hex(value->data) + (value->malformed ? "|malformed" : ""));
        else if (const std::string& t = std::get<RegText>(line).text; !blank(t))
            out.push_back("line|" + path + "|" + text(t));
    };
    for (const auto& line : doc.Preamble()) add("", line);
    for (const auto& section : doc.Sections()) {
        const std::string path = Lower(section.path);
        out.push_back("section|" + path);
        doc.ForEachLine(section, [&](const RegLine& line) { add(path, line); });
    }
    return out;
}

// The store under test: the in-memory one, or the real file in a directory
// of its own (locking, temporary file and rename included).
struct Store {
    virtual ~Store() = default;
    virtual RegistryStorage& Storage() = 0;
    virtual std::string Text() = 0;
};
struct InMemory : Store {
    explicit InMemory(const std::string& bytes) : storage(bytes) {}
    RegistryStorage& Storage() override { return storage; }
    std::string Text() override { return storage.Text(); }
    MemoryRegistryStorage storage;
};
struct InFile : Store {
    explicit InFile(const std::string& bytes) : storage(Directory(), 0) {
        FILE* f = std::fopen(Path().c_str(), "wb");
        Require(f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size() && std::fclose(f) == 0,
                "the fixture file is written");
    }
    static std::string Directory() {
        static const std::string dir = [] {
            // In memory where there is a tmpfs: a save syncs its file.
            char shm[] = "/dev/shm/lumaris-fuzz-XXXXXX", tmp[] = "/tmp/lumaris-fuzz-XXXXXX";
            const char* dir = mkdtemp(shm);
            if (!dir) dir = mkdtemp(tmp);
            Require(dir != nullptr, "a directory for the file storage");
            return std::string(dir);
        }();
        return dir;
    }
    static std::string Path() { return Directory() + "/" + FileRegistryStorage::kFileName; }
    RegistryStorage& Storage() override { return storage; }
    std::string Text() override {
        std::string text;
        Require(storage.ReadOnly(text) == ERROR_SUCCESS, "the saved file reads");
        return text;
    }
    FileRegistryStorage storage;
};

void CheckKeyApi(const std::string& bytes, Store& store) {
    headless::HeadlessBackend target;
    target.registry = &store.Storage();
    const TargetScope installed(target.AsTarget());
    HKEY key = nullptr;
    if (Open(key) != ERROR_SUCCESS) {
        Require(store.Text() == bytes, "a refused file is left as it is");
        return;
    }
    // Set the values the key does not hold yet, so that no existing line changes.
    std::vector<std::pair<const char*, DWORD>> written;
    DWORD seed = DWORD(bytes.size()) * 2654435761u;
    for (const auto& value : lumaris::store::kStoredValues) {
        DWORD size = 0;
        if (RegQueryValueExA(key, value.name, nullptr, nullptr, nullptr, &size) != ERROR_FILE_NOT_FOUND) continue;
        seed = seed * 1664525u + 1013904223u;
        RegSetValueExA(key, value.name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&seed), 4);
        written.emplace_back(value.name, seed);
    }
    RegCloseKey(key);
    const std::string after = store.Text();
    Require(Open(key) == ERROR_SUCCESS, "what was saved opens again");
    for (const auto& [name, expected] : written) {
        DWORD data = 0, size = 4, type = 0;
        const LONG status = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&data), &size);
        if (status != ERROR_SUCCESS) {
            std::fprintf(stderr, "\"%s\" reads back with status %ld\n", name, long(status));
            Show("before", bytes);
            Show("after", after);
        }
        Require(status == ERROR_SUCCESS, "a written value reads back");
        Require(type == REG_DWORD && size == 4 && data == expected, "a written value reads back the same");
    }
    RegCloseKey(key);
    Require(store.Text() == after, "reading back writes nothing");
    if (bytes.rfind("\xFF\xFE", 0) != 0) Require(LinesKept(bytes, after), "lines the program did not touch are kept");

    // Every line it did not write means what it meant: the same sections,
    // values and other lines, in order, besides the values and the key it added.
    const auto before = RegDocument::Parse(bytes, kAnsi), saved = RegDocument::Parse(after, kAnsi);
    Require(saved.has_value(), "the saved file parses");
    if (!before) return;
    const std::string ours = Lower(std::string("HKEY_CURRENT_USER\\") + lumaris::store::kSettingsKeyPath);
    auto expected = Meaning(*before), seen = Meaning(*saved);
    const bool keyWasThere = std::find(expected.begin(), expected.end(), "section|" + ours) != expected.end();
    std::vector<std::string> kept;
    bool inOurs = false, oursSeen = false;
    for (const auto& entry : seen) {
        if (entry.rfind("section|", 0) == 0) {
            inOurs = entry == "section|" + ours && !oursSeen;
            oursSeen = oursSeen || inOurs;
            if (inOurs && !keyWasThere) continue;
        }
        bool added = false;
        if (inOurs)
            for (const auto& w : written)
                added = added || entry.rfind("value|" + ours + "|" + Field(Lower(w.first)), 0) == 0;
        if (!added) kept.push_back(entry);
    }
    if (kept != expected) {
        std::fprintf(stderr, "meant before:\n");
        for (const auto& e : expected) std::fprintf(stderr, "  %s\n", e.c_str());
        std::fprintf(stderr, "means after, besides what was added:\n");
        for (const auto& e : kept) std::fprintf(stderr, "  %s\n", e.c_str());
    }
    Require(kept == expected, "every line the program did not write means what it meant");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    CheckDocument(bytes);
    InMemory memory(bytes);
    CheckKeyApi(bytes, memory);
    // One input in eight also through the real file (locking, temporary file,
    // rename): the same checks, at a cost the fuzzer can bear.
    if (std::hash<std::string>{}(bytes) % 8 == 0) {
        InFile file(bytes);
        CheckKeyApi(bytes, file);
    }
    return 0;
}
