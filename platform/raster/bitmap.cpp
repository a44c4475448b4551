#include "platform/raster/bitmap.h"

#include <algorithm>

TBitmap::TBitmap(int width, int height, std::unique_ptr<PixelMemory> memory)
    : Width(std::max(width, 0)), Height(std::max(height, 0)) {
    if (Width == 0 || Height == 0) Width = Height = 0;
    if (memory && PixelCount() > 0) {
        memory_ = std::move(memory);
        data_ = memory_->Data();
        std::fill(data_, data_ + PixelCount(), 0u);
    } else {
        heap_.assign(PixelCount(), 0u);
        data_ = heap_.data();
    }
}

TBitmap::TBitmap(const TBitmap& other)
    : Width(other.Width), Height(other.Height), heap_(other.Pixels(), other.Pixels() + other.PixelCount()) {
    data_ = heap_.data();
}

TBitmap& TBitmap::operator=(const TBitmap& other) {
    if (this == &other) return *this;
    if (Width != other.Width || Height != other.Height) {
        memory_.reset();
        Width = other.Width;
        Height = other.Height;
        heap_.assign(PixelCount(), 0u);
        data_ = heap_.data();
    }
    std::copy(other.Pixels(), other.Pixels() + other.PixelCount(), data_);
    return *this;
}

bool TBitmap::SamePixels(const TBitmap& other) const {
    return Width == other.Width && Height == other.Height &&
           std::equal(Pixels(), Pixels() + PixelCount(), other.Pixels());
}
