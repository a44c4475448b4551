#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "platform/raster/canvas.h"
#include "platform/raster/wide_math.h"
#include "platform/model/image.h"
#include "headless_fixture.h"

namespace {

constexpr TColor kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000;

struct Picture {
    TBitmap bitmap;
    TCanvas canvas;
    Picture(int w, int h) : bitmap(w, h), canvas(&bitmap) {}
    std::uint32_t At(int x, int y) const { return std::uint32_t(bitmap.ColorAt(x, y)); }
    // The set pixels (not black) as points.
    std::set<std::pair<int, int>> Painted() const {
        std::set<std::pair<int, int>> out;
        for (int y = 0; y < bitmap.Height; ++y)
            for (int x = 0; x < bitmap.Width; ++x)
                if (At(x, y)) out.insert({x, y});
        return out;
    }
};

}  // namespace

TEST(Canvas, FillRectLeavesOutTheRightColumnAndBottomRowAndClips) {
    Picture p(8, 6);
    p.canvas.Brush.Color = kRed;
    p.canvas.FillRect(Rect(2, 1, 5, 3));
    std::set<std::pair<int, int>> expected;
    for (int y = 1; y < 3; ++y)
        for (int x = 2; x < 5; ++x) expected.insert({x, y});
    EXPECT_EQ(p.Painted(), expected);

    Picture q(8, 6);
    q.canvas.Brush.Color = kRed;
    q.canvas.FillRect(Rect(-2147483647, -40000, 2147483647, 40000));  // covers all, clipped
    EXPECT_EQ(q.Painted().size(), 48u);
    Picture r(8, 6);
    r.canvas.FillRect(Rect(5, 5, 2, 2));  // inverted: nothing
    r.canvas.FillRect(Rect(100, 0, 200, 6));
    EXPECT_TRUE(r.Painted().empty());
}

TEST(Canvas, LinesIncludeTheirStartExcludeTheirEndAndMoveThePen) {
    struct Case {
        TPoint from, to;
        std::set<std::pair<int, int>> pixels;
    };
    const Case cases[] = {
        {{1, 1}, {4, 1}, {{1, 1}, {2, 1}, {3, 1}}},
        {{4, 1}, {1, 1}, {{4, 1}, {3, 1}, {2, 1}}},
        {{2, 0}, {2, 3}, {{2, 0}, {2, 1}, {2, 2}}},
        {{0, 0}, {3, 3}, {{0, 0}, {1, 1}, {2, 2}}},
        {{0, 0}, {4, 2}, {{0, 0}, {1, 1}, {2, 1}, {3, 2}}},  // minor axis rounds half up
        {{3, 3}, {3, 3}, {}},
        {{5, 2}, {6, 2}, {{5, 2}}},  // a one-pixel line sets exactly its start
    };
    for (const auto& c : cases) {
        Picture p(8, 6);
        p.canvas.Pen.Color = kGreen;
        p.canvas.MoveTo(c.from.x, c.from.y);
        p.canvas.LineTo(c.to.x, c.to.y);
        EXPECT_EQ(p.Painted(), c.pixels) << c.from.x << "," << c.from.y << " -> " << c.to.x << "," << c.to.y;
        EXPECT_EQ(p.canvas.PenPos, c.to);
    }
}

TEST(Canvas, LinesFarOutsideOrWrappedAreClippedToTheirVisiblePart) {
    Picture p(10, 10);
    p.canvas.Pen.Color = kBlue;
    p.canvas.MoveTo(-32768, 4);
    p.canvas.LineTo(32767, 4);
    p.canvas.MoveTo(-1000, -1000);
    p.canvas.LineTo(1000, 1000);
    p.canvas.MoveTo(2147483647, -2147483647 - 1);  // nowhere near: nothing, no fault
    p.canvas.LineTo(-2147483647 - 1, 2147483647);
    p.canvas.MoveTo(-5, 50);
    p.canvas.LineTo(50, 60);
    std::set<std::pair<int, int>> expected;
    for (int x = 0; x < 10; ++x) expected.insert({x, 4});
    for (int i = 0; i < 10; ++i) expected.insert({i, i});
    EXPECT_EQ(p.Painted(), expected);
}

