// X errors and the end of the X connection for programs whose window another
// client may destroy and whose server may go away at any moment. An error
// never ends the program by itself; an error about the program's own window
// means the window is gone. A lost connection ends the process at once with
// a message: no destructor runs, so nothing waits on a dead connection.
#pragma once

#include <X11/Xlib.h>

namespace lumaris::platform::xlib {

// `program` names the messages; `onWindowGone` runs (once) when an error or
// a DestroyNotify says a watched window no longer exists; `lostStatus` is the
// exit status when the server goes away.
void InstallXErrorHandlers(Display* display, const char* program, void (*onWindowGone)(), int lostStatus);
// Errors about this window (and a DestroyNotify of it) mean it is gone.
void WatchWindow(Window window);
// Before the program destroys a watched window itself.
void UnwatchWindow(Window window);
// Notes a DestroyNotify; true when it was of a watched window.
bool NoteDestroyed(const XEvent& event);
bool WindowGone();
// Whether `window` exists now, asked without any error handler of ours
// (before InstallXErrorHandlers): an id that never was is not a window gone.
bool WindowExists(Display* display, Window window);

}  // namespace lumaris::platform::xlib
