#include "platform/backends/fltk/event_keys.h"

#include <FL/Fl.H>

namespace lumaris::platform::fltk {

WORD VirtualKey(int flKey) {
    if (flKey >= 'a' && flKey <= 'z') return WORD(flKey - 'a' + 'A');
    if (flKey >= 0x20 && flKey < 0x7F) return WORD(flKey);
    switch (flKey) {
        case FL_Tab: return VK_TAB;
        case FL_Enter:
        case FL_KP_Enter: return VK_RETURN;
        case FL_Escape: return VK_ESCAPE;
        case FL_Left: return VK_LEFT;
        case FL_Up: return VK_UP;
        case FL_Right: return VK_RIGHT;
        case FL_Down: return VK_DOWN;
        default: return WORD(flKey & 0xFF);
    }
}

bool IsAltF4() { return Fl::event_key() == FL_F + 4 && (Fl::event_state() & FL_ALT); }

TShiftState Shift() {
    TShiftState s = 0;
    const int state = Fl::event_state();
    if (state & FL_SHIFT) s |= ssShift;
    if (state & FL_ALT) s |= ssAlt;
    if (state & FL_CTRL) s |= ssCtrl;
    if (state & FL_BUTTON1) s |= ssLeft;
    if (state & FL_BUTTON3) s |= ssRight;
    if (state & FL_BUTTON2) s |= ssMiddle;
    return s;
}

}  // namespace lumaris::platform::fltk