TEST(Canvas, PenWidthTwoPaintsATwoByTwoBlockPerPoint) {
    Picture p(8, 8);
    p.canvas.Pen.Width = 2;
    p.canvas.Pen.Style = psInsideFrame;
    p.canvas.Pen.Color = kRed;
    p.canvas.MoveTo(3, 3);
    p.canvas.LineTo(5, 3);
    EXPECT_EQ(p.Painted(), (std::set<std::pair<int, int>>{{2, 2}, {3, 2}, {4, 2}, {2, 3}, {3, 3}, {4, 3}}));
}

TEST(Canvas, EllipseIsInscribedInItsBoxWithPenOutlineAndBrushInside) {
    for (auto [w, h] : {std::pair{10, 10}, {7, 4}, {1, 1}, {2, 9}, {30, 11}}) {
        Picture p(40, 20);
        p.canvas.Pen.Color = kRed;
        p.canvas.Brush.Color = kGreen;
        p.canvas.Ellipse(3, 2, 3 + w, 2 + h);
        int minX = 99, maxX = -1, minY = 99, maxY = -1;
        for (auto [x, y] : p.Painted()) {
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
            // Symmetric about the box centre.
            EXPECT_NE(p.At(3 + 3 + w - 1 - x, y), 0u) << w << "x" << h;
            EXPECT_NE(p.At(x, 2 + 2 + h - 1 - y), 0u) << w << "x" << h;
        }
        EXPECT_EQ(std::tie(minX, maxX, minY, maxY), std::make_tuple(3, 3 + w - 1, 2, 2 + h - 1)) << w << "x" << h;
    }
    Picture p(12, 12);
    p.canvas.Pen.Color = kRed;
    p.canvas.Brush.Color = kGreen;
    p.canvas.Ellipse(0, 0, 12, 12);
    EXPECT_EQ(p.At(6, 6), std::uint32_t(kGreen));
    EXPECT_EQ(p.At(6, 0), std::uint32_t(kRed));
    EXPECT_EQ(p.At(0, 6), std::uint32_t(kRed));
    EXPECT_EQ(p.At(0, 0), 0u);
}

TEST(Canvas, EllipsesOfAnySizeAndPlaceAreClipped) {
    Picture p(16, 16);
    p.canvas.Brush.Color = kGreen;
    p.canvas.Pen.Color = kGreen;
    p.canvas.Ellipse(-2147483647, -2147483647, 2147483647, 2147483647);  // covers everything
    EXPECT_EQ(p.Painted().size(), 256u);
    Picture q(16, 16);
    q.canvas.Ellipse(20, 20, 40, 40);
    q.canvas.Ellipse(-40, -10, -20, 10);
    q.canvas.Ellipse(8, 8, 8, 30);  // empty box
    EXPECT_TRUE(q.Painted().empty());
    Picture r(16, 16);  // half outside: only its visible half, still round
    r.canvas.Brush.Color = kGreen;
    r.canvas.Pen.Color = kGreen;
    r.canvas.Ellipse(-8, 0, 8, 16);
    EXPECT_NE(r.At(0, 8), 0u);
    EXPECT_NE(r.At(7, 8), 0u);
    EXPECT_EQ(r.At(8, 8), 0u);
    EXPECT_EQ(r.At(7, 0), 0u);
}

TEST(Canvas, RectangleOutlinesWithThePenAndFillsWithTheBrush) {
    Picture p(6, 6);
    p.canvas.Pen.Color = kRed;
    p.canvas.Brush.Color = kGreen;
    p.canvas.Rectangle(1, 1, 5, 4);
    const std::uint32_t R = kRed, G = kGreen;
    const std::uint32_t rows[6][6] = {{0, 0, 0, 0, 0, 0}, {0, R, R, R, R, 0}, {0, R, G, G, R, 0},
                                      {0, R, R, R, R, 0}, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}};
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) EXPECT_EQ(p.At(x, y), rows[y][x]) << x << "," << y;
}

