// The kept picture held as a colour a row and one box, against a plain
// picture drawn with the same canvas operations: wherever the box lies, and
// for spans that start or end on either side of its edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/canvas.h"
#include "saver/kept_picture.h"

using lumaris::saver::KeptPicture;

namespace {

constexpr int kWidth = 120, kHeight = 90;

// As the kept stages draw: sky bands across whole rows (one column wider
// than the picture, as the buffer is), a body of two discs in its box, a
// glow ORed into a copy of what lies under it and copied back, then sea
// bands over the lowest rows, the box's part of them included.
void DrawLikeTheScene(TCanvas& canvas, const TRect& box) {
    for (int i = 0; i < 6; ++i) {
        canvas.Brush.Color = RGBColor(10 * i, 40, 200 + i);
        canvas.FillRect(Rect(0, 10 * i, kWidth + 1, 10 * i + 10));
    }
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
    for (int j = 0; j < 4; ++j) {
        canvas.Brush.Color = RGBColor(0, 100 - 10 * j, 120);
        canvas.FillRect(Rect(0, 55 + 10 * j, kWidth + 1, 65 + 10 * j));
    }
    // A fill inside the box spans no whole row: it sets no row's colour.
    canvas.Brush.Color = RGBColor(1, 2, 3);
    canvas.FillRect(Rect(box.Left + 1, box.Top, box.Right, box.Top + 3));
}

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
        kept.Reset(kWidth, kHeight, c.box);
        DrawLikeTheScene(reference, c.box);
        DrawLikeTheScene(kept.Canvas(), c.box);

        TBitmap described(kWidth, kHeight);
        kept.CopyAll(described);
        EXPECT_TRUE(described.SamePixels(plain)) << c.where;

        // Spans from either side of each box edge and of the picture's.
        const int columns[] = {
            0,         1, c.box.Left - 3, c.box.Left, c.box.Left + 2, c.box.Right - 2, c.box.Right, c.box.Right + 1,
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
