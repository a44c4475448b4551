// The kept picture held as a description: one colour a row, as the sky and
// sea bands paint it, and the pixels of one box (the sun, or the moon with
// its glow and phase), the only part that needs them. Its canvas draws in
// the picture's coordinates: a fill across whole rows sets those rows'
// colour, and its part of the box; everything else lands in the box, clipped
// to it and to the picture. Nothing the kept parts draw lies outside the box
// but whole rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "platform/row_colours.h"

namespace lumaris::saver {

class KeptPicture {
public:
    // A width x height picture, every row 0, that keeps the pixels of `box`
    // (which may reach past the picture). Memory is made only when the
    // size or the box's size changes.
    void Reset(int width, int height, const TRect& box);
    TCanvas& Canvas() { return canvas_; }

    int Width() const { return rows_.Width(); }
    int Height() const { return rows_.Height(); }
    // The colour of each row outside the box.
    const std::uint32_t* RowColours() const { return rows_.Data(); }
    // The box within the picture.
    const TRect& BoxPart() const { return part_; }

    // The pixels [x0, x1) of row y, inside the picture, into `row`: the
    // same row of a picture of this width. Most spans are a few pixels of
    // stars, gulls and contrails: inline.
    void CopySpan(std::uint32_t* row, int y, int x0, int x1) const {
        const std::uint32_t colour = rows_[y];
        if (y < part_.Top || y >= part_.Bottom || x1 <= part_.Left || x0 >= part_.Right) {
            FillRun(row, x0, x1, colour);
            return;
        }
        const int a = x0 > part_.Left ? x0 : part_.Left, b = x1 < part_.Right ? x1 : part_.Right;
        FillRun(row, x0, a, colour);
        std::memcpy(row + a, box_.Row(y - origin_.y) + (a - origin_.x), std::size_t(b - a) * sizeof(std::uint32_t));
        FillRun(row, b, x1, colour);
    }
    // Every pixel into `to`, of this size.
    void CopyAll(TBitmap& to) const;

private:
    lumaris::platform::RowColours rows_;
    TBitmap box_{0, 0};
    TPoint origin_{};  // the box's top left in the picture
    TRect part_{};
    TCanvas canvas_{&box_};
};

}  // namespace lumaris::saver
