// The controls that are boxes: a picture, a group box and a panel, the last
// two holding controls of their own.
#pragma once

#include "platform/backends/win32/win32_controls.h"

namespace lumaris::platform::win32 {

class ImagePeer : public ControlPeer {
public:
    bool Graphic() const override { return true; }
    bool CaptionIsText() const override { return false; }
    // None for a picture on the form: the form's window paints it.
    HWND Create(TControl& c, HWND form, const Box& box) override;
    void Draw(TControl& c, const DRAWITEMSTRUCT& item) override;
};

class GroupBoxPeer : public ControlPeer {
public:
    bool Container() const override { return true; }
    HWND Create(TControl& c, HWND form, const Box& box) override;
    HBRUSH Colours(TControl& c, HDC dc) override;
};

class PanelPeer : public ControlPeer {
public:
    bool Container() const override { return true; }
    bool CaptionIsText() const override { return false; }
    HWND Create(TControl& c, HWND form, const Box& box) override;
    void Draw(TControl& c, const DRAWITEMSTRUCT& item) override;
};

}  // namespace lumaris::platform::win32