TEST(Canvas, PolyBezierRunsFromTheFirstToTheFourthPoint) {
    Picture p(40, 40);
    p.canvas.Pen.Color = kBlue;
    const TPoint curve[4] = {{2, 30}, {10, 0}, {30, 0}, {37, 30}};
    p.canvas.PolyBezier(curve, 4);
    EXPECT_NE(p.At(2, 30), 0u);
    EXPECT_NE(p.At(37, 30), 0u);
    const auto painted = p.Painted();
    for (auto [x, y] : painted) EXPECT_TRUE(x >= 2 && x <= 37 && y <= 30 && y >= 7) << x << "," << y;
    // A connected stroke: every column between the ends is touched.
    for (int x = 2; x <= 37; ++x)
        EXPECT_TRUE(std::any_of(painted.begin(), painted.end(), [x](auto pt) { return pt.first == x; })) << x;
    EXPECT_EQ(p.canvas.PenPos, TPoint{});  // PolyBezier leaves the pen position alone

    Picture q(10, 10);  // collinear points: a straight line
    q.canvas.Pen.Color = kBlue;
    const TPoint line[4] = {{1, 5}, {3, 5}, {6, 5}, {8, 5}};
    q.canvas.PolyBezier(line, 4);
    std::set<std::pair<int, int>> expected;
    for (int x = 1; x <= 8; ++x) expected.insert({x, 5});
    EXPECT_EQ(q.Painted(), expected);
}

TEST(Canvas, CopyRectReplacesOrOrsAndIgnoresWhatLiesOutsideEitherPicture) {
    Picture src(4, 4), dst(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) src.bitmap.Row(y)[x] = std::uint32_t(0x010000 * x + 0x000100 * y + 1);
    dst.canvas.Brush.Color = 0x808080;
    dst.canvas.FillRect(Rect(0, 0, 4, 4));
    dst.canvas.CopyMode = SRCPAINT;
    dst.canvas.CopyRect(Rect(0, 0, 5, 5), &src.canvas, Rect(0, 0, 5, 5));  // one beyond each edge
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(dst.At(x, y), (0x808080u | src.At(x, y))) << x << "," << y;
    EXPECT_EQ(dst.canvas.CopyMode, SRCPAINT);  // the mode stays until set again

    Picture shifted(4, 4);
    shifted.canvas.CopyRect(Rect(-1, 2, 3, 6), &src.canvas, Rect(0, 0, 4, 4));  // SRCCOPY by default
    EXPECT_EQ(shifted.At(0, 2), src.At(1, 0));
    EXPECT_EQ(shifted.At(2, 3), src.At(3, 1));
    EXPECT_EQ(shifted.At(3, 2), 0u);  // no source left for that column
    EXPECT_EQ(shifted.At(0, 1), 0u);
    shifted.canvas.CopyRect(Rect(0, 0, 4, 4), &src.canvas, Rect(-100, -100, -96, -96));  // source all outside
    EXPECT_EQ(shifted.At(0, 0), 0u);
}

using ImageTest = HeadlessTest;

TEST_F(ImageTest, BitmapIsMadeAtFirstCanvasUseAndKeepsItsSize) {
    TImage image(nullptr);
    image.SetWidth(30);
    image.SetHeight(20);
    EXPECT_EQ(image.Picture(), nullptr);
    image.Canvas()->Brush.Color = kRed;
    image.Canvas()->FillRect(Rect(0, 0, 100, 100));
    image.SetWidth(31);
    image.SetHeight(21);
    ASSERT_NE(image.Picture(), nullptr);
    EXPECT_EQ(image.Picture()->Width, 30);
    EXPECT_EQ(image.Picture()->Height, 20);
    EXPECT_EQ(image.Picture()->ColorAt(29, 19), kRed);
    EXPECT_EQ(image.Canvas()->Brush.Color, kRed);  // canvas state persists
}

