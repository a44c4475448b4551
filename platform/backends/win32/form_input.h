// The keyboard and the mouse on the forms' windows.
#pragma once

#include "platform/base/types.h"
#include "platform/base/winapi.h"

namespace lumaris::platform::win32 {

// The modifier keys and mouse buttons held now.
TShiftState Shift();
// The dialog keys of a dialog go to the object model (its tab order, default
// and cancel buttons, accelerators); true when one was used.
bool RouteDialogKey(const MSG& msg);

}  // namespace lumaris::platform::win32
