#include "platform/backends/wayland/shm_buffers.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace lumaris::platform::wayland {
namespace {

constexpr int kBand = 16;  // rows one damage rectangle spans at most

}  // namespace

ShmBuffers::ShmBuffers(wl_shm* shm, int width, int height)
    : width_(std::max(width, 1)), height_(std::max(height, 1)) {
    const std::size_t one = std::size_t(width_) * std::size_t(height_) * 4;
    bytes_ = one * 2;
    const int fd = memfd_create("lumaris-wayland", MFD_CLOEXEC);
    if (fd < 0) return;
    if (ftruncate(fd, off_t(bytes_)) != 0 || bytes_ > 0x7FFFFFFF) {
        close(fd);
        return;
    }
    memory_ = mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (memory_ == MAP_FAILED) {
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
        b.stale.assign(std::size_t(height_), 0);
        wl_buffer_add_listener(b.buffer, &listener, &b);
    }
    wl_shm_pool_destroy(pool);
    close(fd);
    const std::size_t bands = std::size_t((height_ + kBand - 1) / kBand);
    bandLeft_.resize(bands);
    bandRight_.resize(bands);
    changed_.resize(std::size_t(height_));
}

ShmBuffers::~ShmBuffers() {
    for (Buffer& b : buffers_)
        if (b.buffer) wl_buffer_destroy(b.buffer);
    if (memory_) munmap(memory_, bytes_);
}

void ShmBuffers::Released(void* data, wl_buffer*) { static_cast<Buffer*>(data)->busy = false; }

ShmBuffers::Buffer* ShmBuffers::Free() {
    for (Buffer& b : buffers_)
        if (!b.busy && &b != shown_) return &b;
    // The one shown last, released again: nothing newer was handed out.
    if (shown_ && !shown_->busy) return shown_;
    return nullptr;
}

wl_buffer* ShmBuffers::HandOut(Buffer& b) {
    b.busy = true;
    shown_ = &b;
    return b.buffer;
}

wl_buffer* ShmBuffers::Blank(std::vector<TRect>& damage) {
    Buffer* b = Free();
    if (!Ok() || !b) return nullptr;
    damage.assign(1, Rect(0, 0, width_, height_));
    return HandOut(*b);  // fresh memory is zero: black
}

wl_buffer* ShmBuffers::Fill(const TBitmap& picture, std::vector<TRect>& damage) {
    damage.clear();
    Buffer* target = Free();
    if (!Ok() || !target || picture.Width < width_ || picture.Height < height_) return nullptr;
    // What shows now: the buffer handed out last (none: everything changed).
    // A row that differs from it is searched from both ends for the columns.
    const Buffer* previous = shown_;
    std::fill(bandLeft_.begin(), bandLeft_.end(), width_);
    std::fill(bandRight_.begin(), bandRight_.end(), 0);
    const std::size_t rowBytes = std::size_t(width_) * 4;
    for (int y = 0; y < height_; ++y) {
        const std::uint32_t* row = picture.Row(y);
        int left = 0, right = width_;
        if (previous) {
            const std::uint32_t* was = previous->pixels + std::size_t(y) * std::size_t(width_);
            if (std::memcmp(row, was, rowBytes) == 0) {
                left = right;
            } else {
                while (row[left] == was[left]) ++left;
                while (row[right - 1] == was[right - 1]) --right;
            }
        }
        changed_[std::size_t(y)] = left < right;
        if (left < right) {
            const std::size_t band = std::size_t(y / kBand);
            bandLeft_[band] = std::min(bandLeft_[band], left);
            bandRight_[band] = std::max(bandRight_[band], right);
        }
        if (target != previous && (left < right || target->stale[std::size_t(y)]))
            std::memcpy(target->pixels + std::size_t(y) * std::size_t(width_), row, rowBytes);
    }
    for (Buffer& b : buffers_) {
        if (&b == target) {
            std::fill(b.stale.begin(), b.stale.end(), 0);
        } else {
            for (std::size_t y = 0; y < b.stale.size(); ++y) b.stale[y] |= changed_[y];
        }
    }
    if (target == previous) {
        // Reused in place: it still shows the frame before, so the rows that
        // changed are written now.
        for (int y = 0; y < height_; ++y)
            if (changed_[std::size_t(y)])
                std::memcpy(target->pixels + std::size_t(y) * std::size_t(width_), picture.Row(y), rowBytes);
    }
    for (std::size_t band = 0; band < bandLeft_.size(); ++band) {
        if (bandLeft_[band] >= bandRight_[band]) continue;
        const int top = int(band) * kBand;
        damage.push_back(Rect(bandLeft_[band], top, bandRight_[band], std::min(top + kBand, height_)));
    }
    // Nothing changed: the frame shown stays (the buffer now holds it too).
    if (damage.empty()) return nullptr;
    return HandOut(*target);
}

}  // namespace lumaris::platform::wayland
