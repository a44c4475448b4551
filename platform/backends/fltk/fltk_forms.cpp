#include "platform/backends/fltk/fltk_forms.h"

#include <FL/Fl.H>
#include <FL/x.H>

#include <stdexcept>
#include <string>

#include "platform/backends/fltk/fltk_controls.h"
#include "platform/backends/fltk/fltk_desktop.h"
#include "platform/backends/fltk/fltk_display.h"
#include "platform/backends/fltk/fltk_presenter.h"
#include "platform/backends/fltk/form_window.h"
#include "platform/backends/fltk/input_grab.h"
#include "platform/backends/fltk/widget_fonts.h"
#include "platform/backends/fltk/window_hints.h"
#include "platform/xlib/x_errors.h"
#include "platform/xlib/x_image_pixels.h"
#include "platform/xlib/x_presenter.h"
#include "platform/model/form.h"

namespace lumaris::platform::fltk {
namespace {

// Controls outlive nothing of their window: clear their links before it goes.
void ForgetPeers(TControl& control) {
    control.Peer = nullptr;
    for (TControl* child : control.Controls()) ForgetPeers(*child);
}

// A picture the form shows needs a visual the pictures' pixels fit.
void CheckVisual(const TForm& form) {
    for (TControl* child : form.Controls()) {
        std::string why;
        if (child->AsImage() && child->Visible() &&
            !xlib::VisualTakesPixels(fl_display, fl_visual->visual, fl_visual->depth, why))
            throw std::runtime_error(why);
    }
}

void TakeFocus(const TForm& form) {
    if (TControl* active = form.ActiveControl(); active && active->Peer)
        static_cast<Fl_Widget*>(active->Peer)->take_focus();
}

}  // namespace

FormWindow* FltkForms::MakeWindow(TForm& form) {
    int x, y, w, h;
    Fl::screen_xywh(x, y, w, h, 0);
    const bool full = form.WindowState() == wsMaximized;
    auto* win = full ? new FormWindow(form, x, y, w, h) : new FormWindow(form, 0, 0, form.Width(), form.Height());
    fltk::BuildWidgets(form);
    win->end();
    form.Peer = win;
    win->copy_label(fltk::Shown(form.Caption()).c_str());
    win->xclass(form.ClassName());
    win->color(fl_rgb_color(uchar(RedOf(form.Color)), uchar(GreenOf(form.Color)), uchar(BlueOf(form.Color))));
    if (form.BorderStyle == bsNone) win->border(0);
    if (full) win->fullscreen();
    if (form.Modal()) {
        win->set_modal();
        // Over the window that opened it.
        if (auto* owner = dynamic_cast<TControl*>(form.Owner()); owner && owner->Peer) {
            auto* parent = static_cast<Fl_Window*>(owner->Peer);
            win->position(parent->x() + (parent->w() - win->w()) / 2, parent->y() + (parent->h() - win->h()) / 2);
        }
    } else if (!full) {
        win->position((w - win->w()) / 2 + x, (h - win->h()) / 3 + y);
    }
    win->cursor(desktop_.CursorVisible() ? FL_CURSOR_DEFAULT : FL_CURSOR_NONE);
    return win;
}

void FltkForms::FormShown(TForm& form) {
    display_.Ensure();
    CheckVisual(form);
    FormWindow* win = WindowOf(form);
    if (!win) win = MakeWindow(form);
    win->show();
    xlib::WatchWindow(fl_xid(win));
    DescribeWindow(fl_xid(win), form);
    TakeFocus(form);
    if (form.Role == frScreenSaver && grabbing_ != win) {
        GrabInput(fl_xid(win));
        grabbing_ = win;
    }
    XFlush(fl_display);
}

void FltkForms::ReleaseGrabOf(const FormWindow* win) {
    if (grabbing_ != win) return;
    ReleaseInput();
    grabbing_ = nullptr;
}

void FltkForms::Hide(FormWindow* win) {
    presenter_.PutsReadBeforeWindowGoes();
    if (win->shown()) xlib::UnwatchWindow(fl_xid(win));
    win->hide();
}

void FltkForms::FormHidden(TForm& form) {
    FormWindow* win = WindowOf(form);
    if (!win) return;
    ReleaseGrabOf(win);
    Hide(win);
}

void FltkForms::ControlChanged(TControl& control) {
    if (!control.Peer) return;
    auto* form = dynamic_cast<TForm*>(&control);
    if (!form) {
        fltk::SyncWidget(control);
        return;
    }
    FormWindow* win = WindowOf(control);
    win->copy_label(fltk::Shown(form->Caption()).c_str());
    if (form->WindowState() == wsMaximized && !win->fullscreen_active()) win->fullscreen();
    if (TControl* active = form->ActiveControl(); active && active->Peer && Fl::focus() != active->Peer)
        static_cast<Fl_Widget*>(active->Peer)->take_focus();
}

void FltkForms::ControlDestroyed(TControl& control) {
    // A form's window goes with its widgets; controls' widgets are the window's.
    if (!dynamic_cast<TForm*>(&control) || !control.Peer) return;
    FormWindow* win = WindowOf(control);
    ReleaseGrabOf(win);
    ForgetPeers(control);
    Hide(win);
    delete win;
}

}  // namespace lumaris::platform::fltk
