#include "platform/backends/x11/x11_backend.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>

#include "platform/application.h"
#include "platform/xlib/x_errors.h"
#include "platform/xlib/x_image_pixels.h"
#include "platform/xlib/x_presenter.h"
#include "platform/form.h"
#include "platform/image.h"
#include "platform/timer.h"

namespace lumaris::platform::x11 {
namespace {

int g_stopPipe[2] = {-1, -1};
volatile sig_atomic_t g_stopRequested = 0;
volatile sig_atomic_t g_inLoop = 0;

void OpenStopPipe() {
    if (g_stopPipe[0] >= 0) return;
    if (pipe(g_stopPipe) != 0) return;
    for (int fd : g_stopPipe) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

}  // namespace

X11Backend::X11Backend(Display* display, Window window) : display_(display), window_(window) {
    OpenStopPipe();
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

void X11Backend::RequestStop() {
    // Outside the event loop (reading the settings, making the scene) nothing
    // is left to end cleanly: a stop takes effect at once.
    if (!g_inLoop) _exit(0);
    g_stopRequested = 1;
    if (g_stopPipe[1] >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t n = write(g_stopPipe[1], &byte, 1);
    }
}

void X11Backend::RunMessageLoop() {
    resized_ = false;
    g_inLoop = 1;
    struct LeaveLoop {
        ~LeaveLoop() { g_inLoop = 0; }
    } leave;
    Backend::RunMessageLoop();
}

void X11Backend::HandlePendingEvents(const std::function<bool()>& done) {
    if (g_stopRequested) {
        finished_ = true;
        Application.Terminate();
        return;
    }
    while (XPending(display_) && !done()) {
        XEvent event;
        XNextEvent(display_, &event);
        HandleEvent(event);
    }
}

// A frame may write the picture the server is still reading.
void X11Backend::BeforeTimers() { xlib::XImagePixels::WaitUntilAllRead(); }

void X11Backend::AfterTimers() { XFlush(display_); }

bool X11Backend::WaitForEvents(std::optional<std::uint64_t> timeoutMs) {
    if (XPending(display_)) return true;
    const int timeout = timeoutMs ? int(std::min<std::uint64_t>(*timeoutMs, 1u << 30)) : -1;
    pollfd fds[2] = {{ConnectionNumber(display_), POLLIN, 0}, {g_stopPipe[0], POLLIN, 0}};
    if (poll(fds, g_stopPipe[0] >= 0 ? 2 : 1, timeout) < 0 && errno != EINTR) return false;
    char drain[16];
    while (g_stopPipe[0] >= 0 && read(g_stopPipe[0], drain, sizeof drain) > 0) {
    }
    return true;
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
        case DestroyNotify:
            xlib::NoteDestroyed(event);
            finished_ = true;
            Application.Terminate();
            break;
        default:
            break;
    }
}

void X11Backend::FormShown(TForm& form) { shown_ = &form; }

void X11Backend::PresentForm() {
    if (shown_) xlib::PresentPictures(display_, visual_, depth_, window_, gc_, *shown_);
}

void X11Backend::ImageChanged(TImage& image) {
    if (image.Parent() == shown_) PresentForm();
}

std::unique_ptr<PixelMemory> X11Backend::MakePixelMemory(TImage& image, int width, int height) {
    return xlib::PixelsFor(image, display_, visual_, depth_, width, height);
}

int X11Backend::MessageBox(const std::string& text, const std::string& caption, UINT) {
    std::fprintf(stderr, "lumaris-xscreensaver: %s: %s\n", caption.c_str(), text.c_str());
    return IDOK;
}

}  // namespace lumaris::platform::x11
