#include "platform/backends/fltk/fltk_widgets.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

#include "platform/backends/fltk/fltk_controls.h"

namespace lumaris::platform::fltk {
namespace {

// The focus moves in the object model's order (the form window does it),
// never by FLTK's own navigation inside a group.
int WithoutOwnTabOrder(int event) { return event == FL_KEYBOARD && IsNavigationKey(Fl::event_key()); }

}  // namespace

int GroupBoxWidget::handle(int event) { return WithoutOwnTabOrder(event) ? 0 : Fl_Group::handle(event); }

void GroupBoxWidget::draw() {
    fl_draw_box(FL_ENGRAVED_FRAME, x(), y() + 6, w(), h() - 6, color());
    fl_font(labelfont(), labelsize());
    int tw = 0, th = 0;
    fl_measure(label() ? label() : "", tw, th, 0);
    if (tw > 0) {
        fl_color(parent() ? parent()->color() : color());
        fl_rectf(x() + 6, y(), tw + 4, th);
        fl_color(labelcolor());
        fl_draw(label(), x() + 8, y(), tw, th, FL_ALIGN_LEFT | FL_ALIGN_TOP, nullptr, 0);
    }
    draw_children();
}

int PanelWidget::handle(int event) { return WithoutOwnTabOrder(event) ? 0 : Fl_Group::handle(event); }

int FocusScrollbar::handle(int event) {
    if (event == FL_FOCUS || event == FL_UNFOCUS) {
        redraw();
        return 1;
    }
    if (event == FL_PUSH) take_focus();
    return Fl_Scrollbar::handle(event);
}

void FocusScrollbar::draw() {
    Fl_Scrollbar::draw();
    if (Fl::focus() == this) draw_focus(FL_NO_BOX, x() + 1, y() + 1, w() - 2, h() - 2);
}

}  // namespace lumaris::platform::fltk
