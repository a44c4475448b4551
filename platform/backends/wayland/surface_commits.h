// What the surface shows and when: its two buffers, the saver's picture
// drawn straight into them, and commits paced by the frame callback.
#pragma once

#include <wayland-client.h>

#include <memory>
#include <utility>
#include <vector>

#include "platform/backends/wayland/run_end.h"
#include "platform/backends/wayland/shm_buffers.h"
#include "platform/seams/present_target.h"
#include "platform/base/types.h"

class TControl;
class TForm;
class TImage;

namespace lumaris::platform::wayland {

class SurfaceRole;

class SurfaceCommits {
public:
    SurfaceCommits(const SurfaceRole& role, const RunEnd& end) : role_(role), end_(end) {}
    ~SurfaceCommits();
    SurfaceCommits(const SurfaceCommits&) = delete;
    SurfaceCommits& operator=(const SurfaceCommits&) = delete;

    // Buffers of this size, new (black, and no picture in them) unless they are.
    void Size(wl_shm* shm, int width, int height);
    bool HasBuffers() const { return buffers_ != nullptr; }
    // The buffers' size differs from this one.
    bool SizeDiffers(std::pair<int, int> size) const {
        return buffers_ && std::pair{buffers_->Width(), buffers_->Height()} != size;
    }
    // The picture's buffer (or the first, black one), damaged whole or in these parts.
    void Present(bool blank, const std::vector<TRect>* parts = nullptr);
    // A next frame may be drawn: the last one's callback came, and a buffer is free.
    bool MayDraw() const { return !frameCallback_ && (!picture_ || buffers_->Writable()); }
    // The frame asked may never come: forgotten, asked again with the next commit.
    void ForgetFrame();
    void OnFrameDone() { frameCallback_ = nullptr; }

    std::unique_ptr<PresentTarget> MakePresentTarget(TImage& image, const TForm* shown, int width, int height);
    void ImageChanged(TImage& image);
    void ControlDestroyed(TControl& control);

private:
    class Picture;
    const SurfaceRole& role_;
    const RunEnd& end_;
    std::unique_ptr<ShmBuffers> buffers_;
    wl_callback* frameCallback_ = nullptr;
    TImage* picture_ = nullptr;  // the picture drawn in the buffers
};

}  // namespace lumaris::platform::wayland
