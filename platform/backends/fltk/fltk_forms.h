// The widget set: each form an FLTK window (form_window.h) holding native
// widgets for its controls (fltk_controls.h); the saver's window holds the
// keyboard and the pointer while it shows.
#pragma once

#include "platform/seams/backend.h"

namespace lumaris::platform::fltk {

class FltkDesktop;
class FltkDisplay;
class FltkPresenter;
class FormWindow;

class FltkForms : public WidgetSet {
public:
    FltkForms(FltkDisplay& display, FltkPresenter& presenter, const FltkDesktop& desktop)
        : display_(display), presenter_(presenter), desktop_(desktop) {}

    void FormShown(TForm& form) override;
    void FormHidden(TForm& form) override;
    void ControlChanged(TControl& control) override;
    void ControlDestroyed(TControl& control) override;

private:
    // The form's window with its widgets, at its place.
    FormWindow* MakeWindow(TForm& form);
    // The window no longer holds the keyboard and pointer, if it did.
    void ReleaseGrabOf(const FormWindow* win);
    // The window goes out of sight once the puts into it are read.
    void Hide(FormWindow* win);

    FltkDisplay& display_;
    FltkPresenter& presenter_;
    const FltkDesktop& desktop_;
    const void* grabbing_ = nullptr;  // the window holding the keyboard and pointer
};

}  // namespace lumaris::platform::fltk
