// The Linux desktop backend: FLTK 1.3 windows on X11. Each role is an object
// of its own; the X display, opened when first needed, is what they share.
#pragma once

#include "platform/seams/backend.h"
#include "platform/backends/fltk/fltk_desktop.h"
#include "platform/backends/fltk/fltk_display.h"
#include "platform/backends/fltk/fltk_forms.h"
#include "platform/backends/fltk/fltk_loop.h"
#include "platform/backends/fltk/fltk_presenter.h"
#include "platform/posix/posix_services.h"

namespace lumaris::platform::fltk {

class FltkBackend {
public:
    FltkBackend() : presenter_(display_), desktop_(display_), forms_(display_, presenter_, desktop_) {}

    Target AsTarget() { return Target{loop_, presenter_, forms_, desktop_, services_}; }
    // Whether the X display could not be opened when it was needed.
    bool DisplayFailed() const { return display_.Failed(); }

private:
    posix::PosixServices services_;
    FltkDisplay display_;
    FltkPresenter presenter_;
    FltkDesktop desktop_;
    FltkForms forms_;
    FltkLoop loop_;
};

}  // namespace lumaris::platform::fltk
