#include "platform/xlib/x_presenter.h"

#include <X11/Xutil.h>

#include "platform/form_pictures.h"
#include "platform/picture_damage.h"
#include "platform/xlib/x_image_pixels.h"

namespace lumaris::platform::xlib {
namespace {

// Where and what to show; the callbacks take it by one reference, so that
// they fit in std::function's own storage and a frame allocates nothing.
struct Showing {
    Display* display;
    Visual* visual;
    int depth;
    Drawable drawable;
    GC gc;
    const TImage* only;                // nullptr: every picture, whole
    const std::vector<TRect>* parts;  // of `only`
};

// One picture, whole or in parts (rectangles of its pixels).
void Present(const Showing& s, const ShownPicture& p) {
    if (auto* shared = dynamic_cast<XImagePixels*>(p.bitmap.Memory())) {
        shared->Present(s.drawable, s.gc, p.left, p.top, p.width, p.height, s.parts);
        return;
    }
    XImage* image = XCreateImage(s.display, s.visual, unsigned(s.depth), ZPixmap, 0,
                                 const_cast<char*>(reinterpret_cast<const char*>(p.bitmap.Pixels())),
                                 unsigned(p.bitmap.Width), unsigned(p.bitmap.Height), 32, p.bitmap.Width * 4);
    if (!image) return;
    ForEachPart(p.width, p.height, s.parts, [&](const TRect& r, bool) {
        XPutImage(s.display, s.drawable, s.gc, image, r.Left, r.Top, p.left + r.Left, p.top + r.Top,
                  unsigned(r.Width()), unsigned(r.Height()));
    });
    image->data = nullptr;
    XDestroyImage(image);
}

void Show(const TForm& form, const Showing& s) {
    ForEachShownPicture(form, [&s](const ShownPicture& p) {
        if (!s.only || &p.image == s.only) Present(s, p);
    });
}

}  // namespace

void PresentPictures(Display* display, Visual* visual, int depth, Drawable drawable, GC gc, const TForm& form) {
    Show(form, Showing{display, visual, depth, drawable, gc, nullptr, nullptr});
}

void PresentPictureParts(Display* display, Visual* visual, int depth, Drawable drawable, GC gc, const TForm& form,
                         const TImage& image, TileDamage& parts) {
    Show(form, Showing{display, visual, depth, drawable, gc, &image, &parts.Rectangles()});
}

}  // namespace lumaris::platform::xlib
