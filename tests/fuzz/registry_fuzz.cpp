// libFuzzer target for the settings file: any bytes either fail to parse or
// come back exactly as they were, and values the program sets read back
// without changing a line it did not touch.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/backends/headless/headless_backend.h"
#include "platform/posix/reg_document.h"
#include "platform/posix/registry_storage.h"
#include "platform/winapi.h"
#include "store/settings_store.h"

using namespace lumaris::platform;

namespace {

void Require(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "property broken: %s\n", what);
    std::abort();
}

std::vector<std::string> SplitAtNewlines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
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
        while (j < now.size() && now[j] != line && now[j] != line + "\r") ++j;
        if (j == now.size()) return false;
        ++j;
    }
    return true;
}

void CheckDocument(const std::string& bytes) {
    auto doc = RegDocument::Parse(bytes);
    if (!doc) return;
    const auto once = doc->Serialize();
    Require(once.has_value(), "an untouched document serialises");
    auto again = RegDocument::Parse(*once);
    Require(again.has_value(), "what was written parses");
    Require(again->Serialize() == once, "parse and serialise is stable");
    if (!doc->Blank()) Require(*once == bytes, "an untouched export is written back byte for byte");
}

LONG Open(HKEY& key) {
    char keyClass[] = "";
    return RegCreateKeyExA(HKEY_CURRENT_USER, lumaris::store::kSettingsKeyPath, 0, keyClass,
                           REG_OPTION_NON_VOLATILE, KEY_READ | KEY_SET_VALUE | KEY_CREATE_SUB_KEY, nullptr, &key,
                           nullptr);
}

void CheckKeyApi(const std::string& bytes) {
    HeadlessBackend target;
    MemoryRegistryStorage store(bytes);
    target.registry = &store;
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
        Require(RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&data), &size) == ERROR_SUCCESS,
                "a written value reads back");
        Require(type == REG_DWORD && size == 4 && data == expected, "a written value reads back the same");
    }
    RegCloseKey(key);
    Require(store.Text() == after, "reading back writes nothing");
    if (bytes.rfind("\xFF\xFE", 0) != 0) Require(LinesKept(bytes, after), "lines the program did not touch are kept");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    CheckDocument(bytes);
    CheckKeyApi(bytes);
    return 0;
}
