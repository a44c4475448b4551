#include "platform/raster/picture_damage.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace lumaris::platform {
namespace {

// The first bit of `bits` at or after `from` that differs from `flip`'s (0:
// the first set bit, all ones: the first clear one), or `limit`.
[[gnu::always_inline]] inline int NextDiffering(const std::uint64_t* bits, int from, int limit, std::uint64_t flip) {
    if (from >= limit) return limit;
    int w = from >> 6;
    std::uint64_t word = (bits[w] ^ flip) & (~std::uint64_t(0) << (from & 63));
    const int words = (limit + 63) >> 6;
    while (!word) {
        if (++w >= words) return limit;
        word = bits[w] ^ flip;
    }
    return std::min((w << 6) + std::countr_zero(word), limit);
}

inline int NextSet(const std::uint64_t* bits, int from, int limit) { return NextDiffering(bits, from, limit, 0); }
inline int NextClear(const std::uint64_t* bits, int from, int limit) {
    return NextDiffering(bits, from, limit, ~std::uint64_t(0));
}

// The marks of 8 tiles (bytes of 0 or 1), the first at the lowest address.
std::uint64_t WordOfMarks(const std::uint8_t* marks) {
    std::uint64_t word;
    std::memcpy(&word, marks, sizeof word);
    return word;
}

// The marks of WordOfMarks (or several of them or'ed together) as 8 bits, the first tile's lowest.
std::uint64_t BitsOfMarks(std::uint64_t word) {
    if constexpr (std::endian::native == std::endian::little) {
        return (word * 0x0102040810204080ull) >> 56;
    } else {
        std::uint64_t bits = 0;
        for (int i = 0; i < 8; ++i) bits |= ((word >> (56 - 8 * i)) & 1) << i;
        return bits;
    }
}
// The marks of `count` tiles (a multiple of 8, at most 64) as bits, the first tile's lowest.
[[gnu::always_inline]] inline std::uint64_t BitsOfTiles(const std::uint8_t* marks, std::size_t count) {
    std::uint64_t bits = 0;
    for (std::size_t c = 0; c < count; c += 8) bits |= BitsOfMarks(WordOfMarks(marks + c)) << c;
    return bits;
}
}  // namespace

void TileDamage::Resize(int width, int height) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    columns_ = (width_ + kTile - 1) >> kTileShift;
    rows_ = (height_ + kTileRows - 1) >> kTileRowsShift;
    stride_ = (std::size_t(columns_) + 7) & ~std::size_t(7);
    marks_.assign(stride_ * std::size_t(rows_) + 8, 0);
    rowBits_.assign((std::size_t(columns_) + 63) / 64, 0);
    joinedRows_.assign(stride_, 0);
    rects_.clear();
    rects_.reserve((std::size_t(columns_) / 2 + 1) * std::size_t(rows_) + 1);
    all_ = false;
}

void TileDamage::Clear() {
    if (!marks_.empty()) std::memset(marks_.data(), 0, marks_.size());
    all_ = false;
}

void TileDamage::MarkAll() { all_ = true; }

void TileDamage::Add(const TileDamage& other) {
    all_ = all_ || other.all_;
    // Whole words: the rows are.
    const std::size_t n = std::min(marks_.size(), other.marks_.size());
    std::uint8_t* to = marks_.data();
    const std::uint8_t* from = other.marks_.data();
    for (std::size_t i = 0; i < n; i += 8) {
        std::uint64_t a, b;
        std::memcpy(&a, to + i, 8);
        std::memcpy(&b, from + i, 8);
        a |= b;
        std::memcpy(to + i, &a, 8);
    }
}

const std::vector<TRect>& TileDamage::Rectangles(PartShape shape) {
    rects_.clear();
    if (width_ == 0 || height_ == 0) return rects_;
    if (all_) {
        rects_.push_back(Rect(0, 0, width_, height_));
        return rects_;
    }
    std::size_t band = 0;  // where the last band starts in rects_
    shape.tileRows = std::max(shape.tileRows, 1);
    for (int r = 0; r < rows_; r += shape.tileRows) {
        const std::size_t start = rects_.size();
        const int top = r << kTileRowsShift, bottom = std::min(top + (shape.tileRows << kTileRowsShift), height_);
        AddRunsOfRows(r, shape);
        // The same runs as the band just above: that band grows instead.
        const std::size_t n = rects_.size() - start;
        bool same = n > 0 && start - band == n && rects_[band].Bottom == top;
        for (std::size_t i = 0; same && i < n; ++i)
            same = rects_[band + i].Left == rects_[start + i].Left && rects_[band + i].Right == rects_[start + i].Right;
        if (same) {
            for (std::size_t i = band; i < start; ++i) rects_[i].Bottom = bottom;
            rects_.resize(start);
        } else if (n > 0) {
            band = start;
        }
    }
    return rects_;
}

void TileDamage::AddRunsOfRows(int r, PartShape shape) {
    const int rowsEnd = std::min(r + shape.tileRows, rows_);
    const std::uint8_t* row = marks_.data() + std::size_t(r) * stride_;
    if (rowsEnd - r > 1) {
        // Several rows of tiles make one row of rectangles: their marks or'ed.
        std::uint8_t* joined = joinedRows_.data();
        for (std::size_t c = 0; c < stride_; c += 8) {
            std::uint64_t marks = WordOfMarks(row + c);
            for (int k = 1; k < rowsEnd - r; ++k) marks |= WordOfMarks(row + std::size_t(k) * stride_ + c);
            std::memcpy(joined + c, &marks, sizeof marks);
        }
        row = joined;
    }
    // A word of bits takes the marks of 64 tiles, 8 words of them; a row of
    // tiles is whole words of marks, the last word's tiles past the picture
    // unmarked.
    std::uint64_t* bits = rowBits_.data();
    std::uint64_t any = 0;
    const std::size_t whole = stride_ >> 6;
    for (std::size_t w = 0; w < whole; ++w) any |= bits[w] = BitsOfTiles(row + (w << 6), 64);
    if (const std::size_t rest = stride_ & 63) any |= bits[whole] = BitsOfTiles(row + (whole << 6), rest);
    if (!any) return;
    const int top = r << kTileRowsShift, bottom = std::min(rowsEnd << kTileRowsShift, height_);
    for (int c = NextSet(bits, 0, columns_); c < columns_;) {
        int end = NextClear(bits, c, columns_);  // one past the run's last marked tile
        for (int next = NextSet(bits, end, columns_); next < columns_ && next - end <= shape.joinGap;
             next = NextSet(bits, end, columns_))
            end = NextClear(bits, next, columns_);
        rects_.push_back(Rect(c << kTileShift, top, std::min(end << kTileShift, width_), bottom));
        c = NextSet(bits, end, columns_);
    }
}

}  // namespace lumaris::platform
