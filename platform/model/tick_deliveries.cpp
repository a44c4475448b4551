#include "platform/model/tick_deliveries.h"

#include <algorithm>

namespace lumaris::platform {
namespace {

// Beyond this many ticks at once (a machine that slept) the rest are counted
// at the mean rate instead of one by one.
constexpr std::uint64_t kTicksDrawnOneByOne = 4096;

}  // namespace

TickDeliveries::TickDeliveries(std::uint64_t periodUs, std::uint64_t startUs, std::uint64_t seed)
    : period_(std::max(periodUs, kClockTickUs)), next_(startUs + period_), state_(seed) {}

bool TickDeliveries::Merges() {
    // splitmix64: one step a tick, its top bits a fair draw.
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    z ^= z >> 31;
    return z % kMergeOneIn == 0;
}

std::uint64_t TickDeliveries::DeliveredUntil(std::uint64_t nowUs) {
    if (nowUs < next_) return 0;
    const std::uint64_t ticks = (nowUs - next_) / period_ + 1;
    next_ += ticks * period_;
    const std::uint64_t drawn = std::min(ticks, kTicksDrawnOneByOne), counted = ticks - drawn;
    std::uint64_t delivered = counted - counted / kMergeOneIn;
    // The last tick always reaches the thread: its message is the one waiting.
    for (std::uint64_t i = 1; i < drawn; ++i)
        if (!Merges()) ++delivered;
    return delivered + 1;
}

}  // namespace lumaris::platform
