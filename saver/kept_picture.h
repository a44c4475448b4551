// The kept picture held as a description: one colour a row, as the fills
// across whole rows paint it, and the pixels of a few boxes around whatever
// else the kept parts draw (the sun, the moon with its glow and phase, any
// stage's kept shapes), each box as small as what it holds. The boxes are
// found by a first pass that measures what each drawing operation may touch;
// then each box is drawn by a pass of its own. It also keeps, stage by stage,
// which pixels each stage's kept parts paint in the boxes, so that moving
// parts an earlier stage drew there are covered again as the whole frame
// covers them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/raster/bitmap.h"
#include "platform/raster/canvas.h"
#include "platform/raster/picture_damage.h"
#include "platform/raster/row_colours.h"
#include "scene/stage_pass.h"

namespace lumaris::saver {

class KeptPicture {
public:
    // What draws the kept parts: on `canvas`, telling `watch` before each
    // stage. It is called several times and must draw the same each time.
    class Drawing {
    public:
        virtual void Draw(TCanvas& canvas, lumaris::scene::StageWatch& watch) = 0;

    protected:
        ~Drawing() = default;
    };
    // At most this many boxes: more are joined into the fewest pixels.
    static constexpr std::size_t kMostBoxes = 8;

    // A width x height picture of what `drawing` draws. Memory is kept
    // while the sizes stay.
    void Build(int width, int height, Drawing& drawing);

    int Width() const { return rows_.Width(); }
    int Height() const { return rows_.Height(); }
    // The colour of each row outside the boxes.
    const std::uint32_t* RowColours() const { return rows_.Data(); }
    // How many rows above row y (0 to Height()) hold a pixel of another
    // colour than their row's: rows [a, b) are each one colour when the
    // counts at a and b are the same.
    const std::uint32_t* MixedRowsBefore() const { return mixedBefore_.data(); }
    std::size_t BoxCount() const { return boxes_.size(); }
    const TRect& Box(std::size_t i) const { return boxes_[i].part; }

    // The pixels [x0, x1) of row y, inside the picture, into `row`: the
    // same row of a picture of this width. Most spans are a few pixels of
    // stars, gulls and contrails on rows without a box: inline.
    void CopySpan(std::uint32_t* row, int y, int x0, int x1) const {
        const std::uint32_t colour = rows_[y];
        if (!rowInBox_[std::size_t(y)]) {
            FillRun(row, x0, x1, colour);
            return;
        }
        if (!oneBox_) {
            CopySpanAcrossBoxes(row, y, x0, x1);
            return;
        }
        // The one box (the sun's or the moon's, most often): the stars on its rows.
        const TRect& part = oneBox_->part;
        if (x1 <= part.Left || x0 >= part.Right) {
            FillRun(row, x0, x1, colour);
            return;
        }
        const int a = x0 > part.Left ? x0 : part.Left, b = x1 < part.Right ? x1 : part.Right;
        FillRun(row, x0, a, colour);
        std::memcpy(row + a, oneBox_->pixels.Row(y - part.Top) + (a - part.Left),
                    std::size_t(b - a) * sizeof(std::uint32_t));
        FillRun(row, b, x1, colour);
    }
    // Every pixel into `to`, of this size.
    void CopyAll(TBitmap& to) const;
    // Where `span` of `shown`, drawn before stage `stage` ran, lies under a
    // kept part of that stage or a later one: the kept picture back there.
    // Whether a kept part of stage `stage` or a later one paints in a box.
    bool CoversFrom(int stage) const { return stage <= lastCoveringStage_; }
    void Cover(TBitmap& shown, const lumaris::platform::PixelSpan& span, int stage) const {
        if (rowInBox_[std::size_t(span.y)]) CoverInBoxes(shown, span, stage);
    }

private:
    struct KeptBox {
        TRect part;  // within the picture
        TBitmap pixels{0, 0};
        // A byte a pixel: 1 + the last stage whose kept parts paint it
        // (stages that read what lies under them aside), 0 for none.
        std::vector<std::uint8_t> paintedBy;
    };
    class Measure;
    class Record;
    void CopySpanAcrossBoxes(std::uint32_t* row, int y, int x0, int x1) const;
    void CoverInBoxes(TBitmap& shown, const lumaris::platform::PixelSpan& span, int stage) const;
    // Boxes that hold `rects` and overlap none of each other, at most kMostBoxes.
    void PlaceBoxes(std::vector<TRect>& rects);
    void IndexRows();

    lumaris::platform::RowColours rows_;
    std::vector<KeptBox> boxes_;          // by their left edge
    const KeptBox* oneBox_ = nullptr;     // the box, when there is one alone
    std::vector<std::uint8_t> rowInBox_;  // a row each: 1 where a box lies
    std::vector<std::uint32_t> mixedBefore_;
    int lastCoveringStage_ = -1;
    // Kept between builds for their memory.
    DrawnBounds bounds_;
    std::vector<TRect> rects_;
    lumaris::platform::SpanLog spans_{0};
    std::vector<std::uint8_t> readStages_;  // a stage each: 1 when it copied from the kept picture
    TBitmap nothing_{0, 0};                 // under the measuring canvas
};

}  // namespace lumaris::saver
