#include "platform/backends/fltk/input_grab.h"

#include <FL/x.H>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace lumaris::platform::fltk {

void GrabInput(XWindowId xid) {
    bool keyboard = false, pointer = false;
    for (int attempt = 0; attempt < 100 && !(keyboard && pointer); ++attempt) {
        if (attempt) {
            XSync(fl_display, False);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (!keyboard)
            keyboard = XGrabKeyboard(fl_display, xid, True, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess;
        if (!pointer)
            pointer = XGrabPointer(fl_display, xid, True, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                                   GrabModeAsync, GrabModeAsync, None, None, CurrentTime) == GrabSuccess;
    }
    if (!keyboard || !pointer)
        std::fprintf(stderr, "lumaris: could not grab the %s; input may not reach the saver\n",
                     keyboard  ? "pointer"
                     : pointer ? "keyboard"
                               : "keyboard and the pointer");
}

void ReleaseInput() {
    XUngrabKeyboard(fl_display, CurrentTime);
    XUngrabPointer(fl_display, CurrentTime);
    XFlush(fl_display);
}

}  // namespace lumaris::platform::fltk
