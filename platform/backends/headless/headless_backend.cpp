#include "platform/backends/headless/headless_backend.h"

#include <algorithm>
#include <memory>

#include "platform/model/application.h"
#include "platform/model/form.h"
#include "platform/model/image.h"
#include "platform/model/timer.h"

namespace lumaris::platform::headless {

// A shown picture: its pixels in the memory the backend's hook gives, else on
// the heap; its changed parts recorded, as a display would be sent them.
class HeadlessBackend::Picture : public PresentTarget {
public:
    Picture(const TImage& picture, HeadlessBackend& backend, std::unique_ptr<PixelMemory> memory, int width, int height)
        : PresentTarget(picture), backend_(backend), memory_(std::move(memory)) {
        // The bitmap clears what it is given.
        if (!memory_) heap_.reset(new std::uint32_t[std::size_t(width) * std::size_t(height)]);
    }
    std::uint32_t* Data() override { return memory_ ? memory_->Data() : heap_.get(); }
    int NextFrameBuffer() override { return memory_ ? memory_->NextFrameBuffer() : 1; }
    // The parts as an X display is sent them, for the benchmark's figures.
    PartShape ShapeOfParts() const override { return kRowsOfTiles; }
    // The whole picture is recorded as no parts.
    void Present(const std::vector<TRect>* parts) override {
        if (!parts) return;
        auto& shown = backend_.shownParts;
        shown.reserve(parts->capacity());  // once: steady frames allocate nothing
        shown.assign(parts->begin(), parts->end());
    }

private:
    HeadlessBackend& backend_;
    std::unique_ptr<PixelMemory> memory_;
    std::unique_ptr<std::uint32_t[]> heap_;
};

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
    EventLoop::RunModalLoop(form);
    // Nobody left to answer the box: it is closed as by its close box.
    if (form.ModalResult == mrNone) form.ModalResult = mrCancel;
}

int HeadlessBackend::MessageBox(const std::string& text, const std::string& caption, UINT flags) {
    messageBoxes.push_back({text, caption, flags});
    return IDOK;
}

bool HeadlessBackend::WindowOfClassExists(const std::string& className) {
    if (foreignWindowClasses.count(className)) return true;
    return std::any_of(shownForms.begin(), shownForms.end(), [&](TForm* f) { return className == f->ClassName(); });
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

std::unique_ptr<PresentTarget> HeadlessBackend::MakePresentTarget(TImage& image, int width, int height) {
    if (!image.Visible() || !image.OnForm()) return nullptr;
    return std::make_unique<Picture>(image, *this, pixelMemory ? pixelMemory(image, width, height) : nullptr, width,
                                     height);
}

}  // namespace lumaris::platform::headless
