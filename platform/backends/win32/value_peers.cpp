#include "platform/backends/win32/value_peers.h"

#include <algorithm>

#include "platform/backends/win32/peer_support.h"
#include "platform/model/controls.h"

namespace lumaris::platform::win32 {

HWND ScrollBarPeer::Create(TControl& c, HWND form, const Box& box) {
    const DWORD kind = static_cast<TScrollBar&>(c).Kind == sbHorizontal ? SBS_HORZ : SBS_VERT;
    return Make(L"SCROLLBAR", kind | WS_TABSTOP, c, form, box);
}

void ScrollBarPeer::Sync(TControl& c, HWND w) {
    auto& bar = static_cast<TScrollBar&>(c);
    SetScrollRange(w, SB_CTL, bar.Min(), bar.Max(), FALSE);
    SetScrollPos(w, SB_CTL, bar.Position(), TRUE);
}

void ScrollBarPeer::Notify(TControl& c, HWND, WPARAM w, LPARAM) {
    auto& bar = static_cast<TScrollBar&>(c);
    switch (LOWORD(w)) {
        case SB_LINELEFT: bar.SetPosition(bar.Position() - bar.SmallChange); break;
        case SB_LINERIGHT: bar.SetPosition(bar.Position() + bar.SmallChange); break;
        case SB_PAGELEFT: bar.SetPosition(bar.Position() - bar.LargeChange); break;
        case SB_PAGERIGHT: bar.SetPosition(bar.Position() + bar.LargeChange); break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: bar.SetPosition(short(HIWORD(w))); break;
        case SB_LEFT: bar.SetPosition(bar.Min()); break;
        case SB_RIGHT: bar.SetPosition(bar.Max()); break;
        default: break;
    }
}

HWND ComboBoxPeer::Create(TControl& c, HWND form, const Box& box) {
    auto& combo = static_cast<TComboBox&>(c);
    HWND w = Make(L"COMBOBOX", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, c, form, box);
    for (const auto& item : combo.Items) SendMessageW(w, CB_ADDSTRING, 0, LPARAM(Wide(item).c_str()));
    return w;
}

int ComboBoxPeer::ExtraHeight(const TControl& c) const {
    auto& combo = static_cast<const TComboBox&>(c);
    return combo.ItemHeight * int(std::min<std::size_t>(combo.Items.size(), 12) + 1);
}

void ComboBoxPeer::Sync(TControl& c, HWND w) {
    SendMessageW(w, CB_SETCURSEL, WPARAM(static_cast<TComboBox&>(c).ItemIndex()), 0);
}

void ComboBoxPeer::Notify(TControl& c, HWND w, WPARAM wp, LPARAM) {
    if (HIWORD(wp) == CBN_SELCHANGE) static_cast<TComboBox&>(c).SetItemIndex(int(SendMessageW(w, CB_GETCURSEL, 0, 0)));
}

}  // namespace lumaris::platform::win32
