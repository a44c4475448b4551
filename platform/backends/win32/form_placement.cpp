// Where a form's window lies: the saver exactly on its monitor, the taskbar
// included; a dialog dragged onto a monitor of another DPI scaled anew.
#include "platform/backends/win32/form_window.h"
#include "platform/backends/win32/saver_copies.h"
#include "platform/backends/win32/win32_controls.h"
#include "platform/model/form.h"

namespace lumaris::platform::win32 {

// The saver covers the whole screen, the taskbar included, not just the
// work area.
bool MinMaxInfo(TForm& form, FormMessage& m) {
    if (form.Role != frScreenSaver) return false;
    const RECT monitor = CopiesOf(m.window).SaverMonitor();
    auto& info = *reinterpret_cast<MINMAXINFO*>(m.lParam);
    info.ptMaxPosition = POINT{0, 0};
    info.ptMaxSize = POINT{monitor.right - monitor.left, monitor.bottom - monitor.top};
    info.ptMaxTrackSize = info.ptMaxSize;
    return true;
}

// Maximised, the saver lies exactly on its monitor, the primary or another.
bool PositionChanging(TForm& form, FormMessage& m) {
    if (form.Role == frScreenSaver && (GetWindowLongW(m.window, GWL_STYLE) & WS_MAXIMIZE)) {
        auto& pos = *reinterpret_cast<WINDOWPOS*>(m.lParam);
        const RECT monitor = CopiesOf(m.window).SaverMonitor();
        pos.x = monitor.left;
        pos.y = monitor.top;
        pos.cx = monitor.right - monitor.left;
        pos.cy = monitor.bottom - monitor.top;
        pos.flags &= ~UINT(SWP_NOMOVE | SWP_NOSIZE);
    }
    return false;
}

bool DisplayChange(TForm& form, FormMessage& m) {
    if (form.Role == frScreenSaver) CopiesOf(m.window).DisplayChanged(m.window);
    return false;
}

// Dragged onto a monitor of another DPI: the system's suggested place, the
// design scaled anew. The saver keeps its monitor's physical pixels.
bool DpiChanged(TForm& form, FormMessage& m) {
    if (form.Role == frScreenSaver) return false;
    const UINT dpi = HIWORD(m.wParam);
    const RECT& to = *reinterpret_cast<const RECT*>(m.lParam);
    SetPropW(m.window, kFormDpi, reinterpret_cast<HANDLE>(UINT_PTR(dpi)));
    SetWindowPos(m.window, nullptr, to.left, to.top, to.right - to.left, to.bottom - to.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    ScaleControls(form, dpi);
    InvalidateRect(m.window, nullptr, TRUE);
    return true;
}

}  // namespace lumaris::platform::win32
