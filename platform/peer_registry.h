// A backend's native counterparts of the controls, one peer per control class
// of the object model, found by the control's class name (as a widget set
// registers one class of its own for each component class).
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/control.h"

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

}  // namespace lumaris::platform
