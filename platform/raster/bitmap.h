// A 32-bit pixel buffer in the byte order both desktops present without
// conversion: B, G, R, X in memory, a 32-bit 0x00RRGGBB value (what a 24-bit
// TrueColor X visual and a 32-bit Windows DIB take). TColor keeps its own
// R | G << 8 | B << 16 layout; ToPixel and ToColor convert between them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/base/types.h"

constexpr std::uint32_t ToPixel(TColor c) {
    const auto v = std::uint32_t(c);
    return ((v & 0xFFu) << 16) | (v & 0xFF00u) | ((v >> 16) & 0xFFu);
}
constexpr TColor ToColor(std::uint32_t pixel) { return TColor(ToPixel(TColor(pixel & 0xFFFFFFu))); }

// Memory for a bitmap's pixels that a backend provides, such as a segment the
// display reads directly.
class PixelMemory {
public:
    virtual ~PixelMemory() = default;
    // Where the pixels are drawn into now.
    virtual std::uint32_t* Data() = 0;
    // Before a frame is drawn: hands out the buffer to draw it into (memory
    // that alternates between display buffers takes one the display does not
    // hold; Data() then says where it is) and says how many frames ago what
    // that buffer holds was shown: 1 the last frame (memory that stays where
    // it is), 2 the one before; 0 unknown (never shown).
    virtual int NextFrameBuffer() { return 1; }
};

// Sets p[0, n) to one value for 1 <= n <= 16, the runs most drawn (the
// glints): two to four overlapping 16-byte stores, or for 1 to 3 pixels the
// first, the middle and the last, instead of a loop whose length changes
// every time.
inline void FillShortRun(std::uint32_t* p, std::ptrdiff_t n, std::uint32_t value) {
    if (n >= 4) {
        const std::uint32_t four[4] = {value, value, value, value};
        std::memcpy(p, four, sizeof four);
        std::memcpy(p + n - 4, four, sizeof four);
        if (n > 8) {
            std::memcpy(p + 4, four, sizeof four);
            std::memcpy(p + n - 8, four, sizeof four);
        }
        return;
    }
    p[0] = value;
    p[n / 2] = value;
    p[n - 1] = value;
}

// Pixels FillShortRunWithoutBranch may write in its `spare`.
inline constexpr int kSpareOfShortRuns = 16;
// Sets p[0, n) to one value for 0 <= n <= 12 without a branch, for a loop
// of runs whose lengths change unpredictably: three 16-byte stores from the
// start, the middle and the end for 4 pixels and more, and three single
// ones likewise (inside any run of 1 pixel or more); the stores a run does
// not take go to `spare` (kSpareOfShortRuns pixels, whatever they hold
// afterwards).
inline void FillShortRunWithoutBranch(std::uint32_t* p, std::ptrdiff_t n, std::uint32_t value, std::uint32_t* spare) {
    std::uint32_t* four = spare + 4;
    std::uint32_t* one = four;
    // The targets chosen by conditional moves: compilers otherwise turn
    // such choices into the branches this is meant to avoid.
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    asm("cmp $4, %[n]\n\tcmovge %[p], %[four]\n\ttest %[n], %[n]\n\tcmovne %[p], %[one]"
        : [four] "+r"(four), [one] "+r"(one)
        : [n] "r"(n), [p] "r"(p)
        : "cc");
#else
    if (n >= 4) four = p;
    if (n != 0) one = p;
#endif
    const std::uint32_t values[4] = {value, value, value, value};
    const std::ptrdiff_t half = n >> 1;
    std::memcpy(four, values, sizeof values);
    std::memcpy(four + half - 2, values, sizeof values);
    std::memcpy(four + n - 4, values, sizeof values);
    one[0] = value;
    one[half] = value;
    one[n - 1] = value;
}

// Sets row[a, b) to one value.
inline void FillRun(std::uint32_t* row, std::ptrdiff_t a, std::ptrdiff_t b, std::uint32_t value) {
    const std::ptrdiff_t n = b - a;
    if (n >= 1 && n <= 16) {
        FillShortRun(row + a, n, value);
        return;
    }
    for (std::ptrdiff_t i = a; i < b; ++i) row[i] = value;
}

class TBitmap {
public:
    // Pixels on the heap, or in the backend's memory when it gives some; all 0.
    TBitmap(int width, int height, std::unique_ptr<PixelMemory> memory = nullptr);
    TBitmap(const TBitmap& other);
    // Takes the other's size and pixels (into its own memory when the sizes match).
    TBitmap& operator=(const TBitmap& other);

    int Width = 0;
    int Height = 0;

    std::uint32_t* Pixels() { return data_; }
    const std::uint32_t* Pixels() const { return data_; }
    std::size_t PixelCount() const { return std::size_t(Width) * std::size_t(Height); }
    std::uint32_t* Row(int y) { return data_ + std::size_t(y) * std::size_t(Width); }
    const std::uint32_t* Row(int y) const { return data_ + std::size_t(y) * std::size_t(Width); }
    std::uint32_t At(int x, int y) const { return Row(y)[x]; }
    TColor ColorAt(int x, int y) const { return ToColor(At(x, y)); }
    bool SamePixels(const TBitmap& other) const;
    // The backend's memory, or nullptr for pixels on the heap.
    PixelMemory* Memory() const { return memory_.get(); }
    // Before a frame is drawn into the pixels: the memory's buffer for it,
    // where the pixels then are, and that buffer's age
    // (PixelMemory::NextFrameBuffer); the heap stays where it is.
    int BeginFrame() {
        if (!memory_) return 1;
        const int age = memory_->NextFrameBuffer();
        data_ = memory_->Data();
        return age;
    }

private:
    std::unique_ptr<PixelMemory> memory_;
    std::vector<std::uint32_t> heap_;
    std::uint32_t* data_ = nullptr;
};
