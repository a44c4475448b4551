#include "platform/backends/fltk/fltk_presenter.h"

#include <FL/x.H>
#include <X11/Xlib.h>

#include "platform/backends/fltk/fltk_display.h"
#include "platform/backends/fltk/form_window.h"
#include "platform/xlib/x_image_pixels.h"
#include "platform/xlib/x_presenter.h"
#include "platform/model/image.h"

namespace lumaris::platform::fltk {
namespace {

void RedrawWindowOf(const TImage& image) {
    TControl* parent = image.Parent();
    if (image.Visible() && parent && parent->Peer) WindowOf(*parent)->redraw();
}

// A frame's parts are shown at once, as the window's drawing would show
// them; a window that waits to be drawn anyway (exposed, new) is drawn whole.
class FormWindowParts : public xlib::XDestination {
public:
    bool PartsGoTo(const TImage& image, Drawable& drawable, GC& gc) override {
        TControl* parent = image.Parent();
        FormWindow* win = image.Visible() && parent && parent->Peer && !parent->Parent() ? WindowOf(*parent) : nullptr;
        if (!win || !win->shown() || win->damage()) return false;
        // A GC of its own: FLTK's carries the clip of its last drawing.
        static GC partsGc = XCreateGC(fl_display, fl_xid(win), 0, nullptr);
        drawable = fl_xid(win);
        gc = partsGc;
        return true;
    }
    void ShowWhole(const TImage& image) override { RedrawWindowOf(image); }
};

}  // namespace

FltkPresenter::FltkPresenter(FltkDisplay& display) : display_(display) {}

FltkPresenter::~FltkPresenter() {
    // The pictures, and with them their segments on it, are gone by now.
    if (pictures_) XCloseDisplay(pictures_);
}

std::unique_ptr<PresentTarget> FltkPresenter::MakePresentTarget(TImage& image, int width, int height) {
    if (!image.Visible() || !image.OnForm()) return nullptr;
    display_.Ensure();
    if (!partsGoTo_) {
        partsGoTo_ = std::make_unique<FormWindowParts>();
        // FLTK's connection wakes its loop for every event: on it, the
        // server's word that a frame's puts are read would come a moment
        // after them and wake the saver a second time a frame.
        pictures_ = XOpenDisplay(DisplayString(fl_display));
    }
    if (pictures_)
        return xlib::TargetFor(image, *partsGoTo_, pictures_, fl_visual->visual, fl_visual->depth, width, height, true);
    return xlib::TargetFor(image, *partsGoTo_, fl_display, fl_visual->visual, fl_visual->depth, width, height);
}

void FltkPresenter::PutsReadBeforeWindowGoes() {
    // Requests of two connections may be taken in either order: a put on
    // the pictures' connection still unread would find the window gone,
    // which is how another client destroying it shows.
    if (pictures_) xlib::XImagePixels::WaitUntilAllRead();
}

void FltkPresenter::ImageChanged(TImage& image) { RedrawWindowOf(image); }

}  // namespace lumaris::platform::fltk
