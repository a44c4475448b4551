// Whether the fonts the forms are drawn in can show the Japanese captions:
// where no installed font has their glyphs (a lean install, a removed font),
// the dialog and the version box take the English catalog instead of rows
// of boxes.
#pragma once

#include <string>
#include <vector>

namespace lumaris::platform::fltk {

// Asks fontconfig, for each family the forms name (IPAPGothic, IPAPMincho),
// which font Xft will draw it with, and whether that font has a glyph for
// every character of the captions.
bool FontsShowCaptions(const std::vector<std::string>& captions);

}  // namespace lumaris::platform::fltk
