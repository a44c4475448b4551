/*
 * Sorts X errors into those that mean a watched window is gone and those that are ignored, and
 * ends the process when the connection is lost. InstallXErrorHandlers stores the program name,
 * callback and exit status that the handlers use later. OnError and NoteDestroyed both lead to
 * Gone, whose flag is never cleared, so WindowGone stays true from then on. This state is
 * process-wide, as Xlib's error handlers are.
 */
#include "platform/xlib/x_errors.h"

#include <X11/Xproto.h>
#include <X11/extensions/shmproto.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace lumaris::platform::xlib {
namespace {

const char* g_program = "lumaris";
void (*g_onWindowGone)() = nullptr;
int g_lostStatus = 1;
bool g_gone = false;
bool g_reported = false;

std::vector<Window>& Watched() {
    static std::vector<Window> watched;
    return watched;
}

void Gone() {
    if (g_gone) return;
    // Set before the callback, so that a callback which leads back here returns at once and does
    // not run twice.
    g_gone = true;
    if (g_onWindowGone) g_onWindowGone();
}

bool IsWatched(XID id) {
    const auto& w = Watched();
    // An id of 0 names no window, so it never counts as watched.
    return id != 0 && std::find(w.begin(), w.end(), id) != w.end();
}

int g_shmOpcode = -1;  // looked up at installation: a handler may send no request

int OnError(Display* display, XErrorEvent* error) {
    // A shared-memory put that fails with BadWindow or BadDrawable counts as the window's end
    // whatever id the error names.
    const bool shmPut = error->request_code == g_shmOpcode && error->minor_code == X_ShmPutImage;
    if ((error->error_code == BadWindow || error->error_code == BadDrawable) &&
        (IsWatched(error->resourceid) || shmPut)) {
        Gone();
        return 0;
    }
    // Anything else (a window of another client vanishing while it is
    // looked at, say) is not fatal; say it once.
    if (!g_reported) {
        char text[160] = "";
        XGetErrorText(display, error->error_code, text, sizeof text);
        std::fprintf(stderr, "%s: X error ignored: %s (request %d.%d)\n", g_program, text, error->request_code,
                     error->minor_code);
        g_reported = true;
    }
    return 0;
}

int OnConnectionLost(Display*) {
    std::fprintf(stderr, "%s: the connection to the X server is gone; ending\n", g_program);
    _exit(g_lostStatus);
}

}  // namespace

void InstallXErrorHandlers(Display* display, const char* program, void (*onWindowGone)(), int lostStatus) {
    int firstEvent = 0, firstError = 0;
    // Request codes are not negative, so with -1 the test for a shared-memory put in OnError never
    // matches.
    if (!XQueryExtension(display, "MIT-SHM", &g_shmOpcode, &firstEvent, &firstError)) g_shmOpcode = -1;
    g_program = program;
    g_onWindowGone = onWindowGone;
    g_lostStatus = lostStatus;
    XSetErrorHandler(OnError);
    XSetIOErrorHandler(OnConnectionLost);
}

void WatchWindow(Window window) {
    if (!IsWatched(window)) Watched().push_back(window);
}

void UnwatchWindow(Window window) {
    auto& w = Watched();
    w.erase(std::remove(w.begin(), w.end(), window), w.end());
}

bool NoteDestroyed(const XEvent& event) {
    if (event.type != DestroyNotify || !IsWatched(event.xdestroywindow.window)) return false;
    Gone();
    return true;
}

bool WindowGone() { return g_gone; }

bool WindowExists(Display* display, Window window) {
    // The request's error comes while the reply is awaited; this handler
    // keeps it from ending the program.
    auto* previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    XWindowAttributes attributes{};
    const Status found = XGetWindowAttributes(display, window, &attributes);
    XSetErrorHandler(previous);
    return found != 0;
}

}  // namespace lumaris::platform::xlib
