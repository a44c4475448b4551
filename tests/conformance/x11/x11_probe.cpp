// The suite on the xscreensaver hack's Xlib backend, in a window of the
// probe's own (its id the first line out, for the driver), read back with
// XGetImage. That backend takes no input: the daemon's windows do.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>

#include "platform/backends/x11/x11_backend.h"
#include "platform/model/image.h"
#include "tests/conformance/conformance.h"

using namespace lumaris;

namespace {

class X11Probe : public conformance::Probe {
public:
    X11Probe(Display* display, Window window) : display_(display), window_(window), backend(display, window) {}
    bool Ask(conformance::Outside what, std::string& why) override {
        using conformance::Outside;
        if (what == Outside::Key || what == Outside::Click || what == Outside::Move) {
            why = "the backend takes no input: the xscreensaver daemon's windows do";
            return false;
        }
        return Probe::Ask(what, why);
    }
    bool Resized() const override { return backend.Resized(); }
    bool Finished() const override { return backend.Finished(); }
    // The window's pixels, the server's word after every request sent before.
    std::optional<std::vector<std::uint32_t>> Shown(TImage&, const std::vector<TPoint>& points) override {
        std::vector<std::uint32_t> pixels;
        for (const TPoint& p : points) {
            XImage* image = XGetImage(display_, window_, p.x, p.y, 1, 1, AllPlanes, ZPixmap);
            if (!image) return std::nullopt;
            pixels.push_back(std::uint32_t(XGetPixel(image, 0, 0)) & 0xFFFFFF);
            XDestroyImage(image);
        }
        return pixels;
    }

private:
    Display* display_;
    Window window_;

public:
    platform::x11::X11Backend backend;
};

// An odd size: the last row and column of tiles are cut short.
Window OwnWindow(Display* display) {
    const int screen = DefaultScreen(display);
    const Window w = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, 797, 603, 0,
                                         BlackPixel(display, screen), BlackPixel(display, screen));
    Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, w, &deleteWindow, 1);
    XMapWindow(display, w);
    XSync(display, False);
    return w;
}

}  // namespace

int main(int argc, char** argv) {
    if (conformance::ListOnly(argc, argv)) return 0;
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "x11_probe: cannot open the X display\n");
        return 1;
    }
    int status = 0;
    {
        const Window window = OwnWindow(display);
        X11Probe probe(display, window);
        std::string why;
        if (!probe.backend.CanShow(why)) {
            std::fprintf(stderr, "x11_probe: %s\n", why.c_str());
            return 1;
        }
        std::printf("WINDOW 0x%lx\n", static_cast<unsigned long>(window));
        std::fflush(stdout);
        const platform::TargetScope installed(probe.backend.AsTarget());
        status = conformance::RunSuite(probe);
    }
    XCloseDisplay(display);
    return status;
}
