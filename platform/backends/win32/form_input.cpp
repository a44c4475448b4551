#include "platform/backends/win32/form_input.h"

#include "platform/backends/win32/form_window.h"
#include "platform/backends/win32/win32_controls.h"
#include "platform/model/form.h"

namespace lumaris::platform::win32 {
namespace {

bool IsDialogKey(WPARAM key, bool alt) {
    switch (key) {
        case VK_TAB:
        case VK_RETURN:
        case VK_ESCAPE:
        case VK_LEFT:
        case VK_RIGHT:
        case VK_UP:
        case VK_DOWN:
        case VK_PRIOR:
        case VK_NEXT: return true;
        case VK_SPACE: return !alt;  // Alt+Space is the system menu's
        default: return alt && ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'));
    }
}

}  // namespace

TShiftState Shift() {
    TShiftState s = 0;
    if (GetKeyState(VK_SHIFT) < 0) s |= ssShift;
    if (GetKeyState(VK_MENU) < 0) s |= ssAlt;
    if (GetKeyState(VK_CONTROL) < 0) s |= ssCtrl;
    if (GetKeyState(VK_LBUTTON) < 0) s |= ssLeft;
    if (GetKeyState(VK_RBUTTON) < 0) s |= ssRight;
    if (GetKeyState(VK_MBUTTON) < 0) s |= ssMiddle;
    return s;
}

bool RouteDialogKey(const MSG& msg) {
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return false;
    HWND root = GetAncestor(msg.hwnd, GA_ROOT);
    TForm* form = root ? FormOfWindow(root) : nullptr;
    if (!form || form->Role == frScreenSaver) return false;
    const bool alt = msg.message == WM_SYSKEYDOWN;
    if (!IsDialogKey(msg.wParam, alt)) return false;
    if (TControl* focused = ControlOf(GetFocus())) form->SetActiveControl(focused);
    // A control may keep them natively (an open drop-down list).
    if (TControl* active = form->ActiveControl(); active && active->Peer)
        if (ControlPeer* peer = PeerFor(*active); peer && peer->KeepsDialogKeys(WindowOf(*active))) return false;
    // What the form does not use is translated and dispatched as usual.
    return form->DeliverKeyDown(WORD(msg.wParam), alt ? ssAlt : Shift());
}

// A key the form does not use goes on to the default handling (Alt+F4
// closes, Alt+Space opens the system menu).
bool KeyDown(TForm& form, FormMessage& m) {
    return form.Role == frScreenSaver && form.DeliverKeyDown(WORD(m.wParam), Shift());
}

bool MouseDown(TForm& form, FormMessage& m) {
    const TMouseButton b = m.msg == WM_RBUTTONDOWN ? mbRight : m.msg == WM_MBUTTONDOWN ? mbMiddle : mbLeft;
    form.DeliverMouseDown(b, Shift(), short(LOWORD(m.lParam)), short(HIWORD(m.lParam)));
    return true;
}

bool MouseMove(TForm& form, FormMessage& m) {
    form.DeliverMouseMove(Shift(), short(LOWORD(m.lParam)), short(HIWORD(m.lParam)));
    return true;
}

}  // namespace lumaris::platform::win32
