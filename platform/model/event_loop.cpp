// The loop every backend's event loop runs: the object model's timers and
// the application's or a modal form's end decide it.
#include <functional>
#include <optional>

#include "platform/model/application.h"
#include "platform/model/timer.h"
#include "platform/seams/backend.h"

namespace lumaris::platform {

void EventLoop::RunMessageLoop() {
    RunLoop([] { return Application.Terminated(); });
}

void EventLoop::RunModalLoop(TForm& form) {
    RunLoop([&form] { return form.ModalResult != mrNone || Application.Terminated(); });
}

void EventLoop::RunLoop(const std::function<bool()>& done) {
    while (!done()) {
        HandlePendingEvents(done);
        if (done()) break;
        if (TimersMayFire()) {
            BeforeTimers();
            const std::uint64_t now = CurrentServices().MonotonicMs();
            while (!done() && TimersMayFire() && TimerSchedule::FireOneDue(now)) {
            }
            AfterTimers();
        }
        if (done()) break;
        // Coalesced timers never wake the program themselves.
        std::optional<std::uint64_t> timeout;
        if (auto due = TimerSchedule::NextDue(); due && TimersMayFire()) {
            const std::uint64_t t = CurrentServices().MonotonicMs();
            timeout = *due > t ? *due - t : 0;
        }
        if (!WaitForEvents(timeout)) break;
    }
}

}  // namespace lumaris::platform
