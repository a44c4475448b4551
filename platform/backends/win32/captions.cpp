#include "platform/backends/win32/captions.h"

#include <string_view>
#include <unordered_map>

#include "platform/base/winapi.h"

namespace lumaris::platform::win32 {
namespace {

// po/en.po's entries, made into initialisers at build time.
constexpr std::pair<std::string_view, std::string_view> kEnglish[] = {
#include "generated/en_captions.inc"
};

bool JapaneseUser() { return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_JAPANESE; }

}  // namespace

const std::string& Shown(const std::string& caption) {
    static const bool japanese = JapaneseUser();
    static const auto english = [] {
        std::unordered_map<std::string, std::string> table;
        for (const auto& [original, translation] : kEnglish) table.emplace(original, translation);
        return table;
    }();
    if (japanese) return caption;
    const auto it = english.find(caption);
    return it == english.end() ? caption : it->second;
}

}  // namespace lumaris::platform::win32
