// A complete platform without a display or an OS: settable screen, a virtual
// clock that fires timers when advanced, scripted input, an in-memory
// registry, a wall clock the program's root sets (a fixed instant unless it
// does), and message boxes recorded instead of shown.
#pragma once

#include <deque>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/seams/backend.h"
#include "platform/seams/registry_storage.h"

namespace lumaris::platform::headless {

struct RecordedMessageBox {
    std::string text;
    std::string caption;
    UINT flags = 0;
};

class HeadlessBackend : public EventLoop, public Presenter, public NoWidgets, public Desktop, public Services {
public:
    // The backend and its services, for Install and start-up.
    Target AsTarget() { return TargetOf(*this, *this); }

    int screenWidth = 1024;
    int screenHeight = 768;

    int ScreenWidth() override { return screenWidth; }
    int ScreenHeight() override { return screenHeight; }
    std::uint64_t MonotonicMs() override { return now_; }

    // Moves the virtual clock forward, firing every timer that falls due, in
    // due-time order.
    void Advance(std::uint64_t ms);

    // Steps run one after another by the message loops; a loop returns when
    // the application terminates (or its modal form closes) or no step is left.
    void Post(std::function<void()> step) { script_.push_back(std::move(step)); }
    void PostAdvance(std::uint64_t ms) {
        Post([this, ms] { Advance(ms); });
    }

    void RunModalLoop(TForm& form) override;

    SYSTEMTIME LocalTime() override { return localTime(); }
    SYSTEMTIME UtcTime() override { return utcTime(); }
    RegistryStorage* Registry() override { return registry; }
    int MessageBox(const std::string& text, const std::string& caption, UINT flags) override;
    bool WindowOfClassExists(const std::string& className) override;
    bool ClaimName(const std::string& name) override { return !foreignClaims.count(name); }
    void SetCursorVisible(bool visible) override { cursorVisible = visible; }
    bool SetIdlePriority() override {
        idlePriority = true;
        return true;
    }
    void FormShown(TForm& form) override;
    void FormHidden(TForm& form) override;
    void ControlDestroyed(TControl& control) override;
    // A visible picture on a form is shown as a display would: its changed
    // parts are recorded in shownParts.
    std::unique_ptr<PresentTarget> MakePresentTarget(TImage& image, int width, int height) override;

    // The wall clock the system sees.
    static constexpr SYSTEMTIME kFixedInstant{2026, 1, 0, 4, 12, 0, 0, 0};
    std::function<SYSTEMTIME()> localTime = [] { return kFixedInstant; };
    std::function<SYSTEMTIME()> utcTime = [] { return kFixedInstant; };
    MemoryRegistryStorage memoryRegistry;
    RegistryStorage* registry = &memoryRegistry;
    std::vector<RecordedMessageBox> messageBoxes;
    std::set<std::string> foreignWindowClasses;  // windows of other processes
    std::set<std::string> foreignClaims;         // names other processes hold
    bool cursorVisible = true;
    bool idlePriority = false;
    std::vector<TForm*> shownForms;  // visible forms, in showing order
    std::vector<TRect> shownParts;   // the rectangles last shown of a picture drawn in parts
    // The memory of a shown picture's pixels, as a display would give it
    // (unset, or nullptr: the heap).
    std::function<std::unique_ptr<PixelMemory>(TImage&, int, int)> pixelMemory;

protected:
    // The next scripted step stands for the next event; none left, none can come.
    bool WaitForEvents(std::optional<std::uint64_t> timeoutMs) override;

private:
    class Picture;

    std::uint64_t now_ = 0;
    std::deque<std::function<void()>> script_;
};

}  // namespace lumaris::platform::headless
