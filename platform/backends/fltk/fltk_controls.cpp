#include "platform/backends/fltk/fltk_controls.h"

#include <FL/Fl.H>
#include <FL/Fl_Group.H>

#include <algorithm>
#include <vector>

#include "platform/model/application.h"
#include "platform/model/form.h"
#include "platform/model/peer_registry.h"
#include "platform/backends/fltk/box_peers.h"
#include "platform/backends/fltk/button_peers.h"
#include "platform/backends/fltk/peer_support.h"
#include "platform/backends/fltk/text_peers.h"
#include "platform/backends/fltk/value_peers.h"
#include "platform/backends/fltk/widget_fonts.h"

namespace lumaris::platform::fltk {
namespace {

// Sets the label's font only; a memo's text has separate properties, set in its Create.
// LabelPeer::Sync measures with the label font, so this must come before the first sync.
void ApplyFont(Fl_Widget& w, const TFont& font) {
    w.labelfont(FontFor(font));
    w.labelsize(PixelSize(font));
    w.labelcolor(Colour(font.Color));
}

// Absolute position in the window: FLTK places every widget in window coordinates.
void WindowPosition(const TControl& control, int& x, int& y) {
    x = control.Left();
    y = control.Top();
    // The loop stops before the form, whose own position is on the screen and not in the window. A
    // button at (10, 20) in a group box at (8, 30) on the form comes to (18, 50).
    for (const TControl* p = control.Parent(); p && p->Parent(); p = p->Parent()) {
        x += p->Left();
        y += p->Top();
    }
}

const PeerRegistry<ControlPeer>& Peers() {
    // Built at the first lookup and kept from then on. A peer serves all controls of its class, so
    // it must hold no state of a single control.
    static const PeerRegistry<ControlPeer> peers =
        ControlPeers<ControlPeer, LabelPeer, ButtonPeer, CheckBoxPeer, RadioButtonPeer, ScrollBarPeer, ComboBoxPeer,
                     MemoPeer, ImagePeer, GroupBoxPeer, PanelPeer>();
    return peers;
}

void OnWidget(Fl_Widget* w, void*) {
    TControl* control = ControlOf(w);
    ControlPeer* peer = control ? PeerFor(*control) : nullptr;
    if (peer) Application.Guard([&] { peer->Changed(*control, *w); });
}

void BuildChildren(TControl& parent) {
    // A copy is sorted, so the model's own list keeps its order. The sort is stable: tab orders 2,
    // 0, 2 put the 0 first and leave the two 2s as they stood. FLTK also draws a group's children
    // in this order.
    std::vector<TControl*> children = parent.Controls();
    std::stable_sort(children.begin(), children.end(),
                     [](TControl* a, TControl* b) { return a->TabOrder < b->TabOrder; });
    for (TControl* child : children) {
        ControlPeer* peer = PeerFor(*child);
        int x, y;
        WindowPosition(*child, x, y);
        Fl_Widget* widget = peer ? peer->Create(*child, x, y) : nullptr;
        // Without a widget the control's own children are not built either.
        if (!widget) continue;
        widget->user_data(child);
        ApplyFont(*widget, peer->FontOf(*child));
        // SyncWidget finds the widget through Peer, so this link must stand before the call at the
        // end of the loop.
        child->Peer = widget;
        if (Fl_Group* group = widget->as_group()) {
            // A group's constructor makes it FLTK's current group, so widgets created in the
            // recursion join it by themselves. end() hands the role back to the parent; without it
            // the next sibling would land inside this group.
            BuildChildren(*child);
            group->end();
        } else {
            // Sets the function alone and leaves the user data, which OnWidget needs to find the
            // control.
            widget->callback(OnWidget);
        }
        SyncWidget(*child);
    }
}

}  // namespace

// The form a control lives on: the first parent without one.
const TForm* FormOf(const TControl& control) {
    // The cast below holds only for a control whose topmost parent is a form; a form passed in
    // yields itself.
    const TControl* c = &control;
    while (c->Parent()) c = c->Parent();
    return static_cast<const TForm*>(c);
}

bool IsNavigationKey(int key) {
    return key == FL_Tab || key == FL_Left || key == FL_Right || key == FL_Up || key == FL_Down;
}

void BuildWidgets(TForm& form) { BuildChildren(form); }

const TFont& ControlPeer::FontOf(const TControl& control) { return FormOf(control)->Font; }

ControlPeer* PeerFor(const TControl& control) { return Peers().For(control); }

// The cast is unchecked: a widget passed here must carry a TControl pointer as its user data, or
// none.
TControl* ControlOf(Fl_Widget* widget) { return widget ? static_cast<TControl*>(widget->user_data()) : nullptr; }

void SyncWidget(TControl& control) {
    auto* w = static_cast<Fl_Widget*>(control.Peer);
    ControlPeer* peer = PeerFor(control);
    if (!w || !peer) return;
    // copy_label gives the widget its own copy, so the label does not depend on how long the
    // translated string lives.
    if (!control.Caption().empty()) w->copy_label(Shown(control.Caption()).c_str());
    control.Enabled() ? w->activate() : w->deactivate();
    control.Visible() ? w->show() : w->hide();
    peer->Sync(control, *w);
    w->redraw();
}

}  // namespace lumaris::platform::fltk
