// The Windows backend: forms as real windows whose window classes are the
// form classes' names, the standard controls as native child windows, one
// GetMessage loop driven by SetTimer, and pictures shown by one
// SetDIBitsToDevice from the bitmap's own B, G, R, X pixels. The system's
// Win32 calls (registry, FindWindowA, ShowCursor, priority, clocks) are the
// real API; these services serve the layer itself. Each role is an object of
// its own; the saver's copies on the other monitors are what they share.
#pragma once

#include <optional>

#include "platform/seams/backend.h"
#include "platform/backends/win32/companions.h"
#include "platform/backends/win32/form_painting.h"
#include "platform/backends/win32/saver_copies.h"
#include "platform/backends/win32/win32_desktop.h"
#include "platform/backends/win32/win32_forms.h"
#include "platform/backends/win32/win32_loop.h"
#include "platform/backends/win32/win32_services.h"
#include "platform/base/winapi.h"

namespace lumaris::platform::win32 {

class Win32Backend {
public:
    // `orders`: this process is a further copy of a running saver, on that
    // monitor; else the first (or only) process.
    Win32Backend(HINSTANCE instance, std::optional<CopyOrders> orders)
        : copies_(orders), loop_(copies_), forms_(instance, copies_), desktop_(copies_) {}
    Target AsTarget() { return Target{loop_, presenter_, forms_, desktop_, services_}; }

private:
    SaverCopies copies_;
    Win32Loop loop_;
    Win32Presenter presenter_;
    Win32Forms forms_;
    Win32Desktop desktop_;
    Win32Services services_;
};

}  // namespace lumaris::platform::win32
