// The controls that choose a value: a scroll bar, a drop-down list.
#pragma once

#include "platform/backends/win32/win32_controls.h"

namespace lumaris::platform::win32 {

class ScrollBarPeer : public ControlPeer {
public:
    bool CaptionIsText() const override { return false; }
    HWND Create(TControl& c, HWND form, const Box& box) override;
    void Sync(TControl& c, HWND w) override;
    void Notify(TControl& c, HWND, WPARAM w, LPARAM) override;
};

class ComboBoxPeer : public ControlPeer {
public:
    bool CaptionIsText() const override { return false; }
    HWND Create(TControl& c, HWND form, const Box& box) override;
    // The drop-down list below the box.
    int ExtraHeight(const TControl& c) const override;
    void Sync(TControl& c, HWND w) override;
    void Notify(TControl& c, HWND w, WPARAM wp, LPARAM) override;
    // An open drop-down list.
    bool KeepsDialogKeys(HWND w) const override { return SendMessageW(w, CB_GETDROPPEDSTATE, 0, 0) != 0; }
};

}  // namespace lumaris::platform::win32
