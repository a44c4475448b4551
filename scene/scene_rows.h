// The rows the sky bands and the sea bands take in a picture of height H.
#pragma once

#include <cstdint>

namespace lumaris::scene {

struct SceneRows {
    std::int32_t skyBand;  // 30 sky bands from row 0
    std::int32_t skyEnd;   // below the last sky band, which reaches down to the sea
    std::int32_t seaBand;  // 15 sea bands from seaTop, the first reaching into the sky
    std::int32_t seaTop;
    std::int32_t seaEnd;  // below the last sea band, which reaches down to row H
};

// Where 30 sky bands end above the sea, the last one reaches down to it, and
// where 15 sea bands end above the picture's foot, the last one reaches down
// to it: no row is left unpainted for moving parts to leave trails in.
inline SceneRows SceneRowsOf(std::int32_t H) {
    const std::int32_t third = H / 3, skyBand = (third * 2) / 30, seaBand = third / 10;
    const std::int32_t seaTop = 2 * third - seaBand, seaBands = 2 * third + 14 * seaBand;
    return SceneRows{skyBand, 30 * skyBand > seaTop ? 30 * skyBand : seaTop, seaBand, seaTop,
                     seaBands > H ? seaBands : H};
}

}  // namespace lumaris::scene
