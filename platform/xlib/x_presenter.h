// Shows a form's pictures on an X drawable, as both X11 programs do.
#pragma once

#include <X11/Xlib.h>

class TForm;

namespace lumaris::platform::xlib {

// Each shown picture of the form at its place, whole (the window's drawing):
// one XShmPutImage from its segment, or one XPutImage of the same layout from
// wherever it lives. A frame's changed parts go to the picture's present
// target instead (XImagePixels).
void PresentPictures(Display* display, Visual* visual, int depth, Drawable drawable, GC gc, const TForm& form);

}  // namespace lumaris::platform::xlib
