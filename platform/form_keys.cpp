// Focus and the dialog keys of a form, shared by every backend.
#include <algorithm>
#include <cctype>

#include "platform/controls.h"
#include "platform/form.h"

namespace {

// A container that is no tab stop is searched for stops inside; a control that is one is taken
// itself and its children are not visited. A hidden or disabled container drops out with
// everything in it.
void CollectTabStops(const TControl& container, std::vector<TControl*>& out) {
    // Sorted as a copy, so the container keeps its own order; equal TabOrder values stay in that
    // order.
    std::vector<TControl*> children = container.Controls();
    std::stable_sort(children.begin(), children.end(),
                     [](TControl* a, TControl* b) { return a->TabOrder < b->TabOrder; });
    for (TControl* child : children) {
        if (!child->Visible() || !child->Enabled()) continue;
        if (!child->Controls().empty() && !child->TabStop)
            CollectTabStops(*child, out);
        else if (child->TabStop)
            out.push_back(child);
    }
}

// Depth-first over the components the form owns, in creation order.
template <class F>
TControl* FirstOwned(const TComponent& owner, F&& match) {
    for (TComponent* c : owner.Components()) {
        auto* control = dynamic_cast<TControl*>(c);
        if (control && control->Visible() && control->Enabled() && match(control)) return control;
    }
    return nullptr;
}

// The first button with the given flag set (Default or Cancel).
TControl* FirstButton(const TComponent& owner, bool TButton::*flag) {
    return FirstOwned(owner, [flag](TControl* c) {
        auto* b = dynamic_cast<TButton*>(c);
        return b && b->*flag;
    });
}

// Finds the character after the first single '&', in upper case, or 0 without one. A doubled '&'
// is skipped as a pair: "A && &b" gives 'B'. An '&' at the very end marks nothing.
char Accelerator(const std::string& caption) {
    for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != '&') continue;
        if (caption[i + 1] == '&') {
            ++i;
            continue;
        }
        return char(std::toupper(static_cast<unsigned char>(caption[i + 1])));
    }
    return 0;
}

bool Press(TControl* control) {
    if (auto* b = dynamic_cast<TButton*>(control)) return b->Click(), true;
    if (auto* c = dynamic_cast<TCheckBox*>(control)) return c->Click(), true;
    if (auto* r = dynamic_cast<TRadioButton*>(control)) return r->Click(), true;
    return false;
}

}  // namespace

void TForm::SetActiveControl(TControl* control) {
    if (control == activeControl_) return;
    activeControl_ = control;
    Changed();
}

std::vector<TControl*> TForm::TabStops() const {
    std::vector<TControl*> out;
    CollectTabStops(*this, out);
    return out;
}

void TForm::SelectNext(bool forward) {
    const auto stops = TabStops();
    if (stops.empty()) return;
    auto it = std::find(stops.begin(), stops.end(), activeControl_);
    // With no focus among the stops, the start is chosen so that the step lands on an end: of
    // three stops, forward goes from 2 to 0 and back from 0 to 2.
    std::size_t i = it == stops.end() ? (forward ? stops.size() - 1 : 0) : std::size_t(it - stops.begin());
    i = forward ? (i + 1) % stops.size() : (i + stops.size() - 1) % stops.size();
    SetActiveControl(stops[i]);
}

bool TForm::DialogKey(WORD key, TShiftState shift) {
    TControl* focus = activeControl_;
    switch (key) {
        case VK_TAB:
            SelectNext(!(shift & ssShift));
            return true;
        case VK_RETURN: {
            if (dynamic_cast<TButton*>(focus)) return Press(focus);
            TControl* def = FirstButton(*this, &TButton::Default);
            return def && Press(def);
        }
        case VK_ESCAPE: {
            TControl* cancel = FirstButton(*this, &TButton::Cancel);
            return cancel && Press(cancel);
        }
        case VK_SPACE:
            return Press(focus);
        case VK_LEFT:
        case VK_RIGHT:
        case VK_UP:
        case VK_DOWN:
        case VK_PRIOR:
        case VK_NEXT: {
            const bool back = key == VK_LEFT || key == VK_UP || key == VK_PRIOR;
            if (auto* bar = dynamic_cast<TScrollBar*>(focus)) {
                const int step = (key == VK_PRIOR || key == VK_NEXT) ? bar->LargeChange : bar->SmallChange;
                bar->SetPosition(bar->Position() + (back ? -step : step));
                return true;
            }
            if (auto* combo = dynamic_cast<TComboBox*>(focus)) {
                const int next = combo->ItemIndex() + (back ? -1 : 1);
                if (next >= 0 && next < int(combo->Items.size())) combo->SetItemIndex(next);
                return true;
            }
            if (auto* radio = dynamic_cast<TRadioButton*>(focus); radio && radio->Parent()) {
                std::vector<TRadioButton*> group;
                for (TControl* c : radio->Parent()->Controls())
                    if (auto* r = dynamic_cast<TRadioButton*>(c); r && r->Enabled() && r->Visible()) group.push_back(r);
                std::stable_sort(group.begin(), group.end(),
                                 [](TRadioButton* a, TRadioButton* b) { return a->TabOrder < b->TabOrder; });
                auto it = std::find(group.begin(), group.end(), radio);
                const std::size_t i = std::size_t(it - group.begin());
                TRadioButton* next = group[(i + (back ? group.size() - 1 : 1)) % group.size()];
                SetActiveControl(next);
                next->Click();
                return true;
            }
            return false;
        }
        default:
            break;
    }
    if ((shift & ssAlt) && key >= 'A' && key <= 'Z') {
        TControl* target = FirstOwned(*this, [key](TControl* c) { return Accelerator(c->Caption()) == char(key); });
        if (auto* label = dynamic_cast<TLabel*>(target); label && label->FocusControl) {
            SetActiveControl(label->FocusControl);
            return true;
        }
        if (target) {
            SetActiveControl(target);
            Press(target);
            return true;
        }
    }
    return false;
}
