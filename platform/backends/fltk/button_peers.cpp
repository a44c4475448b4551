#include "platform/backends/fltk/button_peers.h"

#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Round_Button.H>

#include "platform/model/controls.h"

namespace lumaris::platform::fltk {

Fl_Widget* ButtonPeer::Create(TControl& c, int x, int y) { return new Fl_Button(x, y, c.Width(), c.Height()); }

void ButtonPeer::Changed(TControl& c, Fl_Widget&) { static_cast<TButton&>(c).Click(); }

Fl_Widget* CheckBoxPeer::Create(TControl& c, int x, int y) { return new Fl_Check_Button(x, y, c.Width(), c.Height()); }

void CheckBoxPeer::Sync(TControl& c, Fl_Widget& w) {
    static_cast<Fl_Button&>(w).value(static_cast<TCheckBox&>(c).Checked());
}

void CheckBoxPeer::Changed(TControl& c, Fl_Widget& w) {
    auto& box = static_cast<TCheckBox&>(c);
    if (box.Checked() != bool(static_cast<Fl_Button&>(w).value())) box.Click();
}

Fl_Widget* RadioButtonPeer::Create(TControl& c, int x, int y) {
    auto* radio = new Fl_Round_Button(x, y, c.Width(), c.Height());
    radio->type(FL_RADIO_BUTTON);
    return radio;
}

void RadioButtonPeer::Sync(TControl& c, Fl_Widget& w) {
    static_cast<Fl_Button&>(w).value(static_cast<TRadioButton&>(c).Checked());
}

void RadioButtonPeer::Changed(TControl& c, Fl_Widget& w) {
    if (static_cast<Fl_Button&>(w).value()) static_cast<TRadioButton&>(c).Click();
}

}  // namespace lumaris::platform::fltk
