// What a backend (headless, desktop) provides to the object model. The object
// model keeps all state; a backend mirrors it natively and feeds events back.
#pragma once

#include <cstdint>
#include <string>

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

    // Milliseconds of a monotonic clock; timers are scheduled on it.
    virtual std::uint64_t NowMs() = 0;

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

    virtual int MessageBox(const std::string& text, const std::string& caption, UINT flags) = 0;
    virtual bool WindowOfClassExists(const std::string& className) = 0;
    virtual void SetCursorVisible(bool visible) = 0;

    // The ShowCursor display count: the cursor shows while it is 0 or more.
    int cursorCount = 0;
    virtual bool SetIdlePriority() = 0;
};

Backend& CurrentBackend();
// Installs a backend (not owned); nullptr restores the built-in headless one.
void SetBackend(Backend* backend);

}  // namespace lumaris::platform
