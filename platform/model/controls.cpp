#include "platform/model/controls.h"

#include <algorithm>

#include "platform/model/form.h"

TButton::TButton(TComponent* owner) : TControl(owner) { TabStop = true; }

void TButton::Click() {
    if (ModalResult != 0) {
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
            if (TRadioButton* radio = sibling->AsRadioButton(); radio && radio != this) radio->SetChecked(false);
    Changed();
}

void TRadioButton::Click() {
    SetChecked(true);
    if (OnClick) OnClick(this);
}

bool TRadioButton::StepKey(TForm& form, bool back, bool) {
    if (!Parent()) return false;
    std::vector<TRadioButton*> group;
    for (TControl* c : Parent()->Controls())
        if (TRadioButton* r = c->AsRadioButton(); r && r->Enabled() && r->Visible()) group.push_back(r);
    std::stable_sort(group.begin(), group.end(),
                     [](TRadioButton* a, TRadioButton* b) { return a->TabOrder < b->TabOrder; });
    const auto it = std::find(group.begin(), group.end(), this);
    if (it == group.end()) return false;
    const std::size_t i = std::size_t(it - group.begin());
    TRadioButton* next = group[(i + (back ? group.size() - 1 : 1)) % group.size()];
    form.SetActiveControl(next);
    next->Click();
    return true;
}

TScrollBar::TScrollBar(TComponent* owner) : TControl(owner) { TabStop = true; }

void TScrollBar::SetRange(int min, int max) {
    min_ = min;
    max_ = std::max(min, max);
    position_ = std::clamp(position_, min_, max_);
    Changed();
}

void TScrollBar::SetPosition(int position) {
    position = std::clamp(position, min_, max_);
    if (position == position_) return;
    position_ = position;
    Changed();
}

bool TScrollBar::StepKey(TForm&, bool back, bool page) {
    const int step = page ? LargeChange : SmallChange;
    SetPosition(Position() + (back ? -step : step));
    return true;
}

TComboBox::TComboBox(TComponent* owner) : TControl(owner) { TabStop = true; }

void TComboBox::SetItemIndex(int index) {
    if (index < 0 || index >= int(Items.size())) index = -1;
    if (index == itemIndex_) return;
    itemIndex_ = index;
    Changed();
}

std::string TComboBox::Text() const { return itemIndex_ < 0 ? std::string() : Items[std::size_t(itemIndex_)]; }

bool TComboBox::StepKey(TForm&, bool back, bool) {
    const int next = ItemIndex() + (back ? -1 : 1);
    if (next >= 0 && next < int(Items.size())) SetItemIndex(next);
    return true;
}

void TLabel::Accelerate(TForm& form) {
    if (!FocusControl) return TControl::Accelerate(form);
    form.SetActiveControl(FocusControl);
}

TMemo::TMemo(TComponent* owner) : TControl(owner) { TabStop = true; }
