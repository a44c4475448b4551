#include "platform/backends/fltk/window_hints.h"

#include <FL/x.H>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "platform/backends/fltk/widget_fonts.h"
#include "platform/model/form.h"

namespace lumaris::platform::fltk {
namespace {

// The border icons a dialog offers, as Motif window-manager hints: a move
// and a close box, and the minimise box where the form asks for it.
void SetBorderIcons(Window xid, const TForm& form) {
    enum : long { kFunctions = 1, kDecorations = 2 };
    enum : long { kFuncMove = 4, kFuncMinimize = 8, kFuncClose = 32 };
    enum : long { kDecorBorder = 2, kDecorTitle = 8, kDecorMenu = 16, kDecorMinimize = 32 };
    long hints[5] = {kFunctions | kDecorations, kFuncMove | kFuncClose, kDecorBorder | kDecorTitle | kDecorMenu, 0, 0};
    if (form.MinimizeIcon) {
        hints[1] |= kFuncMinimize;
        hints[2] |= kDecorMinimize;
    }
    const Atom atom = XInternAtom(fl_display, "_MOTIF_WM_HINTS", False);
    XChangeProperty(fl_display, xid, atom, atom, 32, PropModeReplace, reinterpret_cast<unsigned char*>(hints), 5);
}

void SendNetWmState(Window xid, const char* stateName) {
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = xid;
    ev.xclient.message_type = XInternAtom(fl_display, "_NET_WM_STATE", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = 1;  // add
    ev.xclient.data.l[1] = long(XInternAtom(fl_display, stateName, False));
    ev.xclient.data.l[3] = 1;
    XSendEvent(fl_display, RootWindow(fl_display, fl_screen), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &ev);
}

bool HasClass(Window w, const std::string& className) {
    XClassHint hint{};
    if (!XGetClassHint(fl_display, w, &hint)) return false;
    const bool match = (hint.res_class && className == hint.res_class) || (hint.res_name && className == hint.res_name);
    if (hint.res_class) XFree(hint.res_class);
    if (hint.res_name) XFree(hint.res_name);
    return match;
}

// Top-level windows and, below window-manager frames, their first level.
bool FindClass(Window parent, const std::string& className, int depth) {
    Window root, parentOut, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(fl_display, parent, &root, &parentOut, &children, &count)) return false;
    bool found = false;
    for (unsigned i = 0; i < count && !found; ++i)
        found = HasClass(children[i], className) || (depth > 0 && FindClass(children[i], className, depth - 1));
    if (children) XFree(children);
    return found;
}

}  // namespace

void DescribeWindow(XWindowId xid, const TForm& form) {
    // FLTK leaves class and name off override-redirect windows (full screen
    // without a window manager); the single-instance test needs the class.
    XClassHint hint{const_cast<char*>(form.ClassName()), const_cast<char*>(form.ClassName())};
    XSetClassHint(fl_display, xid, &hint);
    XStoreName(fl_display, xid, fltk::Shown(form.Caption()).c_str());
    if (form.BorderStyle == bsDialog) SetBorderIcons(xid, form);
    if (form.FormStyle == fsStayOnTop) {
        SendNetWmState(xid, "_NET_WM_STATE_ABOVE");
        XRaiseWindow(fl_display, xid);
    }
}

bool TopLevelOfClassExists(const std::string& className) {
    return FindClass(RootWindow(fl_display, fl_screen), className, 1);
}

}  // namespace lumaris::platform::fltk
