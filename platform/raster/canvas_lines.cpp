// Lines and cubic Bezier curves: along a line's major axis one point of the
// pen per step, the minor coordinate rounded half up; each point a w x w
// block. Drawn as row runs, or pixel by pixel by the plain path the runs are
// checked against.
#include <algorithm>
#include <array>
#include <cstdlib>

#include "platform/raster/canvas.h"
#include "platform/raster/canvas_surface.h"
#include "platform/raster/wide_math.h"

using namespace lumaris::platform::drawing;

namespace {

using lumaris::platform::Add;
using lumaris::platform::Divide;
using lumaris::platform::Multiply;

// The minor coordinate's offset at step i of a line of `major` steps that
// moves `minor` along its other axis: rounded half up.
constexpr i64 MinorStepOf(i64 i, i64 minor, i64 major) { return (2 * i * minor + major) / (2 * major); }

// The steps of a line from (x0, y0) towards (x1, y1), end point excluded:
// step i of [0, major) lies at major coordinate start + sMajor i and minor
// coordinate startMinor + sMinor MinorStep(i).
struct LineSteps {
    bool xMajor;
    i64 major, minor, sMajor, sMinor, start, startMinor;
    // The steps whose block (widened by the pen) can touch the drawn part.
    i64 lo, hi;

    LineSteps(const Surface& bmp, i64 x0, i64 y0, i64 x1, i64 y1, i64 w) {
        const i64 dx = x1 - x0, dy = y1 - y0, half = w / 2;
        xMajor = std::llabs(dx) >= std::llabs(dy);
        major = xMajor ? std::llabs(dx) : std::llabs(dy);
        minor = xMajor ? std::llabs(dy) : std::llabs(dx);
        sMajor = (xMajor ? dx : dy) > 0 ? 1 : -1;
        sMinor = (xMajor ? dy : dx) > 0 ? 1 : -1;
        start = xMajor ? x0 : y0;
        startMinor = xMajor ? y0 : x0;
        const i64 first = xMajor ? bmp.left : bmp.top, limit = xMajor ? bmp.right : bmp.bottom;
        lo = 0;
        hi = major - 1;
        if (sMajor > 0) {
            lo = std::max(lo, first - start - (w - 1 - half));
            hi = std::min(hi, limit - 1 - start + half);
        } else {
            lo = std::max(lo, start - (limit - 1) - half);
            hi = std::min(hi, start - first + (w - 1 - half));
        }
    }
    // MinorStepOf(i, minor, major); beyond 2^62 its numerator is worked out
    // in 128 bits.
    i64 MinorStep(i64 i) const {
        if (i < (i64(1) << 30) && minor < (i64(1) << 31)) return MinorStepOf(i, minor, major);
        return i64(Divide(Add(Multiply(std::uint64_t(2 * i), std::uint64_t(minor)), std::uint64_t(major)),
                          std::uint64_t(2 * major)));
    }
};

// The reference: every point plotted on its own, each logged as it is drawn.
void PlotLine(const Surface& bmp, i64 x0, i64 y0, i64 x1, i64 y1, i64 w, std::uint32_t value) {
    const i64 dx = x1 - x0, dy = y1 - y0;
    if (dx == 0 && dy == 0) return;
    const i64 half = w / 2;
    if (dy == 0) {
        const i64 a = dx > 0 ? x0 : x1 + 1, b = dx > 0 ? x1 : x0 + 1;
        FillSpans(bmp, a - half, y0 - half, b - half + w - 1, y0 - half + w, value);
        return;
    }
    if (dx == 0) {
        const i64 a = dy > 0 ? y0 : y1 + 1, b = dy > 0 ? y1 : y0 + 1;
        FillSpans(bmp, x0 - half, a - half, x0 - half + w, b - half + w - 1, value);
        return;
    }
    const LineSteps line(bmp, x0, y0, x1, y1, w);
    for (i64 i = line.lo; i <= line.hi; ++i) {
        const i64 m = line.start + line.sMajor * i;
        const i64 n = line.startMinor + line.sMinor * line.MinorStep(i);
        const i64 px = line.xMajor ? m : n, py = line.xMajor ? n : m;
        if (w == 1) {
            bmp.Plot(px, py, value);
        } else {
            FillSpans(bmp, px - half, py - half, px - half + w, py - half + w, value);
        }
    }
}

// A point of a polyline (no default values: arrays of them stay unwritten
// until used).
struct Vertex {
    std::int32_t x, y;
};

// A run of one row: [x0, x1) of row y.
struct HeldRun {
    i64 y, x0, x1;
    // Takes in [a, b) of `row` when it touches or overlaps this run.
    bool Join(i64 row, i64 a, i64 b) {
        if (row != y || a > x1 || b < x0) return false;
        x0 = std::min(x0, a);
        x1 = std::max(x1, b);
        return true;
    }
};

// The one-pixel lines of up to three steps, which curves are mostly made
// of, worked out once: by (dx + 3) * 7 + dy + 3, how many points (0 to 3)
// and where the second and third lie from the first.
struct ShortLine {
    std::int8_t points, x[2], y[2];
};
constexpr int kShortReach = 3, kShortSide = 2 * kShortReach + 1;
constexpr std::array<ShortLine, (kShortSide * kShortSide)> kShortLines = [] {
    std::array<ShortLine, kShortSide * kShortSide> lines{};
    for (int dx = -kShortReach; dx <= kShortReach; ++dx)
        for (int dy = -kShortReach; dy <= kShortReach; ++dy) {
            const int adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
            const bool xMajor = adx >= ady;
            const int major = xMajor ? adx : ady, minor = xMajor ? ady : adx;
            const int sMajor = (xMajor ? dx : dy) > 0 ? 1 : -1, sMinor = (xMajor ? dy : dx) > 0 ? 1 : -1;
            ShortLine& line = lines[std::size_t((dx + kShortReach) * kShortSide + dy + kShortReach)];
            line.points = std::int8_t(major);
            for (int i = 1; i < major; ++i) {
                const int m = sMajor * i, n = sMinor * int(MinorStepOf(i, minor, major));
                line.x[i - 1] = std::int8_t(xMajor ? m : n);
                line.y[i - 1] = std::int8_t(xMajor ? n : m);
            }
        }
    return lines;
}();

// Row runs of one colour, gathered as a stroke makes them: each new run
// that touches the one held on the same row joins it, the others let it go,
// clipped to the drawn part, into a batch that is filled and logged at once.
// Along a row a line's points, and a curve's segments, so become one fill
// and one log entry.
class RowRuns {
public:
    RowRuns(const Surface& bmp, std::uint32_t value)
        : bmp_(bmp), value_(value), left_(bmp.left), top_(bmp.top), right_(bmp.right), bottom_(bmp.bottom) {}
    RowRuns(const RowRuns&) = delete;
    RowRuns& operator=(const RowRuns&) = delete;
    ~RowRuns() { Flush(); }

