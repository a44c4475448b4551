#include "platform/backends/win32/form_creation.h"

#include "platform/backends/win32/dpi_scaling.h"
#include "platform/model/form.h"

namespace lumaris::platform::win32 {

FormFrame FrameOf(const TForm& form, const RECT& monitor) {
    const bool borderless = form.BorderStyle == bsNone;
    FormFrame f{};
    f.style = borderless ? WS_POPUP : WS_CAPTION | WS_SYSMENU;
    if (!borderless && form.MinimizeIcon) f.style |= WS_MINIMIZEBOX;
    f.exStyle = (form.FormStyle == fsStayOnTop ? WS_EX_TOPMOST : 0) | (borderless ? 0 : WS_EX_DLGMODALFRAME);
    const SIZE size = WindowSizeFor(form.Width(), form.Height(), f.style, f.exStyle, kDesignDpi);
    f.w = size.cx;
    f.h = size.cy;
    f.x = form.Left();
    f.y = form.Top();
    const int screenW = monitor.right - monitor.left, screenH = monitor.bottom - monitor.top;
    f.maximised = form.WindowState() == wsMaximized;
    if (f.maximised) f.style |= WS_MAXIMIZE;
    if (f.maximised && borderless) {
        f.w = screenW;
        f.h = screenH;
    }
    switch (form.Position) {
        case poDefault:
        case poDefaultPosOnly:
            // The place the system chooses; a popup has none, so it
            // starts at its monitor's origin.
            f.x = borderless ? int(monitor.left) : CW_USEDEFAULT;
            f.y = borderless ? int(monitor.top) : CW_USEDEFAULT;
            break;
        case poScreenCenter:
            f.x = (screenW - f.w) / 2;
            f.y = (screenH - f.h) / 2;
            break;
        case poDesigned: break;
    }
    return f;
}

}  // namespace lumaris::platform::win32
