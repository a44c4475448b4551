// Focus and the dialog keys of a form, shared by every backend.
#include <algorithm>
#include <cctype>

#include "platform/model/form.h"

namespace {

void CollectTabStops(const TControl& container, std::vector<TControl*>& out) {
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
        TControl* control = c->AsControl();
        if (control && control->Visible() && control->Enabled() && match(*control)) return control;
    }
    return nullptr;
}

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
    std::size_t i = it == stops.end() ? (forward ? stops.size() - 1 : 0) : std::size_t(it - stops.begin());
    i = forward ? (i + 1) % stops.size() : (i + stops.size() - 1) % stops.size();
    SetActiveControl(stops[i]);
}

bool TForm::DialogKey(WORD key, TShiftState shift) {
    TControl* focus = activeControl_;
    switch (key) {
        case VK_TAB: SelectNext(!(shift & ssShift)); return true;
        case VK_RETURN: {
            if (focus && focus->TakesEnter()) return focus->Press();
            TControl* def = FirstOwned(*this, [](TControl& c) { return c.IsDefaultButton(); });
            return def && def->Press();
        }
        case VK_ESCAPE: {
            TControl* cancel = FirstOwned(*this, [](TControl& c) { return c.IsCancelButton(); });
            return cancel && cancel->Press();
        }
        case VK_SPACE: return focus && focus->Press();
        case VK_LEFT:
        case VK_RIGHT:
        case VK_UP:
        case VK_DOWN:
        case VK_PRIOR:
        case VK_NEXT:
            return focus && focus->StepKey(*this, key == VK_LEFT || key == VK_UP || key == VK_PRIOR,
                                           key == VK_PRIOR || key == VK_NEXT);
        default: break;
    }
    if ((shift & ssAlt) && key >= 'A' && key <= 'Z') {
        if (TControl* target =
                FirstOwned(*this, [key](TControl& c) { return Accelerator(c.Caption()) == char(key); })) {
            target->Accelerate(*this);
            return true;
        }
    }
    return false;
}
