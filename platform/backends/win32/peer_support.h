// What the control peers share: the form a control lives on, brushes,
// making a control's child window, pictures' DIB headers, a DC with a font.
#pragma once

#include <string>

#include "platform/backends/win32/win32_controls.h"
#include "platform/base/types.h"

namespace lumaris::platform::win32 {

const TForm& FormOf(const TControl& control);
// A solid brush of the colour, made once and kept.
HBRUSH BrushFor(TColor colour);
// A child window of the form for the control, linked back to it.
HWND Make(const wchar_t* windowClass, DWORD style, TControl& control, HWND form, const Box& box,
          const std::string& text = "");
// A 32-bit top-down DIB header for pixels in B, G, R, X order.
BITMAPINFO DibOf(int width, int height);

// Runs `use` with a DC of the window holding its font.
template <typename Use>
void WithFont(HWND window, Use use) {
    HDC dc = GetDC(window);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0)));
    use(dc);
    SelectObject(dc, old);
    ReleaseDC(window, dc);
}

}  // namespace lumaris::platform::win32
