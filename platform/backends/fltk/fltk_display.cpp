#include "platform/backends/fltk/fltk_display.h"

#include <FL/Fl.H>
#include <FL/fl_ask.H>
#include <FL/x.H>
#include <X11/Xlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "platform/backends/fltk/widget_fonts.h"
#include "platform/backends/fltk/toolkit_options.h"
#include "platform/xlib/x_errors.h"
#include "platform/xlib/x_image_pixels.h"
#include "platform/model/font.h"

namespace lumaris::platform::fltk {
namespace {

// Ours rather than FLTK's handlers: no X error is fatal, a window of ours
// destroyed by another client ends the program cleanly, and a lost server
// ends it at once instead of in exit handlers that wait on it.
void InstallHandlers(Display* display) {
    xlib::InstallXErrorHandlers(
        display, "lumaris",
        [] {
            std::fprintf(stderr, "lumaris: its window was destroyed by another client; ending\n");
            std::fflush(stderr);
            _exit(0);
        },
        1);
    Fl::add_system_handler(
        [](void* event, void*) {
            xlib::XImagePixels::OnEvent(*static_cast<XEvent*>(event));
            xlib::NoteDestroyed(*static_cast<XEvent*>(event));
            return 0;
        },
        nullptr);
}

}  // namespace

void FltkDisplay::Ensure() {
    if (fl_display) return;
    ReadToolkitOptions();  // before the toolkit draws and reads them itself
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        failed_ = true;
        const char* name = std::getenv("DISPLAY");
        throw std::runtime_error(std::string("cannot open the X display \"") + (name ? name : "") +
                                 "\"; the saver and its settings need a desktop");
    }
    fl_open_display(display);
    InstallHandlers(display);
    fltk::InstallFonts();
    fl_message_font(fltk::FontFor(TFont{}), 12);
}

}  // namespace lumaris::platform::fltk