TEST(WideMath, ProductsAndQuotientsAreThoseOf128BitArithmetic) {
    using namespace lumaris::platform;
    using u128 = unsigned __int128;  // the reference, on a target that has it
    std::uint64_t x = 0x9E3779B97F4A7C15u;
    auto next = [&x] {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        return x;
    };
    const std::uint64_t edges[] = {0, 1, 0xFFFFFFFFu, 0x100000000u, ~std::uint64_t(0), std::uint64_t(1) << 63};
    for (int i = 0; i < 2000; ++i) {
        const std::uint64_t a = i < 36 ? edges[i % 6] : next() >> (next() % 64);
        const std::uint64_t b = i < 36 ? edges[i / 6] : next() >> (next() % 64);
        const std::uint64_t c = next() >> (next() % 64);
        const U128 p = Add(Multiply(a, b), c);
        const u128 ref = u128(a) * b + c;
        ASSERT_EQ(p.hi, std::uint64_t(ref >> 64)) << a << " * " << b;
        ASSERT_EQ(p.lo, std::uint64_t(ref)) << a << " * " << b;
        // A divisor large enough for the quotient to fit in 64 bits.
        const std::uint64_t d = std::max<std::uint64_t>(p.hi + 1 + (next() >> (next() % 64)), 1);
        if (u128(d) <= p.hi) continue;
        ASSERT_EQ(Divide(p, d), std::uint64_t(ref / d)) << a << " * " << b << " + " << c << " / " << d;
    }
}

TEST(CanvasTest, RingsOfNestedDiscsGiveThePixelsOfWholeDiscs) {
    struct Case {
        int cx, cy, radius, penWidth;
    };
    // Centred, clipped at each edge, odd and even sizes, wide pens.
    for (Case c :
         {Case{30, 25, 20, 1}, Case{2, 3, 17, 1}, Case{58, 47, 13, 3}, Case{31, 24, 9, 12}, Case{30, 25, 1, 1}}) {
        Picture whole(60, 50), rings(60, 50);
        for (Picture* p : {&whole, &rings}) p->canvas.Pen.Width = c.penWidth;
        for (int j = 0, rho = c.radius; j < rho; ++j, --rho) {
            const TColor colour = RGBColor(10 + 7 * j, 200 - 5 * j, 3 * j);
            for (Picture* p : {&whole, &rings}) p->canvas.Pen.Color = p->canvas.Brush.Color = colour;
            whole.canvas.Ellipse(c.cx - rho, c.cy - rho + 1, c.cx + rho, c.cy + rho);
            const TRect outer = Rect(c.cx - rho, c.cy - rho + 1, c.cx + rho, c.cy + rho);
            if (j + 1 < rho - 1)
                rings.canvas.EllipseRing(outer, Rect(outer.Left + 1, outer.Top + 1, outer.Right - 1, outer.Bottom - 1));
            else
                rings.canvas.Ellipse(outer.Left, outer.Top, outer.Right, outer.Bottom);
        }
        EXPECT_TRUE(whole.bitmap.SamePixels(rings.bitmap)) << c.cx << "," << c.cy << " r" << c.radius;
    }
    // Any inner box, clipped or not: the outer ellipse's pixels less the inner one's.
    struct Boxes {
        TRect outer, inner;
    };
    for (Boxes b : {Boxes{Rect(5, 4, 50, 41), Rect(9, 6, 40, 30)}, Boxes{Rect(-7, -9, 30, 33), Rect(0, 3, 25, 31)},
                    Boxes{Rect(10, 10, 40, 40), Rect(30, 5, 55, 20)}, Boxes{Rect(3, 2, 57, 48), Rect(4, 3, 56, 47)}}) {
        Picture outer(60, 50), inner(60, 50), ring(60, 50);
        for (Picture* p : {&outer, &inner, &ring}) p->canvas.Pen.Color = p->canvas.Brush.Color = kGreen;
        outer.canvas.Ellipse(b.outer.Left, b.outer.Top, b.outer.Right, b.outer.Bottom);
        inner.canvas.Ellipse(b.inner.Left, b.inner.Top, b.inner.Right, b.inner.Bottom);
        ring.canvas.EllipseRing(b.outer, b.inner);
        int wrong = 0;
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 60; ++x) wrong += ring.At(x, y) != (inner.At(x, y) ? 0u : outer.At(x, y));
        EXPECT_EQ(wrong, 0) << b.outer.Left << "," << b.outer.Top << " / " << b.inner.Left << "," << b.inner.Top;
    }
    // A pen of another colour than the brush: drawn whole, as Ellipse draws it.
    Picture whole(20, 20), ring(20, 20);
    for (Picture* p : {&whole, &ring}) {
        p->canvas.Pen.Color = kRed;
        p->canvas.Brush.Color = kBlue;
    }
    whole.canvas.Ellipse(2, 2, 18, 18);
    ring.canvas.EllipseRing(Rect(2, 2, 18, 18), Rect(3, 3, 17, 17));
    EXPECT_TRUE(whole.bitmap.SamePixels(ring.bitmap));
}

