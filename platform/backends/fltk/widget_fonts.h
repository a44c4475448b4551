// The forms' fonts and captions on FLTK: the Japanese faces the forms name
// (IPA fonts through fontconfig), their sizes, and a caption as shown.
#pragma once

#include <FL/Enumerations.H>

#include <string>
#include <vector>

struct TFont;

namespace lumaris::platform::fltk {

// Registers the Japanese fonts the forms name.
void InstallFonts();
Fl_Font FontFor(const TFont& font);
// The font's height in pixels.
int PixelSize(const TFont& font);
// The font's size, or smaller where the substitute font is wider than the
// designed one: the largest at which every line is whole within `width`.
int FittingSize(const TFont& font, const std::vector<std::string>& lines, int width);

// A caption as the user reads it: in the user's language (see
// posix/message_catalog.h).
const std::string& Shown(const std::string& caption);

}  // namespace lumaris::platform::fltk
