#include "platform/backends/fltk/widget_fonts.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

#include <algorithm>

#include "platform/backends/fltk/caption_fonts.h"
#include "platform/posix/message_catalog.h"
#include "platform/model/font.h"

namespace lumaris::platform::fltk {
namespace {

constexpr Fl_Font kGothic = FL_FREE_FONT, kGothicBold = FL_FREE_FONT + 1, kMincho = FL_FREE_FONT + 2,
                  kMinchoBold = FL_FREE_FONT + 3;

}  // namespace

void InstallFonts() {
    Fl::set_font(kGothic, " IPAPGothic");
    Fl::set_font(kGothicBold, "BIPAPGothic");
    Fl::set_font(kMincho, " IPAPMincho");
    Fl::set_font(kMinchoBold, "BIPAPMincho");
}

Fl_Font FontFor(const TFont& font) {
    const bool mincho = font.Name.find("明朝") != std::string::npos;
    const bool bold = font.Style & fsBold;
    return mincho ? (bold ? kMinchoBold : kMincho) : (bold ? kGothicBold : kGothic);
}

int PixelSize(const TFont& font) { return font.Height < 0 ? -font.Height : std::max(font.Height, 8); }

int FittingSize(const TFont& font, const std::vector<std::string>& lines, int width) {
    int size = PixelSize(font);
    auto widest = [&] {
        fl_font(FontFor(font), size);
        double w = 0;
        for (const auto& line : lines) w = std::max(w, fl_width(Shown(line).c_str()));
        return w;
    };
    while (size > 8 && widest() > width) --size;
    return size;
}

const std::string& Shown(const std::string& caption) {
    return posix::UserCatalog(FontsShowCaptions).Translate(caption);
}

}  // namespace lumaris::platform::fltk
