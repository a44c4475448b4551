// The buttons: a push button, a check box, a radio button.
#pragma once

#include "platform/backends/win32/win32_controls.h"

namespace lumaris::platform::win32 {

class ButtonPeer : public ControlPeer {
public:
    HWND Create(TControl& c, HWND form, const Box& box) override;
    void Notify(TControl& c, HWND, WPARAM w, LPARAM) override;
};

class CheckBoxPeer : public ControlPeer {
public:
    HWND Create(TControl& c, HWND form, const Box& box) override;
    void Sync(TControl& c, HWND w) override;
    // The model toggles, then mirrors.
    void Notify(TControl& c, HWND, WPARAM w, LPARAM) override;
    HBRUSH Colours(TControl& c, HDC dc) override;
};

// Takes a check box's colours.
class RadioButtonPeer : public CheckBoxPeer {
public:
    HWND Create(TControl& c, HWND form, const Box& box) override;
    void Sync(TControl& c, HWND w) override;
    void Notify(TControl& c, HWND, WPARAM w, LPARAM) override;
};

}  // namespace lumaris::platform::win32
