#include "platform/model/component.h"

#include <algorithm>

TComponent::TComponent(TComponent* owner) : owner_(owner) {
    if (owner_) owner_->owned_.push_back(this);
}

TComponent::~TComponent() {
    FreeOwned();
    if (owner_) owner_->Remove(this);
}

void TComponent::BeforeDestruction() {}

void TComponent::Remove(TComponent* child) {
    owned_.erase(std::remove(owned_.begin(), owned_.end(), child), owned_.end());
}

void TComponent::FreeOwned() {
    while (!owned_.empty()) FreeComponent(owned_.back());
}

void FreeComponent(TComponent* component) {
    if (!component) return;
    component->BeforeDestruction();
    component->FreeOwned();
    delete component;
}
