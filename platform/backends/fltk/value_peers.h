// The controls that choose a value: a scroll bar, a drop-down list.
#pragma once

#include "platform/backends/fltk/fltk_controls.h"

namespace lumaris::platform::fltk {

class ScrollBarPeer : public ControlPeer {
public:
    Fl_Widget* Create(TControl& c, int x, int y) override;
    void Sync(TControl& c, Fl_Widget& w) override;
    void Changed(TControl& c, Fl_Widget& w) override;
};

class ComboBoxPeer : public ControlPeer {
public:
    Fl_Widget* Create(TControl& c, int x, int y) override;
    void Sync(TControl& c, Fl_Widget& w) override;
    void Changed(TControl& c, Fl_Widget& w) override;
};

}  // namespace lumaris::platform::fltk
