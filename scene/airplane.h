// Pieces of the airplane step that its tests look at directly.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

namespace lumaris::scene {

// t = trunc(g) - 50: the airplane enters at the left edge when t >= 1.
bool EntersFromLeft(long double g);

// The end of a contrail `frames` frames of flight long behind (x, y), in
// extended precision and truncated at the end.
TPoint ContrailEnd(std::int32_t x, std::int32_t y, double dx, double dy, std::int32_t frames);

}  // namespace lumaris::scene
