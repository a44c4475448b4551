// What a form's X window tells the window manager and other clients: its
// class and name, its border icons, staying on top; and the search for
// another program's window by its class.
#pragma once

#include <string>

class TForm;

namespace lumaris::platform::fltk {

// The X window id, as Xlib's Window.
using XWindowId = unsigned long;

// Class and name on the window, the border icons of a dialog, the state of a
// form that stays on top.
void DescribeWindow(XWindowId xid, const TForm& form);
// A top-level window of that class (or, below window-manager frames, one of
// their first level) on the display.
bool TopLevelOfClassExists(const std::string& className);

}  // namespace lumaris::platform::fltk
