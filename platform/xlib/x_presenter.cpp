#include "platform/xlib/x_presenter.h"

#include <X11/Xutil.h>

#include "platform/form_pictures.h"
#include "platform/picture_damage.h"
#include "platform/xlib/x_image_pixels.h"

namespace lumaris::platform::xlib {
namespace {

// One picture, whole or in parts (rectangles of its pixels).
void Present(Display* display, Visual* visual, int depth, Drawable drawable, GC gc, const ShownPicture& p,
             const std::vector<TRect>* parts) {
    if (auto* shared = dynamic_cast<XImagePixels*>(p.bitmap.Memory())) {
        shared->Present(drawable, gc, p.left, p.top, p.width, p.height, parts);
        return;
    }
    XImage* image = XCreateImage(display, visual, unsigned(depth), ZPixmap, 0,
                                 const_cast<char*>(reinterpret_cast<const char*>(p.bitmap.Pixels())),
                                 unsigned(p.bitmap.Width), unsigned(p.bitmap.Height), 32, p.bitmap.Width * 4);
    if (!image) return;
    ForEachPart(p.width, p.height, parts, [&](const TRect& r, bool) {
        XPutImage(display, drawable, gc, image, r.Left, r.Top, p.left + r.Left, p.top + r.Top, unsigned(r.Width()),
                  unsigned(r.Height()));
    });
    image->data = nullptr;
    XDestroyImage(image);
}

}  // namespace

void PresentPictures(Display* display, Visual* visual, int depth, Drawable drawable, GC gc, const TForm& form) {
    ForEachShownPicture(form, [&](const ShownPicture& p) { Present(display, visual, depth, drawable, gc, p, nullptr); });
}

void PresentPictureParts(Display* display, Visual* visual, int depth, Drawable drawable, GC gc, const TForm& form,
                         const TImage& image, TileDamage& parts) {
    const std::vector<TRect>& rects = parts.Rectangles();
    ForEachShownPicture(form, [&](const ShownPicture& p) {
        if (&p.image == &image) Present(display, visual, depth, drawable, gc, p, &rects);
    });
}

}  // namespace lumaris::platform::xlib
