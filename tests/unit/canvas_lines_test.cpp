// Lines and curves drawn as row runs against the same drawn pixel by pixel
// (SetPlainLines): the same pixels, and logs that hold the same pixels.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/raster/canvas.h"

namespace {

constexpr int kWidth = 40, kHeight = 30;
constexpr TColor kInk = 0x3070B0;

// How a canvas is set up: its clip (if any), its origin, its pen.
struct PenSetup {
    bool clipped;
    TRect clip;
    TPoint origin;
    int penWidth;
    TPenStyle style;
};

std::string Describe(const PenSetup& s) {
    std::ostringstream out;
    out << "pen " << s.penWidth << " style " << int(s.style) << " origin " << s.origin.x << "," << s.origin.y;
    if (s.clipped) out << " clip " << s.clip.Left << "," << s.clip.Top << "," << s.clip.Right << "," << s.clip.Bottom;
    return out.str();
}

// One drawing done both ways.
struct Drawn {
    TBitmap bitmap{kWidth, kHeight};
    lumaris::platform::SpanLog log;
    TCanvas canvas{&bitmap};

    Drawn(const PenSetup& s, bool plain) {
        if (s.clipped) canvas.SetClip(s.clip);
        canvas.SetOrigin(s.origin);
        canvas.SetSpanLog(&log);
        canvas.SetPlainLines(plain);
        canvas.Pen.Color = kInk;
        canvas.Pen.Width = s.penWidth;
        canvas.Pen.Style = s.style;
    }
    // The logged pixels, in the picture's coordinates.
    std::set<std::pair<int, int>> Logged() const {
        std::set<std::pair<int, int>> out;
        for (const auto& span : log.Spans())
            for (int x = span.x0; x < span.x1; ++x) out.insert({x, span.y});
        return out;
    }
    // The pixels set, in the picture's coordinates.
    std::set<std::pair<int, int>> Painted(const PenSetup& s) const {
        std::set<std::pair<int, int>> out;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (bitmap.At(x, y)) out.insert({x + s.origin.x, y + s.origin.y});
        return out;
    }
};

// Draws with both paths and compares: the same pixels; each log holds
// exactly the pixels drawn (a restore from it puts back every one, and
// nothing else); no empty span. Returns whether anything was drawn.
bool ExpectSameBothWays(const PenSetup& setup, const std::function<void(TCanvas&)>& draw, const std::string& what) {
    Drawn plain(setup, true), runs(setup, false);
    draw(plain.canvas);
    draw(runs.canvas);
    EXPECT_TRUE(runs.bitmap.SamePixels(plain.bitmap)) << what << " / " << Describe(setup);
    const auto painted = plain.Painted(setup);
    EXPECT_EQ(runs.Logged(), painted) << what << " / " << Describe(setup);
    EXPECT_EQ(plain.Logged(), painted) << what << " / " << Describe(setup);
    for (const auto& span : runs.log.Spans()) EXPECT_LT(span.x0, span.x1) << what;
    EXPECT_EQ(runs.canvas.PenPos, plain.canvas.PenPos) << what;
    return !painted.empty();
}

std::vector<PenSetup> PenSetups() {
    std::vector<PenSetup> out;
    const TRect clips[] = {Rect(5, 6, 30, 27), Rect(0, 0, 1, kHeight), Rect(-10, 12, 100, 13), Rect(39, -5, 70, 40)};
    for (int width : {1, 2, 3, 4}) {
        out.push_back({false, {}, {0, 0}, width, psSolid});
        for (const TRect& clip : clips) out.push_back({true, clip, {0, 0}, width, psSolid});
        out.push_back({false, {}, {-7, 4}, width, psInsideFrame});  // the bitmap a part of a bigger picture
        out.push_back({true, Rect(-3, 8, 20, 31), {-7, 4}, width, psSolid});
    }
    return out;
}

}  // namespace

// Lines of every direction and every length up to 12 steps, from inside,
// outside and on each edge of the picture, clipped by the bitmap and by
// clips on every side, with pens 1 to 4 pixels wide.
TEST(CanvasLines, RunsGiveThePixelsOfThePlainLines) {
    const TPoint starts[] = {{12, 9}, {0, 0}, {39, 29}, {-3, 14}, {20, -2}, {43, 31}, {-8, 33}, {-7, 4}};
    for (const PenSetup& setup : PenSetups()) {
        int drawnSomething = 0;
        for (const TPoint start : starts)
            for (int dx = -12; dx <= 12; ++dx)
                for (int dy = -12; dy <= 12; ++dy) {
                    const TPoint end{start.x + dx, start.y + dy};
                    std::ostringstream what;
                    what << start.x << "," << start.y << " -> " << end.x << "," << end.y;
                    drawnSomething += ExpectSameBothWays(
                        setup,
                        [&](TCanvas& c) {
                            c.MoveTo(start.x, start.y);
                            c.LineTo(end.x, end.y);
                        },
                        what.str());
                }
        EXPECT_GT(drawnSomething, 0) << Describe(setup);  // the clip left something to compare
    }
}

