// The kept picture held as a colour a row and a few boxes, against a plain
// picture drawn with the same canvas operations: wherever the shapes lie, for
// spans that start or end on either side of the boxes' edges, and for moving
// parts drawn before a stage that the stage's kept parts cover again.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/raster/canvas.h"
#include "saver/kept_picture.h"

using lumaris::saver::KeptPicture;

namespace {

constexpr int kWidth = 120, kHeight = 90;

// As the kept stages draw, one stage after another: sky bands across whole
// rows (one column wider than the picture, as the buffer is), a body of two
// discs in its box, a glow ORed into a copy of what lies under it and copied
// back, then sea bands over the lowest rows, the box's part of them
// included, then a tower, a mast and a flag (two boxes of their own).
void DrawLikeTheScene(TCanvas& canvas, const TRect& box, lumaris::scene::StageWatch* watch) {
    if (watch) watch->BeforeStage(0);
    for (int i = 0; i < 6; ++i) {
        canvas.Brush.Color = RGBColor(10 * i, 40, 200 + i);
        canvas.FillRect(Rect(0, 10 * i, kWidth + 1, 10 * i + 10));
    }
    if (watch) watch->BeforeStage(1);
    canvas.Pen.Color = canvas.Brush.Color = RGBColor(250, 200, 40);
    canvas.Ellipse(box.Left, box.Top, box.Right, box.Bottom);
    canvas.Pen.Color = canvas.Brush.Color = RGBColor(255, 240, 90);
    canvas.EllipseRing(Rect(box.Left + 4, box.Top + 4, box.Right - 4, box.Bottom - 4),
                       Rect(box.Left + 5, box.Top + 5, box.Right - 5, box.Bottom - 5));
    const int d = std::max(box.Width(), 1);
    const TRect whole = Rect(0, 0, d, d);
    TBitmap glowBits(d, d), skyBits(d, d);
    TCanvas glow(&glowBits), sky(&skyBits);
    glow.Pen.Color = glow.Brush.Color = RGBColor(0, 30, 60);
    glow.Ellipse(2, 2, d - 2, d - 2);
    sky.CopyRect(whole, &canvas, box);
    sky.CopyMode = SRCPAINT;
    sky.CopyRect(whole, &glow, whole);
    canvas.CopyMode = SRCCOPY;
    canvas.CopyRect(box, &sky, whole);
    if (watch) watch->BeforeStage(2);
    for (int j = 0; j < 4; ++j) {
        canvas.Brush.Color = RGBColor(0, 100 - 10 * j, 120);
        canvas.FillRect(Rect(0, 55 + 10 * j, kWidth + 1, 65 + 10 * j));
    }
    // A fill inside the box spans no whole row: it sets no row's colour.
    canvas.Brush.Color = RGBColor(1, 2, 3);
    canvas.FillRect(Rect(box.Left + 1, box.Top, box.Right, box.Top + 3));
    if (watch) watch->BeforeStage(4);
    canvas.Brush.Color = RGBColor(240, 240, 230);
    canvas.Pen.Color = RGBColor(200, 30, 30);
    canvas.Rectangle(8, 30, 16, 58);
    canvas.Pen.Width = 2;
    canvas.MoveTo(100, 4);
    canvas.LineTo(106, 20);
    const TPoint flag[] = {{106, 4}, {110, 2}, {112, 8}, {116, 5}};
    canvas.PolyBezier(flag, 4);
}

class LikeTheScene final : public KeptPicture::Drawing {
public:
    explicit LikeTheScene(const TRect& box) : box_(box) {}
    void Draw(TCanvas& canvas, lumaris::scene::StageWatch& watch) override { DrawLikeTheScene(canvas, box_, &watch); }

private:
    TRect box_;
};

}  // namespace

