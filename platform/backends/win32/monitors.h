// The desktop's monitors in physical pixels (the module is per-monitor DPI
// aware), the primary first. The one place the backend asks for them.
#pragma once

#include <vector>

#include "platform/base/winapi.h"

namespace lumaris::platform::win32 {

struct MonitorArea {
    RECT rect;
    bool primary;
};

std::vector<MonitorArea> Monitors();
// The primary monitor's rectangle (its origin is the desktop's 0, 0).
RECT PrimaryMonitor();

}  // namespace lumaris::platform::win32