    void Row(i64 y, i64 x0, i64 x1) {
        if (held_.Join(y, x0, x1)) return;
        LetGo(held_);
        held_ = HeldRun{y, x0, x1};
    }
    // [x0, x1) x [y0, y1), row by row.
    void Rect(i64 x0, i64 y0, i64 x1, i64 y1) {
        for (i64 y = y0; y < y1; ++y) Row(y, x0, x1);
    }
    // The lines from each of pts[0, count) to the next, each end excluded,
    // with a pen of width w.
    void Polyline(const Vertex* pts, int count, i64 w);
    // Every run on the bitmap and in the log.
    void Flush() {
        LetGo(held_);
        held_ = kNothing;
        Drain();
    }

private:
    // A run so far away that no run touches it: nothing held.
    static constexpr HeldRun kNothing{0, i64(1) << 62, -(i64(1) << 62)};
    static constexpr int kBatch = 64;
    void ThinPolyline(const Vertex* pts, int count);
    void LetGo(const HeldRun& run) {
        if (run.y < top_ || run.y >= bottom_) return;
        const i64 a = std::max(run.x0, left_), b = std::min(run.x1, right_);
        if (a >= b) return;
        batch_[batched_++] = lumaris::platform::PixelSpan{std::int32_t(run.y), std::int32_t(a), std::int32_t(b)};
        if (batched_ == kBatch) Drain();
    }
    [[gnu::noinline]] void Drain() {
        std::uint32_t* const pixels = bmp_.bmp.Pixels();
        const i64 width = bmp_.bmp.Width, originX = bmp_.originX, originY = bmp_.originY;
        for (int k = 0; k < batched_; ++k) {
            const lumaris::platform::PixelSpan& s = batch_[k];
            std::uint32_t* const row = pixels + (s.y - originY) * width;
            FillRun(row, std::ptrdiff_t(s.x0 - originX), std::ptrdiff_t(s.x1 - originX), value_);
        }
        if (bmp_.log) bmp_.log->Append(batch_, std::size_t(batched_));
        batched_ = 0;
    }
    const Surface& bmp_;
    std::uint32_t value_;
    i64 left_, top_, right_, bottom_;
    HeldRun held_ = kNothing;
    int batched_ = 0;
    lumaris::platform::PixelSpan batch_[kBatch];
};

// The points of PlotLine as runs: the steps that keep one minor coordinate
// make one rectangle of blocks. The minor step is carried from step to step
// (its remainder grows by 2 minor, at most one 2 major a step), so only the
// first step divides.
[[gnu::noinline]] void StrokeRuns(const Surface& bmp, i64 x0, i64 y0, i64 x1, i64 y1, i64 w, RowRuns& runs) {
    const LineSteps line(bmp, x0, y0, x1, y1, w);
    if (line.lo > line.hi) return;
    const i64 half = w / 2, twoMajor = 2 * line.major, twoMinor = 2 * line.minor;
    i64 step = line.MinorStep(line.lo);
    // The numerator's remainder, below 2 major: exact in 64-bit wrapping arithmetic.
    i64 rest = i64(std::uint64_t(2 * line.lo) * std::uint64_t(line.minor) + std::uint64_t(line.major) -
                   std::uint64_t(step) * std::uint64_t(twoMajor));
    auto emit = [&](i64 from, i64 to, i64 s) {
        const i64 a = line.sMajor > 0 ? line.start + from : line.start - to;
        const i64 b = line.sMajor > 0 ? line.start + to : line.start - from;
        const i64 n = line.startMinor + line.sMinor * s - half;
        if (line.xMajor)
            runs.Rect(a - half, n, b - half + w, n + w);
        else
            runs.Rect(n, a - half, n + w, b - half + w);
    };
    i64 runFrom = line.lo;
    for (i64 i = line.lo; i < line.hi; ++i) {
        rest += twoMinor;
        if (rest >= twoMajor) {
            rest -= twoMajor;
            emit(runFrom, i, step);
            ++step;
            runFrom = i + 1;
        }
    }
    emit(runFrom, line.hi, step);
}

void RowRuns::Polyline(const Vertex* pts, int count, i64 w) {
    if (w == 1) {
        ThinPolyline(pts, count);
        return;
    }
    for (int k = 1; k < count; ++k) {
        const Vertex from = pts[k - 1], to = pts[k];
        if (from.x != to.x || from.y != to.y) StrokeRuns(bmp_, from.x, from.y, to.x, to.y, w, *this);
    }
}

// The short lines are taken from their table, the run held in registers
// meanwhile.
void RowRuns::ThinPolyline(const Vertex* pts, int count) {
    HeldRun run = held_;
    auto pixel = [&](i64 x, i64 y) {
        if (run.Join(y, x, x + 1)) return;
        LetGo(run);
        run = HeldRun{y, x, x + 1};
    };
    for (int k = 1; k < count; ++k) {
        const i64 x0 = pts[k - 1].x, y0 = pts[k - 1].y, dx = pts[k].x - x0, dy = pts[k].y - y0;
        if (std::uint64_t(dx + kShortReach) < kShortSide && std::uint64_t(dy + kShortReach) < kShortSide) {
            const ShortLine& line = kShortLines[std::size_t((dx + kShortReach) * kShortSide + dy + kShortReach)];
            if (line.points == 0) continue;
            pixel(x0, y0);
            if (line.points >= 2) pixel(x0 + line.x[0], y0 + line.y[0]);
            if (line.points == 3) pixel(x0 + line.x[1], y0 + line.y[1]);
            continue;
        }
        held_ = run;
        StrokeRuns(bmp_, x0, y0, pts[k].x, pts[k].y, 1, *this);
        run = held_;
    }
    held_ = run;
}

// Segments of one cubic piece p[0..3]: in proportion to its control
// polygon's length, at most 256.
constexpr int kMaxBezierSegments = 256;
i64 BezierSegments(const TPoint* p) {
    i64 len = 0;
    for (int k = 0; k < 3; ++k)
        len += std::max(std::llabs(i64(p[k + 1].x) - p[k].x), std::llabs(i64(p[k + 1].y) - p[k].y));
    return std::clamp<i64>(len / 2 + 1, 1, kMaxBezierSegments);
}

// Point i of n on a cubic piece, one coordinate: with t = i and u = n - i,
// the numerator a u^3 + 3 b u^2 t + 3 c u t^2 + d t^3 rounded over n^3.
i64 BezierPoint(i64 a, i64 b, i64 c, i64 d, i64 i, i64 n) {
    const i64 t = i, u = n - i, n3 = n * n * n;
    const i64 num = a * u * u * u + 3 * b * u * u * t + 3 * c * u * t * t + d * t * t * t;
    return FloorDiv(num + n3 / 2, n3);
}

// BezierPoint for i = 1, 2... in turn: the numerator by forward
// differences (a cubic in i, so its third difference is constant), one
// division a point. Each difference is one of the numerator's own at points
// up to n + 3, so none overflows where the numerator does not. The points
// lie among the control points, at -2^31 or more: the numerator is held
// 2^31 n^3 higher, never below 0, so the division needs no sign.
class BezierSteps {
public:
    BezierSteps(i64 a, i64 b, i64 c, i64 d, i64 n) : n3_(std::uint64_t(n * n * n)) {
        auto num = [&](i64 t) {
            const i64 u = n - t;
            return a * u * u * u + 3 * b * u * u * t + 3 * c * u * t * t + d * t * t * t;
        };
        const i64 v0 = num(0), v1 = num(1), v2 = num(2), v3 = num(3);
        raised_ = std::uint64_t(v0 + i64(n3_ / 2) + kRaise * i64(n3_));
        first_ = std::uint64_t(v1 - v0);
        second_ = std::uint64_t(v2 - 2 * v1 + v0);
        third_ = std::uint64_t(v3 - 3 * v2 + 3 * v1 - v0);
    }
    // The next point's coordinate.
    i64 Next() {
        raised_ += first_;
        first_ += second_;
        second_ += third_;
        return i64(raised_ / n3_) - kRaise;
    }

private:
    static constexpr i64 kRaise = i64(1) << 31;
    // The differences wrap as unsigned numbers: their sums are those of
    // the signed ones.
    std::uint64_t n3_, raised_, first_, second_, third_;  // raised_: the numerator plus n^3 / 2 plus 2^31 n^3
};

}  // namespace

