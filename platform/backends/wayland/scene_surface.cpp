#include "platform/backends/wayland/scene_surface.h"

#include "platform/backends/wayland/globals.h"
#include "platform/backends/wayland/output.h"
#include "platform/model/form.h"

namespace lumaris::platform::wayland {

SceneSurface::SceneSurface(Globals& globals, Output& output, RunEnd& end)
    : globals_(globals), output_(output), end_(end), role_(output, end, [this] { CommitAcked(); }),
      scale_(globals, output, [this] { PreferredScaleChanged(); }), commits_(role_, end) {}

bool SceneSurface::Open(bool window, std::string& why) {
    output_.TakePendingScale();
    scale_.Make(role_.Make(globals_.Compositor()));
    role_.MakeOpaque(globals_.Compositor());
    role_.Cover(globals_, window);
    role_.Commit();
    while (!role_.Configured() && !end_.Finished())
        if (!globals_.Dispatch()) {
            why = "the compositor went away";
            return false;
        }
    if (end_.Finished() || role_.Width() <= 0 || role_.Height() <= 0) {
        why = "the compositor gave the surface no size";
        return false;
    }
    return true;
}

// In the scene's pixels: the surface's coordinates times the buffer's ratio to it.
std::optional<std::pair<int, int>> SceneSurface::ScenePoint(wl_fixed_t x, wl_fixed_t y) const {
    const auto [w, h] = PixelSize();
    const std::int32_t width = role_.Width(), height = role_.Height();
    if (width <= 0 || height <= 0) return std::nullopt;
    return std::pair{int(std::int64_t(wl_fixed_to_int(x)) * w / width),
                     int(std::int64_t(wl_fixed_to_int(y)) * h / height)};
}

void SceneSurface::OnOutputDone() {
    if (!role_.Configured()) return;
    output_.TakePendingScale();
    scale_.UseOutputScale(role_.Surface());
    StartAgainIfResized();
}

void SceneSurface::PreferredScaleChanged() {
    if (role_.Configured()) StartAgainIfResized();
}

// The pixels of the output changed under the buffers (a new mode or scale).
void SceneSurface::StartAgainIfResized() {
    if (commits_.SizeDiffers(PixelSize())) end_.StartAgain();
}

// A configure takes effect at the next commit: made at once, not at the
// next frame, which may be far (paused under a locker): a fullscreen state
// asked after mapping is then applied while nothing is drawn.
void SceneSurface::CommitAcked() {
    if (shown_ && commits_.HasBuffers() && !end_.Resized() && !end_.Finished()) role_.Commit();
}

void SceneSurface::Show(TForm& form, bool seatless) {
    shown_ = &form;
    const auto [width, height] = PixelSize();
    commits_.Size(globals_.Shm(), width, height);
    scale_.ShowAt(role_.Width(), role_.Height());
    commits_.Present(true);
    if (!std::exchange(mappedAgain_, true)) MapAgainIfNoSeat(seatless);
    // Asked again once mapped: a compositor may place a new window on the
    // output with the focus whatever it was asked, but move a mapped one.
    role_.AskFullscreen();
}

// weston's shell puts a fullscreen window over its output when it maps it,
// and after that only when it activates it for a seat; the commit after the
// mapping one moves it where a new window would go (under the panel). Where
// there is no seat, that commit is made at once, still black, and the window
// is mapped again: the place it gets then is kept.
void SceneSurface::MapAgainIfNoSeat(bool seatless) {
    if (!role_.IsWindow() || !seatless || end_.Finished()) return;
    commits_.Present(false);  // the picture's buffer: not drawn yet, black
    wl_surface_attach(role_.Surface(), nullptr, 0, 0);
    role_.Commit();
    role_.AskFullscreen();
    const unsigned acks = role_.Acks();
    role_.Commit();
    while (role_.Acks() == acks && !end_.Finished())
        if (!globals_.Dispatch()) return end_.Lost();
    // The frame asked while unmapped may never come: asked again with the mapping commit.
    commits_.ForgetFrame();
    commits_.Present(false);
}

void SceneSurface::ControlDestroyed(TControl& control) {
    if (&control == shown_) shown_ = nullptr;
    commits_.ControlDestroyed(control);
}

}  // namespace lumaris::platform::wayland
