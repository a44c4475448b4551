#include "platform/backends/fltk/fltk_loop.h"

#include <FL/Fl.H>

#include "platform/xlib/x_image_pixels.h"

namespace lumaris::platform::fltk {

void FltkLoop::BeforeTimers() { xlib::XImagePixels::WaitUntilAllRead(); }

bool FltkLoop::WaitForEvents(std::optional<std::uint64_t> timeoutMs) {
    if (timeoutMs)
        Fl::wait(double(*timeoutMs) / 1000.0);
    else
        Fl::wait();
    return true;
}

}  // namespace lumaris::platform::fltk
