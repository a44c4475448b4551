// TTimer and the schedule of all enabled timers, shared by every backend.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/component.h"

namespace lumaris::platform {
class TimerSchedule;
}

class TTimer : public TComponent {
public:
    explicit TTimer(TComponent* owner);
    ~TTimer() override;

    std::uint32_t Interval() const { return interval_; }
    void SetInterval(std::uint32_t ms);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);

    std::int32_t Tag = 0;
    TNotifyEvent OnTimer;

private:
    friend class lumaris::platform::TimerSchedule;
    void Reschedule();

    std::uint32_t interval_ = 1000;
    bool enabled_ = true;
    std::optional<std::uint64_t> due_;  // set while the timer will tick
    std::uint64_t order_ = 0;           // breaks ties between equal due times
};

namespace lumaris::platform {

// Windows rule: intervals below 10 ms run at 10 ms.
constexpr std::uint32_t kMinTimerInterval = 10;

class TimerSchedule {
public:
    // The earliest due time of any ticking timer.
    static std::optional<std::uint64_t> NextDue();
    // Fires the earliest timer due at or before `now`, if any. Each timer is
    // rescheduled one interval after its handler returns, so ticks never pile up.
    static bool FireOneDue(std::uint64_t now);
};

}  // namespace lumaris::platform
