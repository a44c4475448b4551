// The controls that show text: a label, a read-only memo.
#pragma once

#include <string>
#include <vector>

#include "platform/backends/win32/win32_controls.h"

namespace lumaris::platform::win32 {

class LabelPeer : public ControlPeer {
public:
    bool Graphic() const override { return true; }
    const TFont& FontOf(const TControl& c) const override;
    HWND Create(TControl& c, HWND form, const Box& box) override;
    void Fit(TControl& c, HWND window, const Box& box, UINT) override;
    HBRUSH Colours(TControl& c, HDC dc) override;
};

class MemoPeer : public ControlPeer {
public:
    bool CaptionIsText() const override { return false; }
    HWND Create(TControl& c, HWND form, const Box& box) override;
    void Fit(TControl& c, HWND window, const Box&, UINT dpi) override;
    HBRUSH Colours(TControl& c, HDC dc) override;

private:
    static constexpr int kMemoMargin = 2;
    // Whether every line shows whole in the memo with its font now.
    static bool Whole(HWND window, const std::vector<std::string>& lines);
};

}  // namespace lumaris::platform::win32
