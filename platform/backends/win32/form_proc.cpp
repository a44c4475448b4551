// The procedure of every form's window: its painting, its focus across
// activations, the form's own messages and its controls' notifications.
#include "platform/model/application.h"
#include "platform/backends/win32/form_painting.h"
#include "platform/backends/win32/form_window.h"
#include "platform/backends/win32/win32_controls.h"
#include "platform/model/form.h"

namespace lumaris::platform::win32 {
namespace {

bool Paint(TForm& form, FormMessage& m) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(m.window, &ps);
    RECT area;
    GetClientRect(m.window, &area);
    PaintForm(form, dc, area);
    EndPaint(m.window, &ps);
    return true;
}

// As the dialog manager does: the focused control is kept while another
// window is active (a modal box) and gets the focus back.
bool Activate(FormMessage& m) {
    HWND kept = static_cast<HWND>(GetPropW(m.window, kKeptFocus));
    if (LOWORD(m.wParam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus && IsChild(m.window, focus)) SetPropW(m.window, kKeptFocus, focus);
        return false;
    }
    if (!kept || !IsChild(m.window, kept)) return false;
    SetFocus(kept);
    return true;
}

// Through the form's dispatcher: what it does not handle goes on to
// DefWindowProc (its default handler).
bool Dispatch(TForm& form, FormMessage& m) {
    TMessage message{m.msg, m.wParam, m.lParam, 0};
    form.Dispatch(message);
    m.result = message.Result;
    return true;
}

// The peer of the control whose window this is, with the control.
ControlPeer* PeerOf(HWND child, TControl*& control) {
    control = ControlOf(child);
    return control ? PeerFor(*control) : nullptr;
}

bool Notify(FormMessage& m) {
    HWND child = reinterpret_cast<HWND>(m.lParam);
    TControl* control;
    if (ControlPeer* peer = PeerOf(child, control)) peer->Notify(*control, child, m.wParam, m.lParam);
    return true;
}

bool Colours(FormMessage& m) {
    TControl* control;
    ControlPeer* peer = PeerOf(reinterpret_cast<HWND>(m.lParam), control);
    HBRUSH brush = peer ? peer->Colours(*control, reinterpret_cast<HDC>(m.wParam)) : nullptr;
    if (!brush) return false;
    m.result = reinterpret_cast<LRESULT>(brush);
    return true;
}

bool DrawItem(FormMessage& m) {
    const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(m.lParam);
    TControl* control;
    if (ControlPeer* peer = PeerOf(item.hwndItem, control)) peer->Draw(*control, item);
    m.result = TRUE;
    return true;
}

bool Route(TForm& form, FormMessage& m) {
    switch (m.msg) {
        case WM_PAINT: return Paint(form, m);
        case WM_ERASEBKGND: m.result = 1; return true;  // painted with the pictures
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN: return KeyDown(form, m);
        case WM_ACTIVATE: return Activate(m);
        case WM_GETMINMAXINFO: return MinMaxInfo(form, m);
        case WM_WINDOWPOSCHANGING: return PositionChanging(form, m);
        case WM_DISPLAYCHANGE: return DisplayChange(form, m);
        case WM_DPICHANGED: return DpiChanged(form, m);
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN: return MouseDown(form, m);
        case WM_MOUSEMOVE: return MouseMove(form, m);
        case WM_SYSCOMMAND:
        case WM_CLOSE: return Dispatch(form, m);
        case WM_COMMAND:
        case WM_HSCROLL:
        case WM_VSCROLL: return Notify(m);
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLOREDIT: return Colours(m);
        case WM_DRAWITEM: return DrawItem(m);
        default: return false;
    }
}

LRESULT CALLBACK FormProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    TForm* form = FormOfWindow(window);
    if (!form) return DefWindowProcW(window, msg, wParam, lParam);
    FormMessage m{window, msg, wParam, lParam};
    bool handled = true;
    Application.Guard([&] { handled = Route(*form, m); });
    return handled ? m.result : DefWindowProcW(window, msg, wParam, lParam);
}

}  // namespace

void RegisterFormClass(HINSTANCE instance, const std::wstring& name) {
    WNDCLASSEXW wc{};
    if (GetClassInfoExW(instance, name.c_str(), &wc)) return;
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = FormProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
    wc.lpszClassName = name.c_str();
    RegisterClassExW(&wc);
}

}  // namespace lumaris::platform::win32
