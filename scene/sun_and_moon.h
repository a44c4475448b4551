// Geometry of the moon's phase shadow, shared by the stage and its tests.
#pragma once

#include <cstdint>

namespace lumaris::scene {

struct ShadowBox {
    std::int32_t left, top, right, bottom;
};

// The shadow ellipse's box on a D x D moon for a day count since 1899-12-30:
// shifted by ((d mod 56) - 28) * (D / 25), rows -0.2 D to 1.2 D (extended
// precision from the double constants, truncated).
ShadowBox MoonShadowBox(std::int32_t diameter, std::int64_t dayNumber);

}  // namespace lumaris::scene
