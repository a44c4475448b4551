#include "platform/backend.h"

#include <cstdio>
#include <cstdlib>

#include "platform/application.h"
#include "platform/timer.h"

namespace lumaris::platform {
namespace {

Backend* g_backend = nullptr;
Services* g_services = nullptr;
RegistryStorage* g_registry = nullptr;
int g_cursorCount = 0;

[[noreturn]] void NoTarget() {
    std::fputs("lumaris: no backend installed\n", stderr);
    std::abort();
}

}  // namespace

void EventLoop::RunMessageLoop() {
    RunLoop([] { return Application.Terminated(); });
}

void EventLoop::RunModalLoop(TForm& form) {
    // Termination ends a modal loop too; otherwise the loop beneath it could not return.
    RunLoop([&form] { return form.ModalResult != mrNone || Application.Terminated(); });
}

void EventLoop::RunLoop(const std::function<bool()>& done) {
    while (!done()) {
        HandlePendingEvents(done);
        if (done()) break;
        if (TimersMayFire()) {
            BeforeTimers();
            // One reading serves the whole batch, so a timer that falls due while handlers run
            // waits for the next turn and events get handled in between.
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
            // Both times are unsigned, so an overdue timer must give 0 rather than a wrapped
            // difference: due at 1040 with t at 1000 waits 40 ms, due at 990 does not wait.
            timeout = *due > t ? *due - t : 0;
        }
        if (!WaitForEvents(timeout)) break;
    }
}

TargetScope::TargetScope(const Target& target)
    : previousBackend_(g_backend),
      previousServices_(g_services),
      previousRegistry_(g_registry),
      previousCursorCount_(g_cursorCount) {
    g_backend = &target.backend;
    g_services = &target.services;
    g_registry = target.registry;
    g_cursorCount = 0;
}

TargetScope::~TargetScope() {
    g_backend = previousBackend_;
    g_services = previousServices_;
    g_registry = previousRegistry_;
    g_cursorCount = previousCursorCount_;
}

Backend& CurrentBackend() {
    if (!g_backend) NoTarget();
    return *g_backend;
}

EventLoop& CurrentEventLoop() { return CurrentBackend(); }
Presenter& CurrentPresenter() { return CurrentBackend(); }
WidgetSet& CurrentWidgetSet() { return CurrentBackend(); }
Desktop& CurrentDesktop() { return CurrentBackend(); }

Services& CurrentServices() {
    if (!g_services) NoTarget();
    return *g_services;
}

int& CursorCount() { return g_cursorCount; }

// Unlike a role, the target's registry may be null; the services' own store is then used.
RegistryStorage* CurrentRegistry() { return g_registry ? g_registry : CurrentServices().Registry(); }

}  // namespace lumaris::platform
