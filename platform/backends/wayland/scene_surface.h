// The saver's scene on its output: the surface in its role, its scale and
// its commits, and the form shown on it. It is drawn at the output's pixel
// size and shown at the surface's logical size; a new size or scale starts
// the scene again.
#pragma once

#include <wayland-client.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/backends/wayland/run_end.h"
#include "platform/backends/wayland/surface_commits.h"
#include "platform/backends/wayland/surface_role.h"
#include "platform/backends/wayland/surface_scale.h"

namespace lumaris::platform::wayland {

class Globals;
class Output;

class SceneSurface {
public:
    SceneSurface(Globals& globals, Output& output, RunEnd& end);

    // Puts the surface over the output and waits for its size; false with
    // the reason when that cannot be done.
    bool Open(bool window, std::string& why);

    // The buffers' size: the output's pixels, or the logical size times the
    // integer scale where there is no viewport.
    std::pair<int, int> PixelSize() const { return scale_.PixelSize(role_.Width(), role_.Height()); }
    // A point of the surface in the scene's pixels (none while it has no size).
    std::optional<std::pair<int, int>> ScenePoint(wl_fixed_t x, wl_fixed_t y) const;
    TForm* Shown() const { return shown_; }
    // Frames may be drawn: the surface has its size and the last frame is done.
    bool MayDraw() const { return role_.Configured() && commits_.MayDraw(); }

    // The form on the surface: at once a black picture, as a window's
    // background, until the first frame. `seatless`: the compositor offers no seat.
    void Show(TForm& form, bool seatless);
    void ControlDestroyed(TControl& control);
    void ImageChanged(TImage& image) { commits_.ImageChanged(image); }
    std::unique_ptr<PresentTarget> MakePresentTarget(TImage& image, int width, int height) {
        return commits_.MakePresentTarget(image, shown_, width, height);
    }

    // The output's changes are complete; the output went away.
    void OnOutputDone();
    void OnOutputGone() { role_.OnClosed(kOutputGone); }

private:
    void PreferredScaleChanged();
    void StartAgainIfResized();
    void CommitAcked();
    void MapAgainIfNoSeat(bool seatless);

    Globals& globals_;
    Output& output_;
    RunEnd& end_;
    // In this order, so that they go in the order made backwards.
    SurfaceRole role_;
    SurfaceScale scale_;
    SurfaceCommits commits_;
    TForm* shown_ = nullptr;
    bool mappedAgain_ = false;
};

}  // namespace lumaris::platform::wayland
