#include "platform/posix/message_catalog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <optional>

namespace lumaris::platform::posix {
namespace {

constexpr std::uint32_t kMagic = 0x950412de;

// Reads words and strings by offset and gives nullopt for what lies outside the bytes. It holds
// only a view, so the bytes must outlive it and the strings it returns.
class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}
    bool swapped = false;
    std::optional<std::uint32_t> Word(std::uint64_t at) const {
        // The offset has 64 bits, so adding to a 32-bit value from the file cannot wrap around and
        // slip past this check.
        if (at + 4 > bytes_.size()) return std::nullopt;
        std::uint32_t w = 0;
        for (int i = 0; i < 4; ++i) {
            // Built up from single bytes, the result does not depend on the machine's byte order:
            // 01 00 00 00 reads as 1, and with swapped set as 0x01000000.
            const auto b = std::uint32_t(static_cast<unsigned char>(bytes_[at + (swapped ? 3 - i : i)]));
            w |= b << (8 * i);
        }
        return w;
    }
    // The string of table entry `index` in the table at `table`.
    std::optional<std::string_view> String(std::uint32_t table, std::uint32_t index) const {
        // A table entry is eight bytes, the length and then the offset: entry 3 of a table at 28
        // starts at 52.
        const std::uint64_t entry = table + std::uint64_t(index) * 8;
        const auto length = Word(entry), offset = Word(entry + 4);
        // With >= at least one byte must follow the string, the place of its closing NUL, which
        // the length does not count.
        if (!length || !offset || std::uint64_t(*offset) + *length >= bytes_.size()) return std::nullopt;
        return bytes_.substr(*offset, *length);
    }

private:
    std::string_view bytes_;
};

bool IsJapanese(const std::string& language) { return language == "ja" || language.rfind("ja_", 0) == 0; }

std::string ProgramDir() {
    char path[4096];
    // readlink writes no closing NUL, so the string is built from the returned length.
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return ".";
    std::string p(path, std::size_t(n));
    const auto slash = p.rfind('/');
    return slash == std::string::npos ? "." : p.substr(0, slash);
}

}  // namespace

MessageCatalog MessageCatalog::Parse(std::string_view bytes) {
    MessageCatalog catalog;
    Reader r(bytes);
    const auto magic = r.Word(0);
    if (!magic) return catalog;
    if (*magic != kMagic) {
        r.swapped = true;
        if (r.Word(0) != kMagic) return catalog;
    }
    const auto count = r.Word(8), originals = r.Word(12), translations = r.Word(16);
    if (!count || !originals || !translations) return catalog;
    std::unordered_map<std::string, std::string> entries;
    // Each string is copied, so entries that all point into one long string
    // would take far more than the file: texts beyond its size are refused.
    std::uint64_t copied = 0;
    for (std::uint32_t i = 0; i < *count; ++i) {
        const auto original = r.String(*originals, i), translation = r.String(*translations, i);
        if (!original || !translation) return catalog;
        copied += original->size() + translation->size();
        if (copied > bytes.size()) return catalog;
        // The empty original is the catalog's header.
        if (!original->empty()) entries.emplace(*original, *translation);
    }
    catalog.entries_ = std::move(entries);
    catalog.storedBytes_ = std::size_t(copied);
    return catalog;
}

MessageCatalog MessageCatalog::Load(const std::string& path) {
    // Without blocking: a FIFO or a device in the catalog's place is refused.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return {};
    // A catalog of captions is small; anything past a megabyte is not one.
    constexpr std::size_t kLimit = 1 << 20;
    struct stat st = {};
    std::string bytes;
    ssize_t n = -1;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && std::uint64_t(st.st_size) <= kLimit) {
        char chunk[8192];
        while (((n = read(fd, chunk, sizeof chunk)) > 0 || (n < 0 && errno == EINTR)) && bytes.size() <= kLimit)
            if (n > 0) bytes.append(chunk, std::size_t(n));
    }
    close(fd);
    return n < 0 || bytes.size() > kLimit ? MessageCatalog{} : Parse(bytes);
}

// The result refers either to the argument or to this catalog, so it must not be kept longer than
// both live. An entry with an empty translation counts as untranslated.
const std::string& MessageCatalog::Translate(const std::string& original) const {
    const auto it = entries_.find(original);
    return it == entries_.end() || it->second.empty() ? original : it->second;
}

std::vector<std::string> MessageCatalog::Originals() const {
    std::vector<std::string> out;
    for (const auto& [original, translation] : entries_) out.push_back(original);
    return out;
}

std::vector<std::string> UserLanguages(const std::function<const char*(const char*)>& getenv) {
    std::vector<std::string> languages;
    auto add = [&](std::string name) {
        // "de_DE.UTF-8" becomes "de_DE"; a name with neither character is kept whole.
        name = name.substr(0, name.find_first_of(".@"));
        if (!name.empty()) languages.push_back(name);
    };
    if (const char* list = getenv("LANGUAGE")) {
        std::string rest = list;
        for (std::size_t colon; (colon = rest.find(':')) != std::string::npos; rest.erase(0, colon + 1))
            add(rest.substr(0, colon));
        add(rest);
    }
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = getenv(name);
        // A variable set to the empty string counts as unset, and the search goes on to the next.
        if (value && *value) {
            add(value);
            break;
        }
    }
    return languages;
}

MessageCatalog CatalogFor(const std::vector<std::string>& languages, const std::vector<std::string>& dirs,
                          const std::string& domain, const JapaneseShown& shown) {
    auto find = [&](const std::string& language) {
        for (const auto& dir : dirs) {
            MessageCatalog c = MessageCatalog::Load(dir + "/" + language + "/LC_MESSAGES/" + domain + ".mo");
            if (!c.Empty()) return c;
        }
        return MessageCatalog{};
    };
    for (const auto& language : languages) {
        if (IsJapanese(language)) {
            if (!shown || shown(find("en").Originals())) return {};
            continue;
        }
        // "de_AT" looks for de_AT, then de; "C" and "POSIX" have no catalog.
        for (const std::string& name : {language, language.substr(0, language.find('_'))}) {
            MessageCatalog c = find(name);
            if (!c.Empty()) return c;
        }
    }
    return find("en");
}

const MessageCatalog& UserCatalog(const JapaneseShown& shown) {
    static const MessageCatalog catalog = [&shown] {
        const std::string dir = ProgramDir();
        return CatalogFor(UserLanguages(std::getenv), {dir + "/locale", dir + "/../share/locale"}, "lumaris", shown);
    }();
    return catalog;
}

}  // namespace lumaris::platform::posix