namespace {

// Every primitive once, over the whole picture and beyond its edges.
void DrawEverything(TCanvas& c) {
    c.Pen.Color = kRed;
    c.Brush.Color = kGreen;
    c.FillRect(Rect(-5, 3, 20, 9));
    c.Rectangle(10, 12, 41, 30);
    c.Ellipse(-8, 20, 30, 52);
    c.EllipseRing(Rect(25, 2, 47, 24), Rect(28, 5, 44, 21));
    for (int width : {1, 2, 3}) {
        c.Pen.Width = width;
        c.Pen.Color = TColor(0x102030 * width);
        c.MoveTo(-3, 7 * width);
        c.LineTo(45, 7 * width);  // along a row
        c.MoveTo(44, 2 + width);
        c.LineTo(1, 2 + width);  // backwards along a row
        c.MoveTo(2, 40);
        c.LineTo(38 + width, 1);  // steep and shallow
        c.LineTo(-6, 33);
    }
    c.Pen.Width = 1;
    const TPoint wing[4] = {{3, 44}, {12, 30}, {25, 50}, {46, 36}};
    c.PolyBezier(wing, 4);
}

}  // namespace

// A clip keeps each pixel of the unclipped drawing inside it and none outside;
// the span log holds every pixel drawn and nothing outside the clip. Row runs
// of a one-pixel pen take a quick path unless the canvas reports changes:
// both give the same pixels.
TEST(Canvas, ClipAndSpanLogAgreeWithTheUnclippedDrawing) {
    Picture whole(44, 48);
    int changes = 0;
    whole.canvas.SetOnChange([](void* n) { ++*static_cast<int*>(n); }, &changes);  // the general path
    DrawEverything(whole.canvas);
    EXPECT_GT(changes, 0);
    for (const TRect clip : {Rect(0, 0, 44, 48), Rect(5, 6, 30, 27), Rect(-10, 20, 100, 21), Rect(30, 0, 31, 48)}) {
        Picture clipped(44, 48);
        lumaris::platform::SpanLog log;
        clipped.canvas.SetClip(clip);
        clipped.canvas.SetSpanLog(&log);
        DrawEverything(clipped.canvas);
        std::set<std::pair<int, int>> logged;
        for (const auto& s : log.Spans()) {
            ASSERT_LT(s.x0, s.x1);
            for (int x = s.x0; x < s.x1; ++x) logged.insert({x, s.y});
        }
        for (int y = 0; y < 48; ++y) {
            for (int x = 0; x < 44; ++x) {
                const bool inside = x >= clip.Left && x < clip.Right && y >= clip.Top && y < clip.Bottom;
                ASSERT_EQ(clipped.At(x, y), inside ? whole.At(x, y) : 0u) << x << "," << y;
                EXPECT_TRUE(!clipped.At(x, y) || logged.count({x, y})) << "unlogged " << x << "," << y;
                EXPECT_TRUE(!logged.count({x, y}) || inside) << "logged outside the clip " << x << "," << y;
            }
        }
    }
}

// The rectangles of marked tiles worked out plainly, tile by tile: for each
// row of rectangles (its tiles given as {column, row}), its runs of marked
// tiles joined across gaps of up to shape.joinGap tiles, and a row whose runs
// are those of the band just above it made part of that band.
std::vector<TRect> PlainRectangles(const std::set<std::pair<int, int>>& marked, int width, int height,
                                   lumaris::platform::PartShape shape) {
    constexpr int T = lumaris::platform::TileDamage::kTile;
    const int R = lumaris::platform::TileDamage::kTileRows * shape.tileRows;
    std::vector<TRect> rects;
    std::vector<std::pair<int, int>> above;  // the last band's runs, in tiles
    std::size_t bandStart = 0;
    for (int row = 0; row * R < height; ++row) {
        std::vector<std::pair<int, int>> runs;
        for (int c = 0; c * T < width; ++c) {
            if (!marked.count({c, row})) continue;
            if (!runs.empty() && c - runs.back().second <= shape.joinGap)
                runs.back().second = c + 1;
            else
                runs.push_back({c, c + 1});
        }
        const int top = row * R, bottom = std::min(top + R, height);
        if (!runs.empty() && runs == above && !rects.empty() && rects.back().Bottom == top) {
            for (std::size_t i = bandStart; i < rects.size(); ++i) rects[i].Bottom = bottom;
            continue;
        }
        if (runs.empty()) {
            above.clear();
            continue;
        }
        bandStart = rects.size();
        for (const auto& run : runs) rects.push_back(Rect(run.first * T, top, std::min(run.second * T, width), bottom));
        above = runs;
    }
    return rects;
}

