// Where a canvas's drawing lands, shared by its shapes and its lines: the
// bitmap, the part of it that may be drawn, and the log of what was.
#pragma once

#include <algorithm>
#include <cstring>

#include "platform/raster/bitmap.h"
#include "platform/raster/canvas.h"
#include "platform/raster/picture_damage.h"

namespace lumaris::platform::drawing {

using i64 = long long;

// Floor division for a positive divisor.
inline i64 FloorDiv(i64 a, i64 b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// Coordinates are the canvas's; the bitmap's pixel (0, 0) lies at its origin.
struct Surface {
    TBitmap& bmp;
    i64 left, top, right, bottom;
    SpanLog* log;
    i64 originX, originY;

    Surface(TBitmap& bitmap, const TCanvas::Bounds& part, SpanLog* spans, TPoint origin)
        : bmp(bitmap), left(part.left), top(part.top), right(part.right), bottom(part.bottom), log(spans),
          originX(origin.x), originY(origin.y) {}
    // The pixel at (x, y), inside the bitmap.
    std::uint32_t* At(i64 x, i64 y) const { return bmp.Row(int(y - originY)) + (x - originX); }
    bool Contains(i64 x, i64 y) const { return x >= left && y >= top && x < right && y < bottom; }
    void Plot(i64 x, i64 y, std::uint32_t value) const {
        if (!Contains(x, y)) return;
        *At(x, y) = value;
        if (log) log->Add(std::int32_t(y), std::int32_t(x), std::int32_t(x + 1));
    }
    // Records the rows [y0, y1) of [x0, x1), already clipped, as drawn.
    void Logged(i64 x0, i64 y0, i64 x1, i64 y1) const {
        if (!log || x0 >= x1) return;
        for (i64 y = y0; y < y1; ++y) log->Add(std::int32_t(y), std::int32_t(x0), std::int32_t(x1));
    }
};

// Fills the clipped rectangle [x0, x1) x [y0, y1) with one value: whole runs per row.
inline void FillSpans(const Surface& s, i64 x0, i64 y0, i64 x1, i64 y1, std::uint32_t value) {
    TBitmap& bmp = s.bmp;
    x0 = std::max<i64>(x0, s.left);
    y0 = std::max<i64>(y0, s.top);
    x1 = std::min<i64>(x1, s.right);
    y1 = std::min<i64>(y1, s.bottom);
    if (x0 >= x1 || y0 >= y1) return;
    s.Logged(x0, y0, x1, y1);
    const std::size_t n = std::size_t(x1 - x0);
    if (n == std::size_t(bmp.Width)) {
        // Whole rows: fill the first, then copy it (block copies outrun a fill).
        std::uint32_t* first = s.At(x0, y0);
        std::fill(first, first + n, value);
        for (i64 y = y0 + 1; y < y1; ++y) std::memcpy(s.At(x0, y), first, n * sizeof(std::uint32_t));
        return;
    }
    for (i64 y = y0; y < y1; ++y) std::fill(s.At(x0, y), s.At(x0, y) + n, value);
}

}  // namespace lumaris::platform::drawing
