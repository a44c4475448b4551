#include "platform/model/timer.h"

#include <algorithm>
#include <vector>

#include "platform/model/application.h"
#include "platform/seams/backend.h"

namespace lumaris::platform {
namespace {

std::vector<TTimer*>& Timers() {
    static std::vector<TTimer*> timers;
    return timers;
}

std::uint64_t g_nextOrder = 0;

std::uint64_t CeilMs(std::uint64_t us) { return (us + 999) / 1000; }

}  // namespace

std::optional<std::uint64_t> TimerSchedule::NextDue() {
    std::optional<std::uint64_t> best;
    for (TTimer* t : Timers())
        if (t->due_ && !t->coalesced_ && (!best || *t->due_ < *best)) best = t->due_;
    return best;
}

namespace {

bool StillExists(TTimer* timer) {
    auto& all = Timers();
    return std::find(all.begin(), all.end(), timer) != all.end();
}

}  // namespace

void TimerSchedule::CatchUp(std::uint64_t now) {
    // Handlers may add or free timers: look for the next one afresh each time.
    for (bool again = true; again;) {
        again = false;
        for (TTimer* t : Timers()) {
            if (!t->coalesced_ || !t->due_ || *t->due_ > now) continue;
            const std::uint64_t count = t->deliveries_->DeliveredUntil(now * 1000);
            t->due_ = CeilMs(t->deliveries_->NextTickUs());
            TTimer* timer = t;
            Application.Guard([timer, count] {
                if (timer->OnOwedTicks) {
                    timer->OnOwedTicks(timer, count);
                } else {
                    for (std::uint64_t i = 0; i < count && timer->OnTimer && StillExists(timer); ++i)
                        timer->OnTimer(timer);
                }
            });
            again = true;
            break;
        }
    }
}

bool TimerSchedule::FireOneDue(std::uint64_t now) {
    CatchUp(now);
    TTimer* next = nullptr;
    for (TTimer* t : Timers()) {
        if (!t->due_ || t->coalesced_ || *t->due_ > now) continue;
        if (!next || *t->due_ < *next->due_ || (*t->due_ == *next->due_ && t->order_ < next->order_)) next = t;
    }
    if (!next) return false;
    const std::uint64_t due = *next->due_;
    next->due_.reset();
    // The handler may free the timer; only touch it again if it still exists.
    TTimer* timer = next;
    Application.Guard([timer] {
        if (timer->OnTimer) timer->OnTimer(timer);
    });
    if (StillExists(timer) && !timer->due_ && timer->enabled_ && timer->interval_ != 0) {
        const std::uint64_t period = timer->Period();
        const std::uint64_t current = std::max(now, CurrentServices().MonotonicMs());
        std::uint64_t nextDue = due + period;
        if (nextDue <= current) nextDue += ((current - nextDue) / period + 1) * period;
        timer->due_ = nextDue;
        timer->order_ = g_nextOrder++;
    }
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

std::uint32_t TTimer::Period() const { return std::max(interval_, lumaris::platform::kMinTimerInterval); }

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

void TTimer::SetCoalesced(bool coalesced) {
    if (coalesced == coalesced_) return;
    coalesced_ = coalesced;
    Reschedule();
}

void TTimer::Reschedule() {
    using namespace lumaris::platform;
    due_.reset();
    deliveries_.reset();
    if (!enabled_ || interval_ == 0) return;
    const std::uint64_t now = CurrentServices().MonotonicMs();
    if (coalesced_) {
        // Seeded by the moment it starts: every run differs, a test's clock
        // gives the same ticks every time.
        deliveries_.emplace(std::uint64_t(Period()) * 1000, now * 1000, now ^ 0x6C756D61726973ULL);
        due_ = CeilMs(deliveries_->NextTickUs());
    } else {
        due_ = now + Period();
    }
    order_ = g_nextOrder++;
    CurrentEventLoop().WakeUp();
}
