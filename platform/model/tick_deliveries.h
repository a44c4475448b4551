// How a system delivers a timer that asks for ticks faster than its clock
// runs. Windows ticks its timers with the clock's interrupt, 64 times a second
// unless a program raises the rate, and posts one message for a timer however
// many of its ticks passed since the thread last took one: ticks that fall
// while the program draws, or while other messages wait, merge. Which ones
// merge depends on the rest of the desktop; a small random source stands for
// that here, so that the count between two frames varies as it does there,
// whatever the frame interval (an exact count would give every frame of a
// 500 ms interval the same residue of 32 ticks).
#pragma once

#include <cstdint>

namespace lumaris::platform {

class TickDeliveries {
public:
    static constexpr std::uint64_t kClockTickUs = 15625;  // 1/64 s
    // One tick in this many merges with the next one.
    static constexpr std::uint64_t kMergeOneIn = 8;

    // Ticks every `periodUs` (at least one clock tick) from `startUs` on.
    TickDeliveries(std::uint64_t periodUs, std::uint64_t startUs, std::uint64_t seed);

    // The messages delivered after the last call, up to and including `nowUs`.
    std::uint64_t DeliveredUntil(std::uint64_t nowUs);
    // When the next tick falls.
    std::uint64_t NextTickUs() const { return next_; }

private:
    bool Merges();

    std::uint64_t period_;
    std::uint64_t next_;
    std::uint64_t state_;
};

}  // namespace lumaris::platform
