// TTimer and the schedule of all enabled timers, shared by every backend.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "platform/model/component.h"
#include "platform/model/tick_deliveries.h"

namespace lumaris::platform {
class TimerSchedule;
}

class TTimer : public TComponent {
public:
    explicit TTimer(TComponent* owner);
    ~TTimer() override;

    std::uint32_t Interval() const { return interval_; }
    void SetInterval(std::uint32_t ms);
    // How often it really ticks: the interval, but never below 10 ms.
    std::uint32_t Period() const;
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);

    // A coalesced timer may fire late: it never wakes the program itself, and
    // its owed ticks are delivered, in order, before any other timer fires.
    // Its ticks come with the system clock's and merge now and then, as a
    // busy system's timer messages do (platform/model/tick_deliveries.h).
    void SetCoalesced(bool coalesced);

    std::int32_t Tag = 0;
    TNotifyEvent OnTimer;
    // Takes a run of owed ticks in one call; without it OnTimer runs once per tick.
    std::function<void(TObject*, std::uint64_t count)> OnOwedTicks;

private:
    friend class lumaris::platform::TimerSchedule;
    void Reschedule();

    std::uint32_t interval_ = 1000;
    bool enabled_ = true;
    bool coalesced_ = false;
    std::optional<std::uint64_t> due_;                             // set while the timer will tick
    std::optional<lumaris::platform::TickDeliveries> deliveries_;  // a coalesced timer's ticks
    std::uint64_t order_ = 0;                                      // breaks ties between equal due times
};

namespace lumaris::platform {

// Windows rule: intervals below 10 ms run at 10 ms.
constexpr std::uint32_t kMinTimerInterval = 10;

class TimerSchedule {
public:
    // The earliest deadline that cannot wait (coalesced timers have none).
    static std::optional<std::uint64_t> NextDue();
    // Delivers the owed ticks of every coalesced timer up to `now`.
    static void CatchUp(std::uint64_t now);
    // Catches up, then fires the earliest other timer due at or before `now`,
    // if any. A periodic timer keeps its period: its next deadline is the
    // previous one plus the interval, skipping the ones already missed.
    static bool FireOneDue(std::uint64_t now);
};

}  // namespace lumaris::platform
