// A widget set and the program around it. The object model keeps all state;
// a backend mirrors it natively and feeds events back. A program's root
// installs one backend and its services before start-up.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/bitmap.h"
#include "platform/services.h"
#include "platform/types.h"

class TControl;
class TForm;
class TImage;

namespace lumaris::platform {

class Backend {
public:
    virtual ~Backend() = default;

    virtual int ScreenWidth() = 0;
    virtual int ScreenHeight() = 0;

    // Processes events and due timers until Application is terminated.
    virtual void RunMessageLoop() = 0;
    // Processes events until the form's modal loop has ended.
    virtual void RunModalLoop(TForm& form) = 0;
    // Makes a waiting loop look at its state again (terminate, new timers).
    virtual void WakeUp() {}

    virtual void FormShown(TForm&) {}
    virtual void FormHidden(TForm&) {}
    virtual void ControlChanged(TControl&) {}
    virtual void ControlDestroyed(TControl&) {}
    virtual void ImageChanged(TImage&) {}
    // A message the form did not handle: the system's default answer.
    virtual void DefaultHandler(TForm&, TMessage& message) { message.Result = 0; }
    // Memory for a picture's pixels that the backend can show without a copy,
    // or nullptr for the heap.
    virtual std::unique_ptr<PixelMemory> MakePixelMemory(TImage&, int /*width*/, int /*height*/) { return nullptr; }
};

// What a program's root hands to start-up: its widget set and its services.
struct Target {
    Backend& backend;
    Services& services;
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
};

Backend& CurrentBackend();
Services& CurrentServices();

}  // namespace lumaris::platform
