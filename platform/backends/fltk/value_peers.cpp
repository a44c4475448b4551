#include "platform/backends/fltk/value_peers.h"

#include <FL/Fl_Choice.H>

#include "platform/backends/fltk/fltk_widgets.h"
#include "platform/model/controls.h"

namespace lumaris::platform::fltk {

Fl_Widget* ScrollBarPeer::Create(TControl& c, int x, int y) {
    auto& bar = static_cast<TScrollBar&>(c);
    auto* s = new FocusScrollbar(x, y, c.Width(), c.Height());
    s->type(bar.Kind == sbHorizontal ? FL_HORIZONTAL : FL_VERTICAL);
    s->linesize(bar.SmallChange);
    s->step(1);
    s->slider_size(0.07);
    return s;
}

void ScrollBarPeer::Sync(TControl& c, Fl_Widget& w) {
    auto& bar = static_cast<TScrollBar&>(c);
    auto& s = static_cast<Fl_Scrollbar&>(w);
    s.bounds(bar.Min(), bar.Max());
    s.value(bar.Position());
}

void ScrollBarPeer::Changed(TControl& c, Fl_Widget& w) {
    static_cast<TScrollBar&>(c).SetPosition(static_cast<Fl_Scrollbar&>(w).value());
}

Fl_Widget* ComboBoxPeer::Create(TControl& c, int x, int y) {
    auto* choice = new Fl_Choice(x, y, c.Width(), c.Height());
    for (const auto& item : static_cast<TComboBox&>(c).Items) choice->add(item.c_str());
    return choice;
}

void ComboBoxPeer::Sync(TControl& c, Fl_Widget& w) {
    static_cast<Fl_Choice&>(w).value(static_cast<TComboBox&>(c).ItemIndex());
}

void ComboBoxPeer::Changed(TControl& c, Fl_Widget& w) {
    static_cast<TComboBox&>(c).SetItemIndex(static_cast<Fl_Choice&>(w).value());
}

}  // namespace lumaris::platform::fltk
