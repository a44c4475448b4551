// Shows a form's pictures on an X drawable, as both X11 programs do.
#pragma once

#include <X11/Xlib.h>

class TForm;
class TImage;

namespace lumaris::platform {
class TileDamage;
}

namespace lumaris::platform::xlib {

// Each shown picture of the form at its place: one XShmPutImage from its
// segment, or one XPutImage of the same layout from wherever it lives.
void PresentPictures(Display* display, Visual* visual, int depth, Drawable drawable, GC gc, const TForm& form);
// Only the changed parts of one of them: a put for each rectangle.
void PresentPictureParts(Display* display, Visual* visual, int depth, Drawable drawable, GC gc, const TForm& form,
                         const TImage& image, TileDamage& parts);

}  // namespace lumaris::platform::xlib