// The rectangles to show cover every marked tile, lie in the picture, do
// not overlap, join only short gaps and come in bands (sorted by top, then
// left; one top and bottom a band; bands apart), as an X server takes a clip
// given in bands.
TEST(TileDamage, RectanglesCoverTheMarkedTilesAndNoMore) {
    using lumaris::platform::TileDamage;
    constexpr int T = TileDamage::kTile;
    TileDamage damage;
    // Widths about a word of tiles' marks either way, and the odd pixels;
    // rectangles a row of tiles high, and four.
    for (const auto shape : {lumaris::platform::kRowsOfTiles, lumaris::platform::kSquaresOfTiles})
        for (const int columns : {21, 64, 65, 130}) {
            const int R = TileDamage::kTileRows * shape.tileRows;
            SCOPED_TRACE(R);
            damage.Resize(columns * T + 5, 13 * R + 3);
            std::uint32_t seed = 7;
            for (int round = 0; round < 50; ++round) {
                damage.Clear();
                std::set<std::pair<int, int>> marked;
                for (int k = 0; k < 1 + round * 3; ++k) {
                    seed = seed * 1103515245u + 12345u;
                    const int y = int(seed >> 8) % damage.Height();
                    seed = seed * 1103515245u + 12345u;
                    const int x0 = int(seed >> 8) % damage.Width();
                    const int x1 = std::min(damage.Width(), x0 + 1 + int(seed >> 20) % (3 * T));
                    damage.Mark(lumaris::platform::PixelSpan{y, x0, x1});
                    for (int c = x0 / T; c <= (x1 - 1) / T; ++c) marked.insert({c, y / R});
                }
                const auto& rects = damage.Rectangles(shape);
                EXPECT_EQ(rects, PlainRectangles(marked, damage.Width(), damage.Height(), shape));
                long long area = 0;
                std::set<std::pair<int, int>> covered;
                for (std::size_t i = 0; i < rects.size(); ++i) {
                    const TRect& r = rects[i];
                    ASSERT_TRUE(r.Left >= 0 && r.Top >= 0 && r.Right <= damage.Width() && r.Bottom <= damage.Height());
                    ASSERT_TRUE(r.Left < r.Right && r.Top < r.Bottom);
                    if (i > 0) {
                        const TRect& p = rects[i - 1];
                        if (p.Top == r.Top)
                            ASSERT_TRUE(p.Bottom == r.Bottom && p.Right < r.Left) << "band at row " << r.Top;
                        else
                            ASSERT_LE(p.Bottom, r.Top) << "bands overlap at row " << r.Top;
                    }
                    area += (long long)r.Width() * r.Height();
                    for (int ty = r.Top / R; ty <= (r.Bottom - 1) / R; ++ty)
                        for (int tx = r.Left / T; tx <= (r.Right - 1) / T; ++tx)
                            ASSERT_TRUE(covered.insert({tx, ty}).second) << "overlap at tile " << tx << "," << ty;
                }
                for (const auto& tile : marked) EXPECT_TRUE(covered.count(tile)) << tile.first << "," << tile.second;
                // The gaps joined are at most shape.joinGap tiles.
                EXPECT_LE(covered.size(), marked.size() * std::size_t(shape.joinGap + 1));
                EXPECT_LE(area, (long long)covered.size() * T * R);
                // Marks added from another damage of the same size show there too.
                TileDamage other;
                other.Resize(damage.Width(), damage.Height());
                other.Add(damage);
                EXPECT_EQ(other.Rectangles(shape), rects);
            }
        }
    damage.MarkAll();
    ASSERT_EQ(damage.Rectangles().size(), 1u);
    EXPECT_EQ(damage.Rectangles()[0], Rect(0, 0, damage.Width(), damage.Height()));
}

