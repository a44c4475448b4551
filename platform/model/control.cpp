#include "platform/model/control.h"

#include <algorithm>

#include "platform/seams/backend.h"
#include "platform/model/form.h"

TControl::TControl(TComponent* owner) : TComponent(owner) {}

TControl::~TControl() {
    SetParent(nullptr);
    for (TControl* child : children_) child->parent_ = nullptr;
}

void TControl::SetBounds(int left, int top, int width, int height) {
    if (left == left_ && top == top_ && width == width_ && height == height_) return;
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    Changed();
}

void TControl::SetVisible(bool v) {
    if (v == visible_) return;
    visible_ = v;
    Changed();
}

void TControl::SetEnabled(bool v) {
    if (v == enabled_) return;
    enabled_ = v;
    Changed();
}

void TControl::SetCaption(const std::string& v) {
    if (v == caption_) return;
    caption_ = v;
    Changed();
}

void TControl::SetParent(TControl* parent) {
    if (parent == parent_) return;
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
}

TControl* TControl::ControlAt(int x, int y, int& localX, int& localY) {
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
        TControl* child = *it;
        if (!child->Visible()) continue;
        int cx = x - child->Left(), cy = y - child->Top();
        if (cx >= 0 && cy >= 0 && cx < child->Width() && cy < child->Height())
            return child->ControlAt(cx, cy, localX, localY);
    }
    localX = x;
    localY = y;
    return this;
}

void TControl::Changed() { lumaris::platform::CurrentWidgetSet().ControlChanged(*this); }

void TControl::Accelerate(TForm& form) {
    form.SetActiveControl(this);
    Press();
}
