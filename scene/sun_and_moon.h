// Geometry of the sun and the moon, shared by the stage, the kept picture
// and the tests.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

namespace lumaris::scene {

struct ShadowBox {
    std::int32_t left, top, right, bottom;
};

// The shadow ellipse's box on a D x D moon for a day count since 1899-12-30:
// shifted by ((d mod 56) - 28) * (D / 25), rows -0.2 D to 1.2 D (extended
// precision from the double constants, truncated).
ShadowBox MoonShadowBox(std::int32_t diameter, std::int64_t dayNumber);

// The square of the sun or the moon in a picture `width` wide (the buffer's
// width as the stage sets it), from the body's reference point: everything
// the body, its glow and its phase paint lies inside.
inline TRect BodySquare(std::int32_t width, std::int32_t bodyX, std::int32_t bodyY) {
    const std::int32_t r = width / 25, m = width / 20;
    return Rect(bodyX + m - r, bodyY + m - r, bodyX + m + r, bodyY + m + r);
}

}  // namespace lumaris::scene
