#include "platform/controls.h"

#include <algorithm>

#include "platform/form.h"

TButton::TButton(TComponent* owner) : TControl(owner) { TabStop = true; }

void TButton::Click() {
    if (ModalResult != 0) {
        // The nearest form up the parent chain takes the result; a button with 0 leaves the form's
        // result as it is.
        for (TControl* c = Parent(); c; c = c->Parent())
            if (auto* form = dynamic_cast<TForm*>(c)) {
                form->ModalResult = ModalResult;
                break;
            }
    }
    if (OnClick) OnClick(this);
}

TCheckBox::TCheckBox(TComponent* owner) : TControl(owner) { TabStop = true; }

void TCheckBox::SetChecked(bool checked) {
    if (checked == checked_) return;
    checked_ = checked;
    Changed();
}

void TCheckBox::Click() {
    SetChecked(!checked_);
    if (OnClick) OnClick(this);
}

TRadioButton::TRadioButton(TComponent* owner) : TControl(owner) {}

void TRadioButton::SetChecked(bool checked) {
    if (checked == checked_) return;
    checked_ = checked;
    TabStop = checked;
    if (checked && Parent())
        for (TControl* sibling : Parent()->Controls())
            if (auto* radio = dynamic_cast<TRadioButton*>(sibling); radio && radio != this) radio->SetChecked(false);
    Changed();
}

void TRadioButton::Click() {
    SetChecked(true);
    if (OnClick) OnClick(this);
}

TScrollBar::TScrollBar(TComponent* owner) : TControl(owner) { TabStop = true; }

void TScrollBar::SetRange(int min, int max) {
    min_ = min;
    // std::clamp needs min <= max, so SetRange(5, 2) becomes the range 5 to 5.
    max_ = std::max(min, max);
    position_ = std::clamp(position_, min_, max_);
    Changed();
}

void TScrollBar::SetPosition(int position) {
    // Clamped before the comparison, so a step past the end changes nothing and reports nothing.
    position = std::clamp(position, min_, max_);
    if (position == position_) return;
    position_ = position;
    Changed();
}

TComboBox::TComboBox(TComponent* owner) : TControl(owner) { TabStop = true; }

void TComboBox::SetItemIndex(int index) {
    if (index < 0 || index >= int(Items.size())) index = -1;
    if (index == itemIndex_) return;
    itemIndex_ = index;
    Changed();
}

std::string TComboBox::Text() const { return itemIndex_ < 0 ? std::string() : Items[std::size_t(itemIndex_)]; }

TMemo::TMemo(TComponent* owner) : TControl(owner) { TabStop = true; }
