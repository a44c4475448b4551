#include "platform/picture_damage.h"

#include <algorithm>
#include <utility>

namespace lumaris::platform {
namespace {
// Tiles left out between two runs that are still sent as one rectangle: a
// request costs more than the few pixels it would skip.
constexpr int kJoinGap = 2;
}  // namespace

void TileDamage::Resize(int width, int height) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    columns_ = (width_ + kTile - 1) >> kTileShift;
    rows_ = (height_ + kTile - 1) >> kTileShift;
    marks_.assign(std::size_t(columns_) * std::size_t(rows_), 0);
    const std::size_t perRow = std::size_t(columns_) / 2 + 1;
    rects_.clear();
    rects_.reserve(perRow * std::size_t(rows_) + 1);
    open_.clear();
    open_.reserve(perRow);
    next_.clear();
    next_.reserve(perRow);
    all_ = false;
}

void TileDamage::Clear() {
    std::fill(marks_.begin(), marks_.end(), std::uint8_t(0));
    all_ = false;
}

void TileDamage::MarkAll() { all_ = true; }

void TileDamage::Add(const TileDamage& other) {
    all_ = all_ || other.all_;
    const std::size_t n = std::min(marks_.size(), other.marks_.size());
    std::uint8_t* __restrict to = marks_.data();
    const std::uint8_t* __restrict from = other.marks_.data();
    for (std::size_t i = 0; i < n; ++i) to[i] |= from[i];
}

const std::vector<TRect>& TileDamage::Rectangles() {
    rects_.clear();
    if (width_ == 0 || height_ == 0) return rects_;
    if (all_) {
        rects_.push_back(Rect(0, 0, width_, height_));
        return rects_;
    }
    auto close = [this](const TRect& t) {
        rects_.push_back(Rect(t.Left << kTileShift, t.Top << kTileShift, std::min(t.Right << kTileShift, width_),
                              std::min(t.Bottom << kTileShift, height_)));
    };
    open_.clear();
    for (int r = 0; r < rows_; ++r) {
        const std::uint8_t* row = marks_.data() + std::size_t(r) * std::size_t(columns_);
        next_.clear();
        std::size_t o = 0;  // open_ is ordered by column, as the runs are
        for (int c = 0; c < columns_;) {
            if (!row[c]) {
                ++c;
                continue;
            }
            int end = c + 1;  // one past the run's last marked tile
            for (int k = end; k < columns_ && k <= end + kJoinGap; ++k)
                if (row[k]) end = k + 1;
            while (o < open_.size() && open_[o].Left < c) close(open_[o++]);
            if (o < open_.size() && open_[o].Left == c && open_[o].Right == end) {
                TRect grown = open_[o++];
                grown.Bottom = r + 1;
                next_.push_back(grown);
            } else {
                next_.push_back(Rect(c, r, end, r + 1));
            }
            c = end;
        }
        while (o < open_.size()) close(open_[o++]);
        std::swap(open_, next_);
    }
    for (const TRect& t : open_) close(t);
    return rects_;
}

}  // namespace lumaris::platform
