// The two wl_shm buffers of one output, in one memfd pool: each frame goes
// into the one the compositor has released, copying only the rows that
// buffer does not hold yet, and the damage is what differs from the frame
// shown before.
#pragma once

#include <wayland-client.h>

#include <cstdint>
#include <vector>

#include "platform/bitmap.h"
#include "platform/types.h"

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

    // A released buffer holding the black picture (for the first commit).
    wl_buffer* Blank(std::vector<TRect>& damage);
    // A released buffer holding `picture` (at least width x height), with
    // the rectangles that changed since the buffer handed out last; nullptr
    // while the compositor holds both, or when nothing changed.
    wl_buffer* Fill(const TBitmap& picture, std::vector<TRect>& damage);

private:
    struct Buffer {
        wl_buffer* buffer = nullptr;
        std::uint32_t* pixels = nullptr;
        bool busy = false;
        std::vector<std::uint8_t> stale;  // rows that differ from the newest picture
    };
    static void Released(void* data, wl_buffer* buffer);
    Buffer* Free();
    wl_buffer* HandOut(Buffer& b);

    int width_, height_;
    std::size_t bytes_ = 0;
    void* memory_ = nullptr;
    Buffer buffers_[2];
    Buffer* shown_ = nullptr;  // the one handed out last
    // Per band of rows, the columns that changed this frame.
    std::vector<int> bandLeft_, bandRight_;
    std::vector<std::uint8_t> changed_;
};

}  // namespace lumaris::platform::wayland
