// A 32-bit pixel buffer. Each pixel holds a TColor value (bytes R, G, B, 0 in
// memory), which the desktop backend presents without conversion.
#pragma once

#include <cstdint>
#include <vector>

struct TBitmap {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint32_t> Pixels;

    TBitmap(int width, int height);
    std::uint32_t* Row(int y) { return Pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(Width); }
    const std::uint32_t* Row(int y) const {
        return Pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(Width);
    }
    std::uint32_t At(int x, int y) const { return Row(y)[x]; }
};
