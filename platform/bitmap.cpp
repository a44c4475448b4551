#include "platform/bitmap.h"

#include <algorithm>

TBitmap::TBitmap(int width, int height) : Width(std::max(width, 0)), Height(std::max(height, 0)) {
    if (Width == 0 || Height == 0) Width = Height = 0;
    Pixels.assign(static_cast<std::size_t>(Width) * static_cast<std::size_t>(Height), 0u);
}
