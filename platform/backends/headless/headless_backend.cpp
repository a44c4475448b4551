#include "platform/backends/headless/headless_backend.h"

#include <algorithm>

#include "platform/application.h"
#include "platform/form.h"
#include "platform/picture_damage.h"
#include "platform/timer.h"

namespace lumaris::platform::headless {

void HeadlessBackend::Advance(std::uint64_t ms) {
    const std::uint64_t target = now_ + ms;
    while (true) {
        auto due = TimerSchedule::NextDue();
        if (!due || *due > target) break;
        if (*due > now_) now_ = *due;
        TimerSchedule::FireOneDue(now_);
    }
    now_ = target;
    TimerSchedule::CatchUp(now_);
}

bool HeadlessBackend::WaitForEvents(std::optional<std::uint64_t>) {
    if (script_.empty()) return false;
    auto step = std::move(script_.front());
    script_.pop_front();
    Application.Guard(step);
    return true;
}

void HeadlessBackend::RunModalLoop(TForm& form) {
    Backend::RunModalLoop(form);
    // Nobody left to answer the box: it is closed as by its close box.
    if (form.ModalResult == mrNone) form.ModalResult = mrCancel;
}

int HeadlessBackend::MessageBox(const std::string& text, const std::string& caption, UINT flags) {
    messageBoxes.push_back({text, caption, flags});
    return IDOK;
}

bool HeadlessBackend::WindowOfClassExists(const std::string& className) {
    if (foreignWindowClasses.count(className)) return true;
    return std::any_of(shownForms.begin(), shownForms.end(),
                       [&](TForm* f) { return className == f->ClassName(); });
}

void HeadlessBackend::FormShown(TForm& form) {
    if (std::find(shownForms.begin(), shownForms.end(), &form) == shownForms.end()) shownForms.push_back(&form);
}

void HeadlessBackend::FormHidden(TForm& form) {
    shownForms.erase(std::remove(shownForms.begin(), shownForms.end(), &form), shownForms.end());
}

void HeadlessBackend::ControlDestroyed(TControl& control) {
    if (auto* form = dynamic_cast<TForm*>(&control)) FormHidden(*form);
}

void HeadlessBackend::ImagePartsChanged(TImage&, TileDamage& parts) {
    const auto& rects = parts.Rectangles();
    shownParts.reserve(rects.capacity());  // once: steady frames allocate nothing
    shownParts.assign(rects.begin(), rects.end());
}

}  // namespace lumaris::platform::headless
