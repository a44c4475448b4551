#include "platform/backends/fltk/form_window.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include "platform/backends/fltk/event_keys.h"
#include "platform/backends/fltk/fltk_controls.h"
#include "platform/xlib/x_presenter.h"
#include "platform/model/form.h"
#include "platform/model/form_pictures.h"

namespace lumaris::platform::fltk {

FormWindow::FormWindow(TForm& form, int x, int y, int w, int h) : Fl_Window(x, y, w, h), form_(form) {
    callback([](Fl_Widget*, void* f) { static_cast<TForm*>(f)->Perform(WM_SYSCOMMAND, SC_CLOSE, 0); }, &form_);
}

void FormWindow::draw() {
    xlib::PresentPictures(fl_display, fl_visual->visual, fl_visual->depth, fl_window, fl_gc, form_);
    TRect background[2];
    const uchar r = uchar(RedOf(form_.Color)), g = uchar(GreenOf(form_.Color)), b = uchar(BlueOf(form_.Color));
    for (int i = 0, n = UncoveredBackground(form_, w(), h(), background); i < n; ++i)
        fl_rectf(background[i].Left, background[i].Top, background[i].Width(), background[i].Height(), r, g, b);
    draw_children();
}

int FormWindow::handle(int event) { return form_.Role == frScreenSaver ? HandleAll(event) : HandleDialog(event); }

int FormWindow::HandleAll(int event) {
    switch (event) {
        case FL_FOCUS:
        case FL_UNFOCUS:
        case FL_ENTER:
        case FL_LEAVE: return 1;
        case FL_KEYDOWN:
        case FL_SHORTCUT:
            // A key the form does not use gets the system's default
            // handling: under the saver's grab no window manager sees
            // Alt+F4, so it becomes the close request here.
            if (!form_.DeliverKeyDown(VirtualKey(Fl::event_key()), Shift()) && IsAltF4())
                form_.Perform(WM_SYSCOMMAND, SC_CLOSE, 0);
            return 1;
        case FL_PUSH: {
            const int b = Fl::event_button();
            form_.DeliverMouseDown(b == FL_RIGHT_MOUSE    ? mbRight
                                   : b == FL_MIDDLE_MOUSE ? mbMiddle
                                                          : mbLeft,
                                   Shift(), Fl::event_x(), Fl::event_y());
            return 1;
        }
        case FL_MOVE:
        case FL_DRAG: form_.DeliverMouseMove(Shift(), Fl::event_x(), Fl::event_y()); return 1;
        default: return Fl_Window::handle(event);
    }
}

int FormWindow::HandleDialog(int event) {
    // Tab, Shift+Tab and the arrows that no widget used follow the object
    // model (its tab stops, its radio groups), never FLTK's own navigation.
    if (event == FL_KEYBOARD && fltk::IsNavigationKey(Fl::event_key())) {
        TakeFocusedControl();
        form_.DeliverKeyDown(VirtualKey(Fl::event_key()), Shift());
        return 1;
    }
    // Enter and Esc that the focused widget left unused are the dialog's,
    // before any widget's shortcut: Esc never closes a window by itself.
    if (event == FL_SHORTCUT) {
        const int key = Fl::event_key();
        if (IsAltF4()) {  // no window manager may be there to do it
            form_.Perform(WM_SYSCOMMAND, SC_CLOSE, 0);
            return 1;
        }
        if (key == FL_Enter || key == FL_KP_Enter || key == FL_Escape) {
            // The focused widget tells which button Enter presses.
            TakeFocusedControl();
            form_.DeliverKeyDown(VirtualKey(key), Shift());
            return 1;
        }
    }
    return Fl_Window::handle(event);
}

void FormWindow::TakeFocusedControl() {
    if (TControl* focused = fltk::ControlOf(Fl::focus()); focused && Fl::focus()->window() == this)
        form_.SetActiveControl(focused);
}

}  // namespace lumaris::platform::fltk
