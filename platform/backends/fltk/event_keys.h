// FLTK's event state in the object model's terms: keys and modifiers.
#pragma once

#include "platform/base/types.h"
#include "platform/base/winapi.h"

namespace lumaris::platform::fltk {

// The virtual key of an FLTK key.
WORD VirtualKey(int flKey);
// The modifier keys and mouse buttons of the current event.
TShiftState Shift();
// Whether the current event is Alt+F4.
bool IsAltF4();

}  // namespace lumaris::platform::fltk