void TCanvas::StrokeTo(int x, int y) {
    if (measure_) {
        // The pen's block at every point lies within its width of the line's box.
        const i64 w = std::max(Pen.Width, 1);
        if (Pen.Style != psClear)
            Measured(std::min(PenPos.x, x) - w, std::min(PenPos.y, y) - w, i64(std::max(PenPos.x, x)) + w,
                     i64(std::max(PenPos.y, y)) + w);
        PenPos = TPoint{x, y};
        return;
    }
    if (Pen.Style != psClear) {
        const Surface bmp(*bitmap_, Drawable(), spanLog_, origin_);
        const i64 w = std::max(Pen.Width, 1);
        if (plainLines_) {
            PlotLine(bmp, PenPos.x, PenPos.y, x, y, w, ToPixel(Pen.Color));
        } else {
            const Vertex line[2] = {{PenPos.x, PenPos.y}, {x, y}};
            RowRuns runs(bmp, ToPixel(Pen.Color));
            runs.Polyline(line, 2, w);
        }
    }
    PenPos = TPoint{x, y};
    Notify();
}

void TCanvas::PolyBezier(const TPoint* points, int count) {
    if (!points || count < 4 || Pen.Style == psClear) {
        Notify();
        return;
    }
    const i64 w = std::max(Pen.Width, 1), half = w / 2;
    if (measure_) {
        // A cubic curve lies within its control points' box.
        i64 left = points[0].x, top = points[0].y, right = left, bottom = top;
        for (int i = 1; i < count; ++i) {
            left = std::min<i64>(left, points[i].x);
            top = std::min<i64>(top, points[i].y);
            right = std::max<i64>(right, points[i].x);
            bottom = std::max<i64>(bottom, points[i].y);
        }
        Measured(left - w, top - w, right + w + 1, bottom + w + 1);
        return;
    }
    const Surface bmp(*bitmap_, Drawable(), spanLog_, origin_);
    const std::uint32_t value = ToPixel(Pen.Color);
    if (plainLines_) {
        i64 lastX = points[0].x, lastY = points[0].y;
        for (int s = 0; s + 3 < count; s += 3) {
            const TPoint* p = points + s;
            const i64 n = BezierSegments(p);
            for (i64 i = 1; i <= n; ++i) {
                const i64 x = BezierPoint(p[0].x, p[1].x, p[2].x, p[3].x, i, n),
                          y = BezierPoint(p[0].y, p[1].y, p[2].y, p[3].y, i, n);
                PlotLine(bmp, lastX, lastY, x, y, w, value);
                lastX = x;
                lastY = y;
            }
        }
        PlotLine(bmp, lastX, lastY, lastX + 1, lastY, w, value);  // the final point itself
        Notify();
        return;
    }
    {
        RowRuns runs(bmp, value);
        // A piece's points, after the last one of the piece before: they lie
        // among its control points, so in int.
        Vertex pts[kMaxBezierSegments + 1];
        pts[0] = Vertex{points[0].x, points[0].y};
        for (int s = 0; s + 3 < count; s += 3) {
            const TPoint* p = points + s;
            const int n = int(BezierSegments(p));
            BezierSteps xs(p[0].x, p[1].x, p[2].x, p[3].x, n), ys(p[0].y, p[1].y, p[2].y, p[3].y, n);
            for (int i = 1; i <= n; ++i) pts[i] = Vertex{std::int32_t(xs.Next()), std::int32_t(ys.Next())};
            runs.Polyline(pts, n + 1, w);
            pts[0] = pts[n];
        }
        // The final point itself, the one step of a line from it.
        const i64 x = pts[0].x - half, y = pts[0].y - half;
        runs.Rect(x, y, x + w, y + w);
    }
    Notify();
}