// Lines reaching far beyond the picture, up to the ends of int, and a pen
// that draws nothing.
TEST(CanvasLines, FarAndHugeLinesAgreeWithThePlainPath) {
    const TPoint lines[][2] = {
        {{-32768, 4}, {32767, 9}},      {{-1000, -1000}, {1000, 1003}},   {{INT_MAX, INT_MIN}, {INT_MIN, INT_MAX}},
        {{INT_MIN, 15}, {INT_MAX, 16}}, {{17, INT_MIN}, {18, INT_MAX}},   {{3, 2}, {INT_MAX, INT_MAX / 7}},
        {{-5, 50}, {50, 60}},           {{INT_MAX, 3}, {INT_MAX - 1, 3}},
    };
    for (const PenSetup& setup : PenSetups())
        for (const auto& line : lines) {
            std::ostringstream what;
            what << line[0].x << "," << line[0].y << " -> " << line[1].x << "," << line[1].y;
            ExpectSameBothWays(
                setup,
                [&](TCanvas& c) {
                    c.MoveTo(line[0].x, line[0].y);
                    c.LineTo(line[1].x, line[1].y);
                },
                what.str());
        }
    PenSetup clear{false, {}, {0, 0}, 1, psClear};
    EXPECT_FALSE(ExpectSameBothWays(
        clear,
        [](TCanvas& c) {
            c.MoveTo(1, 1);
            c.LineTo(30, 20);
        },
        "clear pen"));
}

// Curves as the seagulls draw them (two wings of random sizes between one
// and two units, at random places, some across the picture's edges), curves
// of several pieces and curves whose points reach the ends of int.
TEST(CanvasLines, CurvesAgreeWithThePlainPath) {
    std::mt19937 random(27);
    auto below = [&](int n) { return n <= 0 ? 0 : int(random() % std::uint32_t(n)); };
    // The curve through the first `count` points.
    const auto curve = [](const TPoint* points, int count) {
        return [points, count](TCanvas& c) { c.PolyBezier(points, count); };
    };
    for (const PenSetup& setup : PenSetups()) {
        for (int u : {3, 8, 19}) {
            for (int gull = 0; gull < 12; ++gull) {
                const int x = below(kWidth + 2 * u) - 2 * u, y = below(kHeight + 2 * u) - 2 * u;
                const int w1 = u + below(u), h1 = u + below(u), w2 = u + below(u), h2 = u + below(u);
                const int t = below(2 * u);
                const TPoint wing[7] = {{x, y + t},
                                        {x + below(w1 / 2), y + below(t)},
                                        {x + w1 / 2 + below(w1 / 2), y + below(h1 - t)},
                                        {x + w1, y + h1},
                                        {x + w1 + below(w2 / 2), y + below(h2 - t)},
                                        {x + w1 + w2 / 2 + below(w2 / 2), y + below(t)},
                                        {x + w1 + w2, y + below(2 * u)}};
                std::ostringstream what;
                what << "wing u " << u << " at " << x << "," << y;
                ExpectSameBothWays(setup, curve(wing, 4), what.str() + " (one piece)");
                ExpectSameBothWays(setup, curve(wing, 7), what.str() + " (two pieces)");
            }
        }
        const TPoint loop[4] = {{2, 25}, {60, -40}, {-30, -40}, {37, 25}};  // crosses itself
        ExpectSameBothWays(setup, curve(loop, 4), "loop");
        const TPoint dot[4] = {{9, 9}, {9, 9}, {9, 9}, {9, 9}};
        ExpectSameBothWays(setup, curve(dot, 4), "dot");
        const TPoint huge[7] = {{INT_MIN, INT_MAX}, {INT_MAX, INT_MIN}, {INT_MIN, INT_MIN}, {20, 15},
                                {INT_MAX, INT_MAX}, {-5, 40},           {INT_MAX, INT_MIN}};
        ExpectSameBothWays(setup, curve(huge, 7), "huge");
        const TPoint steep[4] = {{10, -400}, {30, 900}, {-20, 0}, {25, 500}};  // long segments of every slope
        ExpectSameBothWays(setup, curve(steep, 4), "steep");
    }
}
