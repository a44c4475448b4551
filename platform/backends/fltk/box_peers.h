// The controls that are boxes: a picture, a group box and a panel, the last
// two holding controls of their own.
#pragma once

#include "platform/backends/fltk/fltk_controls.h"

namespace lumaris::platform::fltk {

class ImagePeer : public ControlPeer {
public:
    // None for a picture on the form: the form's window paints it.
    Fl_Widget* Create(TControl& c, int x, int y) override;
};

class GroupBoxPeer : public ControlPeer {
public:
    Fl_Widget* Create(TControl& c, int x, int y) override;
};

class PanelPeer : public ControlPeer {
public:
    Fl_Widget* Create(TControl& c, int x, int y) override;
};

}  // namespace lumaris::platform::fltk
