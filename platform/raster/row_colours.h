// One colour a row of a picture: what a canvas keeps of the fills that span
// whole rows of it (TCanvas::SetRowColours). Its memory is kept while the
// size stays.
#pragma once

#include <cstdint>
#include <vector>

namespace lumaris::platform {

class RowColours {
public:
    // A width x height picture of rows all 0.
    void Resize(int width, int height) {
        width_ = width > 0 ? width : 0;
        colours_.assign(std::size_t(height > 0 ? height : 0), 0u);
    }
    int Width() const { return width_; }
    int Height() const { return int(colours_.size()); }
    std::uint32_t operator[](int y) const { return colours_[std::size_t(y)]; }
    const std::uint32_t* Data() const { return colours_.data(); }
    // The fill of [left, right) x [top, bottom) with `value`: the rows it
    // spans across the whole width take that colour.
    void Fill(long long left, long long top, long long right, long long bottom, std::uint32_t value) {
        if (left > 0 || right < width_) return;
        if (top < 0) top = 0;
        if (bottom > Height()) bottom = Height();
        for (long long y = top; y < bottom; ++y) colours_[std::size_t(y)] = value;
    }

private:
    int width_ = 0;
    std::vector<std::uint32_t> colours_;
};

}  // namespace lumaris::platform
