#include "platform/backends/fltk/fltk_desktop.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/fl_ask.H>
#include <FL/x.H>
#include <X11/Xlib.h>

#include <cstdio>
#include <stdexcept>

#include "platform/backends/fltk/fltk_display.h"
#include "platform/backends/fltk/window_hints.h"
#include "platform/posix/stderr_message.h"

namespace lumaris::platform::fltk {

int FltkDesktop::ScreenWidth() {
    display_.Ensure();
    int x, y, w, h;
    Fl::screen_xywh(x, y, w, h, 0);
    return w;
}

int FltkDesktop::ScreenHeight() {
    display_.Ensure();
    int x, y, w, h;
    Fl::screen_xywh(x, y, w, h, 0);
    return h;
}

int FltkDesktop::MessageBox(const std::string& text, const std::string& caption, UINT flags) {
    if (!display_.Failed()) {
        try {
            display_.Ensure();
        } catch (const std::runtime_error&) {
        }
    }
    if (display_.Failed()) return posix::MessageOnStderr("lumaris", text, caption);  // nowhere to show it
    // With a colour map (an 8-bit display) the box's text comes out as black
    // bars: it is said on stderr instead of being drawn unreadable.
    if (fl_visual->c_class != TrueColor && fl_visual->c_class != DirectColor) {
        std::fprintf(stderr, "lumaris: %s: %s (the %d-bit display without true colour cannot show a message box)\n",
                     caption.c_str(), text.c_str(), fl_visual->depth);
        return IDOK;
    }
    fl_close = "OK";  // the boxes ask for an OK button
    fl_message_title(caption.c_str());
    if (flags & MB_ICONERROR)
        fl_alert("%s", text.c_str());
    else
        fl_message("%s", text.c_str());
    return IDOK;
}

bool FltkDesktop::WindowOfClassExists(const std::string& className) {
    display_.Ensure();
    return TopLevelOfClassExists(className);
}

void FltkDesktop::SetCursorVisible(bool visible) {
    cursorVisible_ = visible;
    for (Fl_Window* w = Fl::first_window(); w; w = Fl::next_window(w))
        w->cursor(visible ? FL_CURSOR_DEFAULT : FL_CURSOR_NONE);
}

}  // namespace lumaris::platform::fltk
