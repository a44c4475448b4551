// The saver's surface on its output and the role that puts it there: an
// overlay layer surface anchored to every edge with exclusive keyboard
// input, or a fullscreen xdg_toplevel where the compositor has no layer
// shell (or a window is asked for); its logical size as configured.
#pragma once

#include <wayland-client.h>

#include <cstdint>
#include <functional>
#include <utility>

#include "platform/backends/wayland/run_end.h"

struct zwlr_layer_shell_v1;
struct zwlr_layer_surface_v1;
struct xdg_wm_base;
struct xdg_surface;
struct xdg_toplevel;

namespace lumaris::platform::wayland {

class Globals;
class Output;

class SurfaceRole {
public:
    // `acked`: a configure was acked, to take effect at the next commit.
    SurfaceRole(const Output& output, RunEnd& end, std::function<void()> acked)
        : output_(output), end_(end), acked_(std::move(acked)) {}
    ~SurfaceRole();
    SurfaceRole(const SurfaceRole&) = delete;
    SurfaceRole& operator=(const SurfaceRole&) = delete;

    wl_surface* Make(wl_compositor* compositor);
    // All of it is opaque: nothing below needs drawing.
    void MakeOpaque(wl_compositor* compositor);
    // The layer surface, or the fullscreen window (`window`, or no layer shell).
    void Cover(const Globals& globals, bool window);

    wl_surface* Surface() const { return surface_; }
    bool Configured() const { return configured_; }
    std::int32_t Width() const { return width_; }
    std::int32_t Height() const { return height_; }
    // The configures acked so far.
    unsigned Acks() const { return acks_; }
    bool IsWindow() const { return toplevel_ != nullptr; }
    // A fullscreen window asks again to cover its output.
    void AskFullscreen();
    void Commit() { wl_surface_commit(surface_); }

    // Protocol events, from the listeners.
    void OnConfigure(std::int32_t width, std::int32_t height);
    void OnAcked();
    void OnClosed(OutputExit exit);

private:
    void MakeLayerSurface(zwlr_layer_shell_v1* shell);
    void MakeWindow(xdg_wm_base* base);

    const Output& output_;
    RunEnd& end_;
    std::function<void()> acked_;
    wl_surface* surface_ = nullptr;
    zwlr_layer_surface_v1* layerSurface_ = nullptr;
    xdg_surface* xdgSurface_ = nullptr;
    xdg_toplevel* toplevel_ = nullptr;
    std::int32_t width_ = 0, height_ = 0;
    bool configured_ = false;
    unsigned acks_ = 0;
};

}  // namespace lumaris::platform::wayland
