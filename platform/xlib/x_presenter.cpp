#include "platform/xlib/x_presenter.h"

#include <X11/Xutil.h>

#include "platform/form_pictures.h"
#include "platform/xlib/x_image_pixels.h"

namespace lumaris::platform::xlib {

void PresentPictures(Display* display, Visual* visual, int depth, Drawable drawable, GC gc, const TForm& form) {
    ForEachShownPicture(form, [&](const ShownPicture& p) {
        if (auto* shared = dynamic_cast<XImagePixels*>(p.bitmap.Memory())) {
            shared->Present(drawable, gc, p.left, p.top, p.width, p.height);
            return;
        }
        XImage* image = XCreateImage(display, visual, unsigned(depth), ZPixmap, 0,
                                     const_cast<char*>(reinterpret_cast<const char*>(p.bitmap.Pixels())),
                                     unsigned(p.bitmap.Width), unsigned(p.bitmap.Height), 32, p.bitmap.Width * 4);
        if (!image) return;
        XPutImage(display, drawable, gc, image, 0, 0, p.left, p.top, unsigned(p.width), unsigned(p.height));
        image->data = nullptr;
        XDestroyImage(image);
    });
}

}  // namespace lumaris::platform::xlib
