// The buttons: a push button, a check box, a radio button.
#pragma once

#include "platform/backends/fltk/fltk_controls.h"

namespace lumaris::platform::fltk {

class ButtonPeer : public ControlPeer {
public:
    Fl_Widget* Create(TControl& c, int x, int y) override;
    void Changed(TControl& c, Fl_Widget&) override;
};

class CheckBoxPeer : public ControlPeer {
public:
    Fl_Widget* Create(TControl& c, int x, int y) override;
    void Sync(TControl& c, Fl_Widget& w) override;
    void Changed(TControl& c, Fl_Widget& w) override;
};

class RadioButtonPeer : public ControlPeer {
public:
    Fl_Widget* Create(TControl& c, int x, int y) override;
    void Sync(TControl& c, Fl_Widget& w) override;
    void Changed(TControl& c, Fl_Widget& w) override;
};

}  // namespace lumaris::platform::fltk
