#include "platform/backends/x11/x11_backend.h"

#include <X11/keysym.h>

#include "platform/model/application.h"
#include "platform/posix/stop_request.h"
#include "platform/xlib/x_errors.h"
#include "platform/xlib/x_image_pixels.h"
#include "platform/xlib/x_presenter.h"
#include "platform/model/form.h"
#include "platform/model/image.h"

namespace lumaris::platform::x11 {

X11Backend::X11Backend(Display* display, Window window)
    : FrontEndDesktop("lumaris-xscreensaver"), display_(display), window_(window) {
    XWindowAttributes attributes{};
    XGetWindowAttributes(display_, window_, &attributes);
    visual_ = attributes.visual;
    depth_ = attributes.depth;
    width_ = attributes.width;
    height_ = attributes.height;
    // Exposure, size changes and the window's end; no input: it is the daemon's.
    XSelectInput(display_, window_, attributes.your_event_mask | ExposureMask | StructureNotifyMask);
    gc_ = XCreateGC(display_, window_, 0, nullptr);
}

X11Backend::~X11Backend() { XFreeGC(display_, gc_); }

bool X11Backend::CanShow(std::string& why) const { return xlib::VisualTakesPixels(display_, visual_, depth_, why); }

void X11Backend::RunMessageLoop() {
    resized_ = false;
    unflushed_ = true;  // what came before the loop
    const posix::InStopLoop inLoop;
    EventLoop::RunMessageLoop();
}

void X11Backend::HandlePendingEvents(const std::function<bool()>& done) {
    if (posix::StopRequested()) {
        Finish();
        return;
    }
    // One read of what the connection holds, then the events it brought.
    for (int queued = XEventsQueued(display_, QueuedAfterReading); queued > 0 && !done();
         queued = XEventsQueued(display_, QueuedAlready)) {
        XEvent event;
        XNextEvent(display_, &event);
        HandleEvent(event);
        unflushed_ = true;  // a handler may have drawn
    }
}

// A frame may write the picture the server is still reading.
void X11Backend::BeforeTimers() { xlib::XImagePixels::WaitUntilAllRead(); }

void X11Backend::AfterTimers() {
    XFlush(display_);
    unflushed_ = false;
}

bool X11Backend::WaitForEvents(std::optional<std::uint64_t> timeoutMs) {
    // What handling the events asked for. Xlib reads the connection at
    // every flush, so a frame's turn, whose requests went out after its
    // timers, flushes no second time.
    if (unflushed_) XFlush(display_);
    unflushed_ = false;
    if (XEventsQueued(display_, QueuedAlready)) return true;
    // The server's word that it has read the frame's puts comes a moment
    // after them: waiting for it would wake the program twice a frame. The
    // daemon, not this window, takes the input, so while a put is being read
    // the connection waits for the next frame, which takes the completion
    // and any other event first.
    const bool untilNextFrame = timeoutMs && xlib::XImagePixels::AnyBeingRead();
    return posix::WaitForInputOrStop(untilNextFrame ? -1 : ConnectionNumber(display_), timeoutMs) >= 0;
}

void X11Backend::HandleEvent(XEvent& event) {
    xlib::XImagePixels::OnEvent(event);
    if (event.xany.window != window_) return;
    switch (event.type) {
        case Expose:
            if (event.xexpose.count == 0) PresentForm();
            break;
        case ConfigureNotify:
            if (event.xconfigure.width != width_ || event.xconfigure.height != height_) {
                // The scene starts again at the new size.
                width_ = event.xconfigure.width;
                height_ = event.xconfigure.height;
                resized_ = true;
                Application.Terminate();
            }
            break;
        case KeyPress: {
            // Only a window of its own asks for keys; the daemon's windows do not.
            const KeySym key = XLookupKeysym(&event.xkey, 0);
            if (key == XK_Escape || key == XK_q) Finish();
            break;
        }
        case ClientMessage:
            if (event.xclient.message_type == XInternAtom(display_, "WM_PROTOCOLS", True) &&
                Atom(event.xclient.data.l[0]) == XInternAtom(display_, "WM_DELETE_WINDOW", True))
                Finish();
            break;
        case DestroyNotify:
            xlib::NoteDestroyed(event);
            Finish();
            break;
        default: break;
    }
}

void X11Backend::Finish() {
    finished_ = true;
    Application.Terminate();
}

void X11Backend::FormShown(TForm& form) { shown_ = &form; }

void X11Backend::PresentForm() {
    if (shown_) xlib::PresentPictures(display_, visual_, depth_, window_, gc_, *shown_);
}

void X11Backend::ImageChanged(TImage& image) { ShowWhole(image); }

std::unique_ptr<PresentTarget> X11Backend::MakePresentTarget(TImage& image, int width, int height) {
    return xlib::TargetFor(image, *this, display_, visual_, depth_, width, height);
}

// A frame's parts go to the daemon's window while the saver's form is shown.
bool X11Backend::PartsGoTo(const TImage& picture, Drawable& drawable, GC& gc) {
    if (!shown_ || picture.Parent() != shown_) return false;
    drawable = window_;
    gc = gc_;
    return true;
}

void X11Backend::ShowWhole(const TImage& picture) {
    if (shown_ && picture.Parent() == shown_) PresentForm();
}

}  // namespace lumaris::platform::x11
