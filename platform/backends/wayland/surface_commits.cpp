#include "platform/backends/wayland/surface_commits.h"

#include <utility>

#include "platform/backends/wayland/surface_role.h"
#include "platform/model/form.h"
#include "platform/model/image.h"
#include "platform/raster/picture_damage.h"

namespace lumaris::platform::wayland {
namespace {

const wl_callback_listener kFrame = {
    [](void* d, wl_callback* callback, std::uint32_t) {
        wl_callback_destroy(callback);
        static_cast<SurfaceCommits*>(d)->OnFrameDone();
    },
};

}  // namespace

SurfaceCommits::~SurfaceCommits() {
    buffers_.reset();
    if (frameCallback_) wl_callback_destroy(frameCallback_);
}

void SurfaceCommits::Size(wl_shm* shm, int width, int height) {
    if (buffers_ && buffers_->Width() == width && buffers_->Height() == height) return;
    picture_ = nullptr;
    buffers_ = std::make_unique<ShmBuffers>(shm, width, height);
}

// One commit: the buffer, its damage, and the frame callback that lets the
// next frame be drawn.
void SurfaceCommits::Present(bool blank, const std::vector<TRect>* parts) {
    if (!buffers_ || !buffers_->Ok() || end_.Finished()) return;
    wl_buffer* buffer = blank ? buffers_->Blank() : buffers_->Present();
    if (!buffer) return;
    wl_surface* surface = role_.Surface();
    wl_surface_attach(surface, buffer, 0, 0);
    // Damage is what differs from the buffer shown before: the frame knows
    // which tiles it changed (in the buffer it drew and in the other one).
    ForEachPart(buffers_->Width(), buffers_->Height(), parts, [surface](const TRect& r, bool) {
        wl_surface_damage_buffer(surface, r.Left, r.Top, r.Width(), r.Height());
    });
    if (!frameCallback_) {
        frameCallback_ = wl_surface_frame(surface);
        wl_callback_add_listener(frameCallback_, &kFrame, this);
    }
    wl_surface_commit(surface);
}

void SurfaceCommits::ForgetFrame() {
    if (frameCallback_) wl_callback_destroy(std::exchange(frameCallback_, nullptr));
}

// The saver's picture, drawn straight into the output's buffers. A frame
// draws into the buffer the compositor does not hold, so that between
// frames the picture holds the frame shown.
class SurfaceCommits::Picture : public PresentTarget {
public:
    Picture(const TImage& picture, SurfaceCommits& commits, ShmBuffers& buffers)
        : PresentTarget(picture), commits_(commits), buffers_(buffers) {}
    std::uint32_t* Data() override { return buffers_.PicturePixels(); }
    int NextFrameBuffer() override {
        buffers_.MakeWritable();
        return buffers_.PictureAge();
    }
    void Present(const std::vector<TRect>* parts) override { commits_.Present(false, parts); }

private:
    SurfaceCommits& commits_;
    ShmBuffers& buffers_;
};

// The saver's picture (at the origin, the output's size) is drawn straight
// into the buffers; anything else keeps its pixels on the heap.
std::unique_ptr<PresentTarget> SurfaceCommits::MakePresentTarget(TImage& image, const TForm* shown, int width,
                                                                 int height) {
    if (picture_ || !buffers_ || !buffers_->Ok() || image.Parent() != shown || !image.Visible() || image.Left() != 0 ||
        image.Top() != 0 || width != buffers_->Width() || height != buffers_->Height())
        return nullptr;
    picture_ = &image;
    return std::make_unique<Picture>(image, *this, *buffers_);
}

void SurfaceCommits::ImageChanged(TImage& image) {
    if (&image == picture_) Present(false);
}

void SurfaceCommits::ControlDestroyed(TControl& control) {
    if (&control == picture_) picture_ = nullptr;
}

}  // namespace lumaris::platform::wayland
