// What the control peers share: colours as FLTK takes them, the form a
// control lives on.
#pragma once

#include <FL/Enumerations.H>

#include "platform/base/types.h"

class TControl;
class TForm;

namespace lumaris::platform::fltk {

inline Fl_Color Colour(TColor c) { return fl_rgb_color(uchar(RedOf(c)), uchar(GreenOf(c)), uchar(BlueOf(c))); }

// The form a control lives on: the first parent without one.
const TForm* FormOf(const TControl& control);

}  // namespace lumaris::platform::fltk