// A measuring canvas draws nothing and records bounds that hold every pixel
// the same operation draws on a plain canvas; a fill across whole rows only
// sets their colour; a copy from it says so.
TEST(Canvas, MeasuredBoundsHoldWhatEachOperationDraws) {
    constexpr int kW = 64, kH = 48;
    struct Op {
        const char* name;
        void (*draw)(TCanvas&);
    };
    const Op ops[] = {
        {"fill", [](TCanvas& c) { c.FillRect(Rect(5, 6, 20, 9)); }},
        {"rectangle", [](TCanvas& c) { c.Rectangle(30, 2, 40, 12); }},
        {"ellipse, wide pen",
         [](TCanvas& c) {
             c.Pen.Width = 3;
             c.Ellipse(10, 20, 30, 44);
         }},
        {"ring", [](TCanvas& c) { c.EllipseRing(Rect(2, 2, 18, 18), Rect(3, 3, 17, 17)); }},
        {"steep line, wide pen",
         [](TCanvas& c) {
             c.Pen.Width = 4;
             c.MoveTo(50, 3);
             c.LineTo(44, 40);
         }},
        {"row line",
         [](TCanvas& c) {
             c.MoveTo(60, 30);
             c.LineTo(40, 30);
         }},
        {"curve",
         [](TCanvas& c) {
             c.Pen.Width = 2;
             const TPoint p[] = {{5, 40}, {20, 10}, {40, 60}, {60, 35}};
             c.PolyBezier(p, 4);
         }},
        {"past the edge", [](TCanvas& c) { c.Ellipse(-10, 40, 12, 60); }},
    };
    for (const Op& op : ops) {
        TBitmap plain(kW, kH);
        TCanvas drawn(&plain);
        lumaris::platform::SpanLog log;
        drawn.SetSpanLog(&log);
        op.draw(drawn);
        TBitmap none(0, 0);
        TCanvas measuring(&none);
        measuring.SetClip(Rect(0, 0, kW, kH));
        DrawnBounds bounds;
        measuring.SetMeasure(&bounds);
        op.draw(measuring);
        ASSERT_FALSE(log.Spans().empty()) << op.name;
        for (const auto& s : log.Spans()) {
            const bool inside = std::any_of(bounds.rects.begin(), bounds.rects.end(), [&](const TRect& r) {
                return s.y >= r.Top && s.y < r.Bottom && s.x0 >= r.Left && s.x1 <= r.Right;
            });
            EXPECT_TRUE(inside) << op.name << ": row " << s.y << " [" << s.x0 << ", " << s.x1 << ")";
        }
        for (const TRect& r : bounds.rects)
            EXPECT_TRUE(r.Left >= 0 && r.Top >= 0 && r.Right <= kW && r.Bottom <= kH) << op.name << ": within the clip";
        EXPECT_FALSE(bounds.read) << op.name;
    }
    // Whole rows: their colour, no bounds.
    TBitmap none(0, 0);
    TCanvas measuring(&none);
    lumaris::platform::RowColours rows;
    rows.Resize(kW, kH);
    DrawnBounds bounds;
    measuring.SetRowColours(&rows);
    measuring.SetMeasure(&bounds);
    measuring.Brush.Color = RGBColor(1, 2, 3);
    measuring.FillRect(Rect(0, 10, kW + 1, 14));
    EXPECT_TRUE(bounds.rects.empty());
    EXPECT_EQ(rows[12], ToPixel(RGBColor(1, 2, 3)));
    EXPECT_EQ(rows[14], 0u);
    // Copied from: what the copy reads is among its bounds.
    TBitmap otherBits(8, 8);
    TCanvas other(&otherBits);
    other.CopyRect(Rect(0, 0, 8, 8), &measuring, Rect(20, 20, 28, 28));
    EXPECT_TRUE(bounds.read);
    ASSERT_EQ(bounds.rects.size(), 1u);
    EXPECT_EQ(bounds.rects[0], Rect(20, 20, 28, 28));
}
