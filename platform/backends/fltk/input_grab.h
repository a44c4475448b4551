// A full-screen saver holds the keyboard and the pointer while it is shown,
// so that input reaches it whatever a window manager does with the focus.
#pragma once

#include "platform/backends/fltk/window_hints.h"

namespace lumaris::platform::fltk {

// Another client may hold a grab for a moment (a menu, the window manager):
// tries again for a while, then says on stderr what it could not grab.
void GrabInput(XWindowId xid);
void ReleaseInput();

}  // namespace lumaris::platform::fltk
