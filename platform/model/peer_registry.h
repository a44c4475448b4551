// A backend's native counterparts of the controls, one peer per control class
// of the object model, found by the control's class name (as a widget set
// registers one class of its own for each component class).
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/model/control.h"

namespace lumaris::platform {

template <class Peer>
class PeerRegistry {
public:
    template <class ClassPeer>
    void Add(const char* className) {
        peers_[className] = std::make_unique<ClassPeer>();
    }
    // The peer of the control's class, or nullptr for a class without one.
    Peer* For(const TControl& control) const {
        const auto it = peers_.find(control.ClassName());
        return it == peers_.end() ? nullptr : it->second.get();
    }

private:
    std::map<std::string, std::unique_ptr<Peer>> peers_;
};

// The peers of every control class of the object model: a backend names its
// peer type for each class, in this order.
template <class Peer, class Label, class Button, class CheckBox, class RadioButton, class ScrollBar, class ComboBox,
          class Memo, class Image, class GroupBox, class Panel>
PeerRegistry<Peer> ControlPeers() {
    PeerRegistry<Peer> r;
    r.template Add<Label>("TLabel");
    r.template Add<Button>("TButton");
    r.template Add<CheckBox>("TCheckBox");
    r.template Add<RadioButton>("TRadioButton");
    r.template Add<ScrollBar>("TScrollBar");
    r.template Add<ComboBox>("TComboBox");
    r.template Add<Memo>("TMemo");
    r.template Add<Image>("TImage");
    r.template Add<GroupBox>("TGroupBox");
    r.template Add<Panel>("TPanel");
    return r;
}

}  // namespace lumaris::platform
