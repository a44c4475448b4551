#include "platform/backends/fltk/caption_fonts.h"

#include <fontconfig/fontconfig.h>

namespace lumaris::platform::fltk {

namespace {

// The families InstallFonts gives the forms' two Japanese font names.
constexpr const char* kFamilies[] = {"IPAPGothic", "IPAPMincho"};

// Whether the font fontconfig matches for the family, as Xft opens it by
// name, has every character of the texts.
bool MatchShows(const char* family, const std::vector<std::string>& texts) {
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family));
    if (!pattern) return false;
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* font = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!font) return false;
    FcCharSet* charset = nullptr;
    bool shows = FcPatternGetCharSet(font, FC_CHARSET, 0, &charset) == FcResultMatch && charset;
    for (const std::string& text : texts) {
        const auto* at = reinterpret_cast<const FcChar8*>(text.data());
        int left = static_cast<int>(text.size());
        while (shows && left > 0) {
            FcChar32 c = 0;
            const int used = FcUtf8ToUcs4(at, &c, left);
            if (used <= 0) break;  // not UTF-8: nothing more to ask of it
            // Line breaks and spaces need no glyph.
            if (c > 0x20 && !FcCharSetHasChar(charset, c)) shows = false;
            at += used;
            left -= used;
        }
    }
    FcPatternDestroy(font);
    return shows;
}

}  // namespace

bool FontsShowCaptions(const std::vector<std::string>& captions) {
    // The configuration Xft draws with (fontconfig's current one).
    if (!FcInit()) return false;
    bool shows = true;
    for (const char* family : kFamilies) shows = shows && MatchShows(family, captions);
    return shows;
}

}  // namespace lumaris::platform::fltk
