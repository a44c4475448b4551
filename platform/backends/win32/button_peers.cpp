#include "platform/backends/win32/button_peers.h"

#include "platform/backends/win32/peer_support.h"
#include "platform/model/controls.h"

namespace lumaris::platform::win32 {

HWND ButtonPeer::Create(TControl& c, HWND form, const Box& box) {
    const DWORD style = static_cast<TButton&>(c).Default ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
    return Make(L"BUTTON", style | WS_TABSTOP, c, form, box, c.Caption());
}

void ButtonPeer::Notify(TControl& c, HWND, WPARAM w, LPARAM) {
    if (HIWORD(w) == BN_CLICKED) static_cast<TButton&>(c).Click();
}

HWND CheckBoxPeer::Create(TControl& c, HWND form, const Box& box) {
    return Make(L"BUTTON", BS_CHECKBOX | WS_TABSTOP, c, form, box, c.Caption());
}

void CheckBoxPeer::Sync(TControl& c, HWND w) {
    SendMessageW(w, BM_SETCHECK, static_cast<TCheckBox&>(c).Checked() ? BST_CHECKED : BST_UNCHECKED, 0);
}

void CheckBoxPeer::Notify(TControl& c, HWND, WPARAM w, LPARAM) {
    if (HIWORD(w) == BN_CLICKED) static_cast<TCheckBox&>(c).Click();
}

HBRUSH CheckBoxPeer::Colours(TControl& c, HDC dc) {
    SetBkColor(dc, COLORREF(c.Color & 0xFFFFFF));
    return BrushFor(c.Color);
}

HWND RadioButtonPeer::Create(TControl& c, HWND form, const Box& box) {
    return Make(L"BUTTON", BS_RADIOBUTTON, c, form, box, c.Caption());
}

void RadioButtonPeer::Sync(TControl& c, HWND w) {
    SendMessageW(w, BM_SETCHECK, static_cast<TRadioButton&>(c).Checked() ? BST_CHECKED : BST_UNCHECKED, 0);
}

void RadioButtonPeer::Notify(TControl& c, HWND, WPARAM w, LPARAM) {
    if (HIWORD(w) == BN_CLICKED) static_cast<TRadioButton&>(c).Click();
}

}  // namespace lumaris::platform::win32
