// Where a form's window is made and how it looks: its styles and its place
// and size in the design's pixels (96 DPI) on the saver's monitor.
#pragma once

#include "platform/base/winapi.h"

class TForm;

namespace lumaris::platform::win32 {

struct FormFrame {
    DWORD style, exStyle;
    int x, y, w, h;
    // Maximised from the start: made at its maximised place, so the window
    // never shows at its design size.
    bool maximised;
};

FormFrame FrameOf(const TForm& form, const RECT& monitor);

}  // namespace lumaris::platform::win32
