#pragma once

#include <cstdint>

namespace lumaris::scene {

// The turn test of a gull's coordinate: with q = pos div half and
// dist = |q * half - pos mod half|, the heading becomes 1 - 2q when
// RandomInt(dist) < threshold; otherwise it stays.
std::int32_t TurnedHeading(std::int32_t pos, std::int32_t half, std::int32_t threshold, std::int32_t heading);

}  // namespace lumaris::scene
