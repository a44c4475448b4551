// The suite on the desktop saver's FLTK backend on X11: its full-screen
// window (class TForm) found by the driver, read back with XGetImage over a
// connection of the probe's own once the server has read every put.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>

#include "platform/model/application.h"
#include "platform/backends/fltk/fltk_backend.h"
#include "platform/xlib/x_image_pixels.h"
#include "tests/conformance/conformance.h"

using namespace lumaris;

namespace {

class FltkProbe : public conformance::Probe {
public:
    explicit FltkProbe(Display* display) : display_(display) {}
    bool Ask(conformance::Outside what, std::string& why) override {
        if (what == conformance::Outside::Resize) {
            why = "the saver's window covers the screen and keeps its size; no new size starts the scene again";
            return false;
        }
        return Probe::Ask(what, why);
    }
    bool Resized() const override { return false; }
    // The saver's form closed ends the application.
    bool Finished() const override { return Application.Terminated(); }
    std::optional<std::vector<std::uint32_t>> Shown(TImage&, const std::vector<TPoint>& points) override {
        platform::xlib::XImagePixels::WaitUntilAllRead();
        std::vector<std::uint32_t> pixels;
        for (const TPoint& p : points) {
            XImage* image = XGetImage(display_, DefaultRootWindow(display_), p.x, p.y, 1, 1, AllPlanes, ZPixmap);
            if (!image) return std::nullopt;
            pixels.push_back(std::uint32_t(XGetPixel(image, 0, 0)) & 0xFFFFFF);
            XDestroyImage(image);
        }
        return pixels;
    }
    platform::fltk::FltkBackend backend;

private:
    Display* display_;
};

}  // namespace

int main(int argc, char** argv) {
    if (conformance::ListOnly(argc, argv)) return 0;
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "fltk_probe: cannot open the X display\n");
        return 1;
    }
    int status = 0;
    {
        FltkProbe probe(display);
        const platform::TargetScope installed(probe.backend.AsTarget());
        status = conformance::RunSuite(probe);
    }
    XCloseDisplay(display);
    return status;
}
