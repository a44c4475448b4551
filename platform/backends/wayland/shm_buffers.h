// The two wl_shm buffers of one output, in one memfd pool. The saver's
// picture is drawn straight into one of them: before a frame it moves to the
// one the compositor does not hold. Nothing is copied.
#pragma once

#include <wayland-client.h>

#include <cstddef>
#include <cstdint>

namespace lumaris::platform::wayland {

class ShmBuffers {
public:
    // Black buffers of width x height pixels (XRGB8888: our B, G, R, X).
    ShmBuffers(wl_shm* shm, int width, int height);
    ~ShmBuffers();
    ShmBuffers(const ShmBuffers&) = delete;
    ShmBuffers& operator=(const ShmBuffers&) = delete;

    bool Ok() const { return buffers_[0].buffer && buffers_[1].buffer; }
    int Width() const { return width_; }
    int Height() const { return height_; }

    // The picture's pixels: the buffer it is in now.
    std::uint32_t* PicturePixels() { return buffers_[picture_].pixels; }
    // How many presents ago what that buffer holds was presented: 1 the
    // last, 2 the one before; 0 never.
    int PictureAge() const;
    // Whether the picture may be drawn: its buffer is free, or the other one.
    bool Writable() const;
    // Before the picture is drawn: moves it to a free buffer if the
    // compositor holds its own; the picture there is the one shown before
    // the last (PictureAge says so). True when it moved.
    bool MakeWritable();

    // The first commit: the other buffer, black.
    wl_buffer* Blank();
    // The picture's buffer, to show.
    wl_buffer* Present();

private:
    struct Buffer {
        wl_buffer* buffer = nullptr;
        std::uint32_t* pixels = nullptr;
        bool busy = false;          // attached, not released yet
        std::uint64_t shownAt = 0;  // the count of presents when it was last presented; 0 never
    };
    static void Released(void* data, wl_buffer* buffer);
    wl_buffer* HandOut(int index);

    int width_, height_;
    std::size_t bytes_ = 0;
    void* memory_ = nullptr;
    Buffer buffers_[2];
    int picture_ = 1;  // where the picture is
    std::uint64_t presents_ = 0;
};

}  // namespace lumaris::platform::wayland
