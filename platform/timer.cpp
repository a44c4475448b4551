#include "platform/timer.h"

#include <algorithm>
#include <vector>

#include "platform/application.h"
#include "platform/backend.h"

namespace lumaris::platform {
namespace {

std::vector<TTimer*>& Timers() {
    static std::vector<TTimer*> timers;
    return timers;
}

std::uint64_t g_nextOrder = 0;

}  // namespace

std::optional<std::uint64_t> TimerSchedule::NextDue() {
    std::optional<std::uint64_t> best;
    for (TTimer* t : Timers())
        if (t->due_ && (!best || *t->due_ < *best)) best = t->due_;
    return best;
}

bool TimerSchedule::FireOneDue(std::uint64_t now) {
    TTimer* next = nullptr;
    for (TTimer* t : Timers()) {
        if (!t->due_ || *t->due_ > now) continue;
        if (!next || *t->due_ < *next->due_ || (*t->due_ == *next->due_ && t->order_ < next->order_)) next = t;
    }
    if (!next) return false;
    next->due_.reset();
    // The handler may free the timer; only touch it again if it still exists.
    TTimer* timer = next;
    Application.Guard([timer] {
        if (timer->OnTimer) timer->OnTimer(timer);
    });
    auto& all = Timers();
    if (std::find(all.begin(), all.end(), timer) != all.end() && !timer->due_) timer->Reschedule();
    return true;
}

}  // namespace lumaris::platform


TTimer::TTimer(TComponent* owner) : TComponent(owner) {
    lumaris::platform::Timers().push_back(this);
    Reschedule();
}

TTimer::~TTimer() {
    auto& all = lumaris::platform::Timers();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void TTimer::SetInterval(std::uint32_t ms) {
    if (ms == interval_) return;
    interval_ = ms;
    Reschedule();
}

void TTimer::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    Reschedule();
}

void TTimer::Reschedule() {
    using namespace lumaris::platform;
    due_.reset();
    if (!enabled_ || interval_ == 0) return;
    due_ = CurrentBackend().NowMs() + std::max(interval_, kMinTimerInterval);
    order_ = g_nextOrder++;
    CurrentBackend().WakeUp();
}
