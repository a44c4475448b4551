// What a frame changed in a picture: the row spans drawn (to undo them next
// frame) and the 16 x 4 tiles touched (to show only those). Both keep their
// memory between frames, so a steady frame allocates nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/types.h"

namespace lumaris::platform {

// The pixels [x0, x1) of row y.
struct PixelSpan {
    std::int32_t y, x0, x1;
};

// The spans a canvas wrote, in order; neighbours on one row are joined. Its
// memory is set aside once, for the frames of a big screen, and only the part
// written is ever touched; a busier frame makes it grow.
class SpanLog {
public:
    SpanLog() : SpanLog(kReserved) {}
    // A log that sets aside room for `reserved` spans.
    explicit SpanLog(std::size_t reserved) { spans_.reserve(reserved); }
    void Clear() { spans_.clear(); }
    void Add(std::int32_t y, std::int32_t x0, std::int32_t x1) {
        if (!spans_.empty()) {
            PixelSpan& last = spans_.back();
            if (last.y == y && x0 <= last.x1 && x1 >= last.x0) {
                if (x0 < last.x0) last.x0 = x0;
                if (x1 > last.x1) last.x1 = x1;
                return;
            }
        }
        spans_.push_back(PixelSpan{y, x0, x1});
    }
    // Spans not joined to the last: for a writer that joins its own.
    void Append(const PixelSpan* spans, std::size_t count) { spans_.insert(spans_.end(), spans, spans + count); }
    const std::vector<PixelSpan>& Spans() const { return spans_; }

private:
    static constexpr std::size_t kReserved = 1 << 16;
    std::vector<PixelSpan> spans_;
};

// How a target takes a frame's parts: how many rows of tiles make one row of
// rectangles, and the widest gap of unmarked tiles a rectangle spans (where
// starting a rectangle anew costs more than the pixels it would skip).
struct PartShape {
    int tileRows;
    int joinGap;
};
// For a target that copies each rectangle row by row, at a price for each
// row it starts (an X server): each row of tiles on its own.
inline constexpr PartShape kRowsOfTiles{1, 4};
// For a target that pays most for each rectangle (a GDI call, a compositor's
// damage box): four rows of tiles together, squares of 16 x 16 pixels.
inline constexpr PartShape kSquaresOfTiles{4, 2};

// The tiles of a width x height picture that changed, and the rectangles
// that cover them. Tiles are wide and short: the spans drawn are short runs
// on single rows, and an X server copies a rectangle row by row, each row's
// start costing about as much as a few dozen pixels more of the same row.
class TileDamage {
public:
    static constexpr int kTileShift = 4;  // 16 pixels across
    static constexpr int kTile = 1 << kTileShift;
    static constexpr int kTileRowsShift = 2;  // 4 rows down
    static constexpr int kTileRows = 1 << kTileRowsShift;

    void Resize(int width, int height);
    int Width() const { return width_; }
    int Height() const { return height_; }

    void Clear();
    void MarkAll();
    bool All() const { return all_; }
    // Spans inside the picture (callers clip them).
    void Mark(const PixelSpan& span) {
        std::uint8_t* row = marks_.data() + std::size_t(span.y >> kTileRowsShift) * stride_;
        // Most spans lie in one or two tiles: the ends, then any between.
        const int first = span.x0 >> kTileShift, last = (span.x1 - 1) >> kTileShift;
        row[first] = 1;
        row[last] = 1;
        for (int c = first + 1; c < last; ++c) row[c] = 1;
    }
    // Marks spans of 1 to kTile pixels inside the picture (one tile or two)
    // from a loop that marks many: the marks' memory in a value of its own,
    // which the loop's other stores cannot change. Valid until Resize.
    class ShortSpans {
    public:
        void Mark(std::int32_t y, std::int32_t x0, std::int32_t x1) const {
            std::uint8_t* row = marks_ + std::size_t(y >> kTileRowsShift) * stride_;
            row[x0 >> kTileShift] = 1;
            row[(x1 - 1) >> kTileShift] = 1;
        }
        // The same marks by place: a tile's is its row of tiles (y >>
        // kTileRowsShift) times Stride(), plus its column (x >> kTileShift).
        // A loop may work out many places at once, then mark them.
        std::uint32_t Stride() const { return std::uint32_t(stride_); }
        void MarkAt(std::uint32_t place) const { marks_[place] = 1; }
        // A place past the picture's tiles, which no rectangle reads: where
        // such a loop marks for a span it does not draw, instead of a branch.
        std::uint32_t Spare() const { return spare_; }

    private:
        friend class TileDamage;
        ShortSpans(std::uint8_t* marks, std::size_t stride, std::uint32_t spare)
            : marks_(marks), stride_(stride), spare_(spare) {}
        std::uint8_t* marks_;
        std::size_t stride_;
        std::uint32_t spare_;
    };
    ShortSpans MarkerOfShortSpans() {
        return ShortSpans(marks_.data(), stride_, std::uint32_t(stride_ * std::size_t(rows_)));
    }
    // Marks the tiles marked in `other`, of the same size.
    void Add(const TileDamage& other);
    void Mark(const SpanLog& log) {
        for (const PixelSpan& span : log.Spans()) Mark(span);
    }

    // The rectangles to show, in pixels clipped to the picture; the whole
    // picture after MarkAll. They come in bands, top to bottom: the runs of
    // marked tiles of a row of rectangles (shape.tileRows rows of tiles),
    // joined across gaps of up to shape.joinGap tiles, left to right, and
    // the rows below that have the same runs in the same band. All
    // rectangles of a band have its top and bottom; no two overlap.
    const std::vector<TRect>& Rectangles(PartShape shape = kRowsOfTiles);

private:
    int width_ = 0, height_ = 0, columns_ = 0, rows_ = 0;
    // A byte a tile, 1 when marked; each row of tiles padded with unmarked
    // ones to whole 8-byte words, which the other loops take at once; then
    // one word of spare marks (ShortSpans::Spare).
    std::size_t stride_ = 0;
    bool all_ = false;
    std::vector<std::uint8_t> marks_;
    std::vector<std::uint64_t> rowBits_;    // a row's marks as bits, while the rectangles are made
    std::vector<std::uint8_t> joinedRows_;  // the marks of rows of tiles that make one row of rectangles
    std::vector<TRect> rects_;
    // Puts the rectangles of the runs of marks in rows [r, r + shape.tileRows) in rects_.
    void AddRunsOfRows(int r, PartShape shape);
};

// Each rectangle of `parts` clipped to a width x height picture (those left
// empty skipped), or the whole picture for nullptr, with whether it is the
// last one shown.
template <typename Show>
void ForEachPart(int width, int height, const std::vector<TRect>* parts, Show show) {
    if (width <= 0 || height <= 0) return;
    if (!parts) {
        show(Rect(0, 0, width, height), true);
        return;
    }
    // Each rectangle is shown once the next one is known to be there.
    TRect pending{};
    bool held = false;
    for (const TRect& r : *parts) {
        const TRect c = Rect(r.Left < 0 ? 0 : r.Left, r.Top < 0 ? 0 : r.Top, r.Right > width ? width : r.Right,
                             r.Bottom > height ? height : r.Bottom);
        if (c.Left >= c.Right || c.Top >= c.Bottom) continue;
        if (held) show(pending, false);
        pending = c;
        held = true;
    }
    if (held) show(pending, true);
}

}  // namespace lumaris::platform
