// A timer fires at its interval, never before it; it stops when disabled and
// fires again when enabled; the waiting loop wakes for a timer set from a
// handler, and a handler's Terminate ends the loop at once.
#include <vector>

#include "platform/model/application.h"
#include "platform/seams/backend.h"
#include "platform/model/timer.h"
#include "tests/conformance/cases.h"

namespace lumaris::conformance {
namespace {

std::uint64_t Now() { return platform::CurrentServices().MonotonicMs(); }

// A timer of `interval` ms, disabled until the case enables it.
struct ProbeTimer {
    explicit ProbeTimer(std::uint32_t interval) {
        timer.SetEnabled(false);
        timer.SetInterval(interval);
    }
    TTimer timer{nullptr};
};

}  // namespace

Outcome TimerFires(Probe& probe) {
    constexpr std::uint32_t kInterval = 50, kRun = 1000, kExpected = kRun / kInterval;
    ProbeTimer t(kInterval);
    std::vector<std::uint64_t> ticks;
    t.timer.OnTimer = [&ticks](TObject*) { ticks.push_back(Now()); };
    const std::uint64_t start = Now();
    t.timer.SetEnabled(true);
    probe.RunFor(kRun);
    t.timer.SetEnabled(false);
    if (ticks.empty()) return Fail("a 50 ms timer never fired in 1 s");
    for (std::size_t k = 0; k < ticks.size(); ++k)
        if (ticks[k] < start + (k + 1) * kInterval)
            return Fail("tick " + std::to_string(k + 1) + " came " + std::to_string(ticks[k] - start) +
                        " ms after the start, before its time");
    // A real clock's ticks may come late under load; a third of them at least.
    const std::size_t least = probe.ExactClock() ? kExpected : kExpected / 3;
    if (ticks.size() < least || ticks.size() > kExpected)
        return Fail(std::to_string(ticks.size()) + " ticks of a 50 ms timer in 1 s (" + std::to_string(least) + " to " +
                    std::to_string(kExpected) + " expected)");
    return Pass();
}

Outcome TimerStops(Probe& probe) {
    ProbeTimer t(30);
    int ticks = 0;
    t.timer.OnTimer = [&](TObject*) {
        if (++ticks == 3) t.timer.SetEnabled(false);
    };
    t.timer.SetEnabled(true);
    probe.RunFor(600);
    if (ticks != 3) return Fail("a timer disabled at its 3rd tick ticked " + std::to_string(ticks) + " times");
    t.timer.SetEnabled(true);
    probe.RunFor(300);
    t.timer.SetEnabled(false);
    if (ticks < 4) return Fail("the timer enabled again never fired in 300 ms");
    return Pass();
}

Outcome LoopWakes(Probe& probe) {
    constexpr std::uint32_t kLater = 150;
    ProbeTimer first(100), second(kLater);
    std::uint64_t set = 0, fired = 0;
    first.timer.OnTimer = [&](TObject*) {
        first.timer.SetEnabled(false);
        set = Now();
        second.timer.SetEnabled(true);
    };
    second.timer.OnTimer = [&](TObject*) {
        second.timer.SetEnabled(false);
        fired = Now();
        Application.Terminate();
    };
    first.timer.SetEnabled(true);
    const bool ended = probe.RunFor(3000);
    if (!set) return Fail("the first timer never fired");
    if (!fired) return Fail("the loop never woke for a timer set from a handler");
    if (!ended) return Fail("Terminate from a handler did not end the loop");
    if (fired < set + kLater)
        return Fail("the timer set from a handler fired after " + std::to_string(fired - set) + " ms of its 150");
    return Pass();
}

}  // namespace lumaris::conformance
