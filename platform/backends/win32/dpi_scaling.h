// The forms' designed pixels are at 96 DPI; on a monitor of another DPI every
// position, size and font height is multiplied by DPI / 96, rounded as MulDiv
// rounds, as a form whose Scaled property is on. At 96 DPI nothing changes.
#pragma once

#include "platform/base/winapi.h"

namespace lumaris::platform::win32 {

constexpr UINT kDesignDpi = 96;

inline int Scaled(int designed, UINT dpi) {
    return dpi == kDesignDpi ? designed : MulDiv(designed, int(dpi), int(kDesignDpi));
}

// The DPI of the monitor the window is on (Windows 10 1607 and later), else
// the system's.
UINT DpiOfWindow(HWND window);
// The window size for a client area at that DPI, with the frame at that DPI
// where the system can say (Windows 10 1607 and later).
SIZE WindowSizeFor(int clientWidth, int clientHeight, DWORD style, DWORD exStyle, UINT dpi);

}  // namespace lumaris::platform::win32
