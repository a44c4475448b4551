// A widget set and the program around it. The object model keeps all state;
// a backend mirrors it natively and feeds events back. A program's root
// installs one backend and its services before start-up; the object model
// reaches the backend through the role it needs (event loop, presenter,
// widget set, desktop).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/bitmap.h"
#include "platform/present_target.h"
#include "platform/services.h"
#include "platform/types.h"

class TControl;
class TForm;
class TImage;

namespace lumaris::platform {

class RegistryStorage;
class TileDamage;

// A backend plays four roles; the object model asks each for its role alone.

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

// The presenter: the memory of pictures' pixels and their showing.
class Presenter {
public:
    virtual ~Presenter() = default;
    virtual void ImageChanged(TImage&) {}
    // Only these parts of the picture changed; a backend that cannot show
    // parts shows it whole.
    virtual void ImagePartsChanged(TImage& image, TileDamage&) { ImageChanged(image); }
    // Memory for a picture's pixels that the backend can show without a copy,
    // or nullptr for the heap.
    virtual std::unique_ptr<PixelMemory> MakePixelMemory(TImage&, int /*width*/, int /*height*/) { return nullptr; }
    // A picture's present target, for a picture the backend shows from its
    // own memory by itself (the picture then hands its changed parts to it);
    // nullptr: MakePixelMemory and ImagePartsChanged serve the picture.
    virtual std::unique_ptr<PresentTarget> MakePresentTarget(TImage&, int /*width*/, int /*height*/) { return nullptr; }
};

// The widget set: forms and controls mirrored natively. A program without
// widgets of its own (the front ends) keeps these defaults.
class WidgetSet {
public:
    virtual ~WidgetSet() = default;
    virtual void FormShown(TForm&) {}
    virtual void FormHidden(TForm&) {}
    virtual void ControlChanged(TControl&) {}
    virtual void ControlDestroyed(TControl&) {}
    // A message the form did not handle: the system's default answer.
    virtual void DefaultHandler(TForm&, TMessage& message) { message.Result = 0; }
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

class Backend : public EventLoop, public Presenter, public WidgetSet, public Desktop {};

// What a program's root hands to start-up: its widget set and its services;
// `registry`, where given, stands in for the services' store.
struct Target {
    Backend& backend;
    Services& services;
    RegistryStorage* registry = nullptr;
};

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
    Backend* previousBackend_;
    Services* previousServices_;
    RegistryStorage* previousRegistry_;
    int previousCursorCount_;
};

// The installed backend's roles, which the object model asks for.
EventLoop& CurrentEventLoop();
Presenter& CurrentPresenter();
WidgetSet& CurrentWidgetSet();
Desktop& CurrentDesktop();
// The installed backend whole, for a backend's own callbacks (a window
// procedure finding its backend).
Backend& CurrentBackend();
Services& CurrentServices();
// The ShowCursor display count of the program on the installed target (0
// when it is installed): the cursor shows while it is 0 or more.
int& CursorCount();
// The store of HKEY_CURRENT_USER: the target's stand-in or the services' own.
RegistryStorage* CurrentRegistry();

}  // namespace lumaris::platform
