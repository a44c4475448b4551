// The rows the sky bands and the sea bands take in a picture of height H.
#pragma once

#include <cstdint>

namespace lumaris::scene {

struct SceneRows {
    std::int32_t skyBand;  // 30 sky bands from row 0
    std::int32_t skyEnd;
    std::int32_t seaBand;  // 15 sea bands from seaTop, the first reaching into the sky
    std::int32_t seaTop;
    std::int32_t seaEnd;
};

inline SceneRows SceneRowsOf(std::int32_t H) {
    const std::int32_t third = H / 3, skyBand = (third * 2) / 30, seaBand = third / 10;
    return SceneRows{skyBand, 30 * skyBand, seaBand, 2 * third - seaBand, 2 * third + 14 * seaBand};
}

}  // namespace lumaris::scene
