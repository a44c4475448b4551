// The controls that show text: a label, a read-only memo.
#pragma once

#include "platform/backends/fltk/fltk_controls.h"

namespace lumaris::platform::fltk {

class LabelPeer : public ControlPeer {
public:
    Fl_Widget* Create(TControl& control, int x, int y) override;
    const TFont& FontOf(const TControl& control) override;
    // A label that sizes itself takes its caption's size, as the class library's do.
    void Sync(TControl& control, Fl_Widget& w) override;
};

class MemoPeer : public ControlPeer {
public:
    Fl_Widget* Create(TControl& c, int x, int y) override;
};

}  // namespace lumaris::platform::fltk