TEST(KeptPictureTest, EqualsThePlainPictureDrawnTheSameWay) {
    const struct {
        const char* where;
        TRect box;
    } cases[] = {
        {"inside", Rect(40, 12, 72, 44)},
        {"past the left edge", Rect(-10, 20, 22, 52)},
        {"past the right edge", Rect(100, 10, 132, 42)},
        {"past the top", Rect(50, -12, 82, 20)},
        {"near the horizon, under the sea's rows", Rect(30, 40, 62, 72)},
        {"past the bottom", Rect(70, 70, 102, 102)},
        {"beyond the picture", Rect(130, 10, 162, 42)},
        {"empty", Rect(10, 10, 10, 10)},
    };
    for (const auto& c : cases) {
        TBitmap plain(kWidth, kHeight);
        TCanvas reference(&plain);
        KeptPicture kept;
        LikeTheScene drawing(c.box);
        kept.Build(kWidth, kHeight, drawing);
        DrawLikeTheScene(reference, c.box, nullptr);
        long long boxPixels = 0;
        for (std::size_t i = 0; i < kept.BoxCount(); ++i) boxPixels += kept.Box(i).Width() * kept.Box(i).Height();
        EXPECT_LT(boxPixels, kWidth * kHeight / 3) << c.where << ": boxes as small as what they hold";

        TBitmap described(kWidth, kHeight);
        kept.CopyAll(described);
        EXPECT_TRUE(described.SamePixels(plain)) << c.where;

        // Spans from either side of each box edge and of the picture's.
        const int columns[] = {0,
                               1,
                               c.box.Left - 3,
                               c.box.Left,
                               c.box.Left + 2,
                               c.box.Right - 2,
                               c.box.Right,
                               c.box.Right + 1,
                               7,
                               9,
                               15,
                               17,
                               99,
                               104,
                               113,
                               kWidth - 1};
        const int lengths[] = {1, 3, 7, 40, kWidth};
        constexpr std::uint32_t kUntouched = 0xABCDEFu;
        std::vector<std::uint32_t> row(kWidth);
        int wrong = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x0 : columns)
                for (int length : lengths) {
                    const int a = std::clamp(x0, 0, kWidth), b = std::clamp(x0 + length, 0, kWidth);
                    if (a >= b) continue;
                    std::fill(row.begin(), row.end(), kUntouched);
                    kept.CopySpan(row.data(), y, a, b);
                    for (int x = 0; x < kWidth; ++x)
                        if (row[std::size_t(x)] != (x >= a && x < b ? plain.At(x, y) : kUntouched)) ++wrong;
                }
        EXPECT_EQ(wrong, 0) << c.where;
    }
}

namespace {

// Paints a span of a moving part on `picture` just before stage `stage` runs.
class PaintBefore final : public lumaris::scene::StageWatch {
public:
    PaintBefore(TBitmap& picture, const lumaris::platform::PixelSpan& span, int stage, std::uint32_t value)
        : picture_(picture), span_(span), stage_(stage), value_(value) {}
    void BeforeStage(int index) override {
        if (index == stage_) Paint();
    }
    void Paint() { std::fill(picture_.Row(span_.y) + span_.x0, picture_.Row(span_.y) + span_.x1, value_); }

private:
    TBitmap& picture_;
    lumaris::platform::PixelSpan span_;
    int stage_;
    std::uint32_t value_;
};

}  // namespace

// Moving parts drawn before a stage, where its kept parts or a later
// stage's paint or where none do (within the boxes: fills of whole rows
// elsewhere are kept clear of by the rows moving parts end at), over the
// kept picture: covered again,
// they come out as the whole frame that drew them before that stage. A
// stage that copies from the picture (the glow) covers nothing itself.
TEST(KeptPictureTest, CoversWhatEarlierStagesDrewUnderLaterKeptParts) {
    const TRect box = Rect(40, 12, 72, 44);
    KeptPicture kept;
    LikeTheScene drawing(box);
    kept.Build(kWidth, kHeight, drawing);
    constexpr std::uint32_t kMoving = 0x123456u;
    const struct {
        const char* what;
        lumaris::platform::PixelSpan span;
        int stage;        // the stage the span is drawn before
        bool readsUnder;  // a stage between that copies what lies under it: the span stays
        int covered;      // pixels covered again
    } cases[] = {
        {"across the tower, before it", {40, 6, 20}, 4, false, 8},
        {"across the tower, before the sea", {40, 6, 20}, 2, false, 8},
        {"beside the mast, in its box", {18, 110, 118}, 4, false, 0},
        {"across the mast", {10, 96, 108}, 4, false, 3},
        {"in the glow's box, before it", {20, 44, 60}, 1, true, 0},
        {"on the sea's rows in the tower's box, before the sea", {56, 9, 14}, 2, false, 5},
        {"on a plain row", {50, 20, 30}, 1, false, 0},
        {"across the tower, after it", {40, 6, 20}, 5, false, 0},
    };
    for (const auto& c : cases) {
        TBitmap whole(kWidth, kHeight);
        TCanvas reference(&whole);
        PaintBefore before(whole, c.span, c.stage, kMoving);
        DrawLikeTheScene(reference, box, &before);
        if (c.stage == 5) before.Paint();

        TBitmap shown(kWidth, kHeight);
        kept.CopyAll(shown);
        PaintBefore(shown, c.span, c.stage, kMoving).Paint();
        kept.Cover(shown, c.span, c.stage);
        int wrong = 0, covered = 0;
        for (int x = c.span.x0; x < c.span.x1; ++x) {
            const std::uint32_t v = shown.At(x, c.span.y);
            if (v != kMoving) ++covered;
            if (v != (c.readsUnder ? kMoving : whole.At(x, c.span.y))) ++wrong;
        }
        EXPECT_EQ(wrong, 0) << c.what;
        EXPECT_EQ(covered, c.covered) << c.what;
    }
}
