#include "platform/xlib/x_presenter.h"

#include <X11/Xutil.h>

#include "platform/model/form_pictures.h"
#include "platform/xlib/x_image_pixels.h"

namespace lumaris::platform::xlib {
namespace {

// Where to show; the callback takes it by one reference, so that it fits in
// std::function's own storage and a repaint allocates nothing.
struct Showing {
    Display* display;
    Visual* visual;
    int depth;
    Drawable drawable;
    GC gc;
};

// One picture, whole.
void Present(const Showing& s, const ShownPicture& p) {
    // An X program's present targets are all XImagePixels.
    if (auto* shared = static_cast<XImagePixels*>(p.image.Target())) {
        shared->Present(s.drawable, s.gc, p.left, p.top, p.width, p.height);
        return;
    }
    XImage* image = XCreateImage(s.display, s.visual, unsigned(s.depth), ZPixmap, 0,
                                 const_cast<char*>(reinterpret_cast<const char*>(p.bitmap.Pixels())),
                                 unsigned(p.bitmap.Width), unsigned(p.bitmap.Height), 32, p.bitmap.Width * 4);
    if (!image) return;
    XPutImage(s.display, s.drawable, s.gc, image, 0, 0, p.left, p.top, unsigned(p.width), unsigned(p.height));
    image->data = nullptr;
    XDestroyImage(image);
}

}  // namespace

void PresentPictures(Display* display, Visual* visual, int depth, Drawable drawable, GC gc, const TForm& form) {
    const Showing s{display, visual, depth, drawable, gc};
    ForEachShownPicture(form, [&s](const ShownPicture& p) { Present(s, p); });
}

}  // namespace lumaris::platform::xlib
