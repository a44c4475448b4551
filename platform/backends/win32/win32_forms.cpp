#include "platform/backends/win32/win32_forms.h"

#include <string>
#include <vector>

#include "platform/backends/win32/captions.h"
#include "platform/backends/win32/dpi_scaling.h"
#include "platform/backends/win32/form_creation.h"
#include "platform/backends/win32/form_window.h"
#include "platform/backends/win32/saver_copies.h"
#include "platform/backends/win32/wide_text.h"
#include "platform/backends/win32/win32_controls.h"
#include "platform/model/form.h"

namespace lumaris::platform::win32 {
namespace {

int ShowCommandFor(const TForm& form) {
    switch (form.WindowState()) {
        case wsMaximized: return SW_SHOWMAXIMIZED;
        case wsMinimized: return SW_SHOWMINIMIZED;
        default: return IsWindowVisible(WindowOf(form)) ? SW_RESTORE : SW_SHOW;
    }
}

}  // namespace

HWND OwnerWindow(const TForm& form) {
    if (auto* ownerControl = dynamic_cast<TControl*>(form.Owner()); ownerControl && ownerControl->Peer)
        return WindowOf(*ownerControl);
    return nullptr;
}

HWND Win32Forms::MakeWindow(TForm& form) {
    const std::wstring cls = Wide(form.ClassName());
    RegisterFormClass(instance_, cls);
    const FormFrame f = FrameOf(form, copies_.SaverMonitor());
    HWND owner = OwnerWindow(form);
    // The control of the owner that has the focus opened this form: it
    // gets the focus back when this form is hidden.
    HWND opener = owner ? GetFocus() : nullptr;
    HWND window = CreateWindowExW(f.exStyle, cls.c_str(), Wide(Shown(form.Caption())).c_str(), f.style, f.x, f.y, f.w,
                                  f.h, owner, nullptr, instance_, nullptr);
    SetPropW(window, kCopies, &copies_);
    if (opener && IsChild(owner, opener)) SetPropW(window, kOpener, opener);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&form));
    form.Peer = window;
    // A form of ours is designed at 96 DPI and scaled to the DPI of the
    // monitor it opens on; the saver draws at physical pixels.
    const UINT dpi = form.Role == frScreenSaver ? kDesignDpi : DpiOfWindow(window);
    SetPropW(window, kFormDpi, reinterpret_cast<HANDLE>(UINT_PTR(dpi)));
    if (dpi != kDesignDpi && !f.maximised) {
        const SIZE size = WindowSizeFor(Scaled(form.Width(), dpi), Scaled(form.Height(), dpi), f.style, f.exStyle, dpi);
        SetWindowPos(window, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    BuildControls(form, window, dpi);
    return window;
}

void Win32Forms::FormShown(TForm& form) {
    HWND window = WindowOf(form);
    if (!window) window = MakeWindow(form);
    ShowWindow(window, ShowCommandFor(form));
    UpdateWindow(window);
    // The first saver covers the other monitors once its own window shows
    // and stays the active one; a further copy lets it take the activation
    // back.
    if (form.Role == frScreenSaver && !copies_.SaverShown()) return;
    TakeFocus(form, window);
}

void Win32Forms::TakeFocus(TForm& form, HWND window) {
    SetForegroundWindow(window);
    if (TControl* active = form.ActiveControl(); active && active->Peer)
        SetFocus(WindowOf(*active));
    else
        SetFocus(window);
}

void Win32Forms::FormHidden(TForm& form) {
    HWND window = WindowOf(form);
    if (!window) return;
    ShowWindow(window, SW_HIDE);
    // The focus goes back to the control that opened the form, whatever the
    // system's activation did with it, and the owner's form knows it.
    HWND owner = GetWindow(window, GW_OWNER), opener = static_cast<HWND>(GetPropW(window, kOpener));
    if (!owner || !opener || !IsChild(owner, opener) || !IsWindowEnabled(owner)) return;
    SetForegroundWindow(owner);
    SetFocus(opener);
    SetPropW(owner, kKeptFocus, opener);
    if (TForm* ownerForm = FormOfWindow(owner); ownerForm && ControlOf(opener))
        ownerForm->SetActiveControl(ControlOf(opener));
}

void Win32Forms::ControlChanged(TControl& control) {
    if (!control.Peer) return;
    if (control.Parent()) {
        SyncControl(control);
        return;
    }
    auto& form = static_cast<TForm&>(control);
    SetWindowTextW(WindowOf(form), Wide(Shown(form.Caption())).c_str());
    if (IsWindowVisible(WindowOf(form))) {
        const bool zoomed = IsZoomed(WindowOf(form)), iconic = IsIconic(WindowOf(form));
        if (zoomed != (form.WindowState() == wsMaximized) || iconic != (form.WindowState() == wsMinimized))
            ShowWindow(WindowOf(form), ShowCommandFor(form));
    }
    // A form being hidden gives the focus away, never takes it.
    if (TControl* active = form.ActiveControl();
        form.Visible() && active && active->Peer && GetFocus() != WindowOf(*active))
        SetFocus(WindowOf(*active));
}

void Win32Forms::ControlDestroyed(TControl& control) {
    if (control.Parent() || !control.Peer) return;  // a form's window takes its controls with it
    HWND window = WindowOf(control);
    std::vector<TControl*> stack{&control};
    while (!stack.empty()) {
        TControl* c = stack.back();
        stack.pop_back();
        c->Peer = nullptr;
        for (TControl* child : c->Controls()) stack.push_back(child);
    }
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    RemovePropW(window, kKeptFocus);
    RemovePropW(window, kOpener);
    RemovePropW(window, kCopies);
    DestroyWindow(window);
}

void Win32Forms::DefaultHandler(TForm& form, TMessage& message) {
    message.Result = form.Peer ? DefWindowProcW(WindowOf(form), message.Msg, message.WParam, message.LParam) : 0;
}

}  // namespace lumaris::platform::win32
