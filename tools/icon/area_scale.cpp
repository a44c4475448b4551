#include "tools/icon/area_scale.h"

#include <algorithm>
#include <cstdint>

namespace lumaris::tools {
namespace {

// How much of old pixel `from` (in units of 1 / (old * new)) new pixel `to`
// covers along one axis of old size `old` and new size `size`.
std::int64_t Overlap(int to, int from, int old, int size) {
    const std::int64_t lo = std::max<std::int64_t>(std::int64_t(to) * old, std::int64_t(from) * size);
    const std::int64_t hi = std::min<std::int64_t>(std::int64_t(to + 1) * old, std::int64_t(from + 1) * size);
    return std::max<std::int64_t>(0, hi - lo);
}

}  // namespace

TBitmap AreaScaled(const TBitmap& source, int width, int height) {
    TBitmap out(width, height);
    const int sw = source.Width, sh = source.Height;
    for (int y = 0; y < height; ++y) {
        // The old rows and columns under the new pixel.
        const int y0 = int(std::int64_t(y) * sh / height), y1 = int((std::int64_t(y + 1) * sh + height - 1) / height);
        for (int x = 0; x < width; ++x) {
            const int x0 = int(std::int64_t(x) * sw / width), x1 = int((std::int64_t(x + 1) * sw + width - 1) / width);
            std::int64_t sum[3] = {0, 0, 0}, total = 0;
            for (int sy = y0; sy < y1; ++sy) {
                const std::int64_t wy = Overlap(y, sy, sh, height);
                for (int sx = x0; sx < x1; ++sx) {
                    const std::int64_t w = wy * Overlap(x, sx, sw, width);
                    const std::uint32_t p = source.At(sx, sy);
                    for (int c = 0; c < 3; ++c) sum[c] += w * ((p >> (8 * c)) & 0xFF);
                    total += w;
                }
            }
            std::uint32_t pixel = 0;
            for (int c = 0; c < 3; ++c) pixel |= std::uint32_t((sum[c] + total / 2) / total) << (8 * c);
            out.Row(y)[x] = pixel;
        }
    }
    return out;
}

}  // namespace lumaris::tools
