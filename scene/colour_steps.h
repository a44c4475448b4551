// The running colour's helpers: composing a TColor from the three int32
// fields, and the brightening step.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

namespace lumaris::scene {

// Low byte of each channel: red | green << 8 | blue << 16.
inline TColor RunningColour(std::int32_t r, std::int32_t g, std::int32_t b) {
    return TColor((std::uint32_t(r) & 0xFFu) | ((std::uint32_t(g) & 0xFFu) << 8) | ((std::uint32_t(b) & 0xFFu) << 16));
}

// t = x + x div k + 1; the channel takes t only if t is at most 255.
inline void BrightenChannel(std::int32_t& x, std::int32_t k) {
    const std::int64_t t = std::int64_t(x) + x / k + 1;
    if (t <= 255) x = std::int32_t(t);
}

inline void Brighten(std::int32_t& r, std::int32_t& g, std::int32_t& b, std::int32_t k) {
    BrightenChannel(r, k);
    BrightenChannel(g, k);
    BrightenChannel(b, k);
}

// Night for the clock, the sky, the sun and moon and the airplane.
inline bool IsNightHour(std::uint8_t hour) { return hour <= 5 || hour >= 19; }

}  // namespace lumaris::scene
