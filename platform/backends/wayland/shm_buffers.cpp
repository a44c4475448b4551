/*
 * Splits one shared mapping into two buffers and tracks which of them the compositor holds. A
 * frame calls MakeWritable, draws into PicturePixels and hands the buffer out with Present; it
 * stays busy until Released runs during event dispatch. If the memory cannot be had, the buffers
 * stay null and Ok is false.
 */
#include "platform/backends/wayland/shm_buffers.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>

namespace lumaris::platform::wayland {

ShmBuffers::ShmBuffers(wl_shm* shm, int width, int height) : width_(std::max(width, 1)), height_(std::max(height, 1)) {
    const std::size_t one = std::size_t(width_) * std::size_t(height_) * 4;
    bytes_ = one * 2;
    if (bytes_ > 0x7FFFFFFF) return;  // a pool's size is an int
    const int fd = memfd_create("lumaris-wayland", MFD_CLOEXEC);
    if (fd < 0) return;
    if (ftruncate(fd, off_t(bytes_)) != 0) {
        close(fd);
        return;
    }
    memory_ = mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (memory_ == MAP_FAILED) {
        // MAP_FAILED is not null, and the destructor unmaps whatever is not null.
        memory_ = nullptr;
        close(fd);
        return;
    }
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, int(bytes_));
    static const wl_buffer_listener listener = {Released};
    for (int i = 0; i < 2; ++i) {
        Buffer& b = buffers_[i];
        b.pixels = reinterpret_cast<std::uint32_t*>(static_cast<char*>(memory_) + one * std::size_t(i));
        b.buffer = wl_shm_pool_create_buffer(pool, int(one * std::size_t(i)), width_, height_, width_ * 4,
                                             WL_SHM_FORMAT_XRGB8888);
        wl_buffer_add_listener(b.buffer, &listener, &b);
    }
    // The buffers keep the pool's memory alive, and the mapping does not need the descriptor.
    wl_shm_pool_destroy(pool);
    close(fd);
}

ShmBuffers::~ShmBuffers() {
    for (Buffer& b : buffers_)
        if (b.buffer) wl_buffer_destroy(b.buffer);
    if (memory_) munmap(memory_, bytes_);
}

void ShmBuffers::Released(void* data, wl_buffer*) { static_cast<Buffer*>(data)->busy = false; }

int ShmBuffers::PictureAge() const {
    const std::uint64_t shownAt = buffers_[picture_].shownAt;
    // After 5 presents, a buffer shown at 5 has age 1 and one shown at 4 has age 2.
    return shownAt == 0 ? 0 : int(presents_ - shownAt + 1);
}

bool ShmBuffers::Writable() const { return !buffers_[picture_].busy || !buffers_[1 - picture_].busy; }

bool ShmBuffers::MakeWritable() {
    // False also when both buffers are held, so Writable has to be asked separately.
    if (!buffers_[picture_].busy || buffers_[1 - picture_].busy) return false;
    picture_ = 1 - picture_;
    return true;
}

wl_buffer* ShmBuffers::HandOut(int index) {
    buffers_[index].busy = true;
    return buffers_[index].buffer;
}

wl_buffer* ShmBuffers::Blank() {
    const int index = 1 - picture_;
    if (!Ok() || buffers_[index].busy) return nullptr;
    return HandOut(index);  // fresh memory is zero: black
}

wl_buffer* ShmBuffers::Present() {
    if (!Ok()) return nullptr;
    buffers_[picture_].shownAt = ++presents_;
    return HandOut(picture_);
}

}  // namespace lumaris::platform::wayland
