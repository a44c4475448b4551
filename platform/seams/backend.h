// A widget set and the program around it. The object model keeps all state;
// a backend mirrors it natively and feeds events back. A backend plays four
// roles (event loop, presenter, widget set, desktop); a program's root
// installs each role, and its services, before start-up, and the object
// model asks for the role it needs alone. One object may play several roles.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/raster/bitmap.h"
#include "platform/seams/present_target.h"
#include "platform/seams/services.h"
#include "platform/base/types.h"

class TControl;
class TForm;
class TImage;

namespace lumaris::platform {

class RegistryStorage;

// The event loop: runs events and due timers, with hooks around the timers.
class EventLoop {
public:
    virtual ~EventLoop() = default;
    // Processes events and due timers until Application is terminated.
    virtual void RunMessageLoop();
    // Processes events until the form's modal loop has ended.
    virtual void RunModalLoop(TForm& form);
    // Makes a waiting loop look at its state again (terminate, new timers).
    virtual void WakeUp() {}

protected:
    // The loop every backend runs: the events there are, then the timers due
    // now, then a wait for the next event or the earliest timer that cannot
    // wait; until `done` says so or no event can come any more.
    void RunLoop(const std::function<bool()>& done);
    // Handles the events already there, without waiting.
    virtual void HandlePendingEvents(const std::function<bool()>& /*done*/) {}
    // Around the timers of one turn (a picture the display still reads must
    // not be drawn into; drawing requests go out after).
    virtual void BeforeTimers() {}
    virtual void AfterTimers() {}
    // False while frames must wait (the display asks for none): no timer
    // fires and the wait has no deadline; owed ticks come when it may again.
    virtual bool TimersMayFire() { return true; }
    // Waits up to `timeoutMs` (nullopt: without limit) for an event or a
    // wake-up and handles what came. False when nothing can come any more.
    virtual bool WaitForEvents(std::optional<std::uint64_t> timeoutMs) = 0;
};

// The presenter: pictures' memory and their showing.
class Presenter {
public:
    virtual ~Presenter() = default;
    // The picture changed (drawn on its canvas, or loaded): shown whole.
    virtual void ImageChanged(TImage&) {}
    // A picture's present target, for a picture the backend shows from its
    // own memory by itself (the picture then hands its changed parts to it);
    // nullptr: its pixels lie on the heap and a change shows it whole.
    virtual std::unique_ptr<PresentTarget> MakePresentTarget(TImage&, int /*width*/, int /*height*/) { return nullptr; }
};

// The widget set: forms and controls mirrored natively.
class WidgetSet {
public:
    virtual ~WidgetSet() = default;
    virtual void FormShown(TForm&) = 0;
    virtual void FormHidden(TForm&) = 0;
    virtual void ControlChanged(TControl&) = 0;
    virtual void ControlDestroyed(TControl&) = 0;
    // A message the form did not handle: the system's default answer (none
    // where the system has no default handling).
    virtual void DefaultHandler(TForm&, TMessage& message) { message.Result = 0; }
};

// No widgets: a program that draws only the saver's pictures (the front
// ends) mirrors no form or control; it may still watch forms come and go.
class NoWidgets : public WidgetSet {
public:
    void FormShown(TForm&) override {}
    void FormHidden(TForm&) override {}
    void ControlChanged(TControl&) override {}
    void ControlDestroyed(TControl&) override {}
};

// The desktop: the screen, windows of other programs, the pointer, message boxes.
class Desktop {
public:
    virtual ~Desktop() = default;
    virtual int ScreenWidth() = 0;
    virtual int ScreenHeight() = 0;
    virtual bool WindowOfClassExists(const std::string& className) = 0;
    virtual void SetCursorVisible(bool visible) = 0;
    virtual int MessageBox(const std::string& text, const std::string& caption, UINT flags) = 0;
};

// What a program's root hands to start-up: each role of its backend and its
// services; `registry`, where given, stands in for the services' store.
struct Target {
    EventLoop& loop;
    Presenter& presenter;
    WidgetSet& widgets;
    Desktop& desktop;
    Services& services;
    RegistryStorage* registry = nullptr;
};

// The target of a backend that plays all four roles itself.
template <class AllRoles>
Target TargetOf(AllRoles& backend, Services& services) {
    return Target{backend, backend, backend, backend, services};
}

// Installs a target (not owned) for its own lifetime and then restores the one
// installed before. Using the layer without one is a programming error: it is
// reported and the process aborts; nothing falls back silently.
class TargetScope {
public:
    explicit TargetScope(const Target& target);
    ~TargetScope();
    TargetScope(const TargetScope&) = delete;
    TargetScope& operator=(const TargetScope&) = delete;

private:
    EventLoop* previousLoop_;
    Presenter* previousPresenter_;
    WidgetSet* previousWidgets_;
    Desktop* previousDesktop_;
    Services* previousServices_;
    RegistryStorage* previousRegistry_;
    int previousCursorCount_;
};

// The installed roles, which the object model asks for.
EventLoop& CurrentEventLoop();
Presenter& CurrentPresenter();
WidgetSet& CurrentWidgetSet();
Desktop& CurrentDesktop();
Services& CurrentServices();
// The ShowCursor display count of the program on the installed target (0
// when it is installed): the cursor shows while it is 0 or more.
int& CursorCount();
// The store of HKEY_CURRENT_USER: the target's stand-in or the services' own.
RegistryStorage* CurrentRegistry();

}  // namespace lumaris::platform
