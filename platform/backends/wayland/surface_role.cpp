#include "platform/backends/wayland/surface_role.h"

#include "platform/backends/wayland/globals.h"
#include "platform/backends/wayland/layer_shell.h"
#include "platform/backends/wayland/output.h"
#include "protocols/xdg-shell-client-protocol.h"

namespace lumaris::platform::wayland {
namespace {

SurfaceRole& Of(void* data) { return *static_cast<SurfaceRole*>(data); }

const zwlr_layer_surface_v1_listener kLayerSurface = {
    [](void* d, zwlr_layer_surface_v1* s, std::uint32_t serial, std::uint32_t w, std::uint32_t h) {
        zwlr_layer_surface_v1_ack_configure(s, serial);
        Of(d).OnConfigure(std::int32_t(w), std::int32_t(h));
        Of(d).OnAcked();
    },
    [](void* d, zwlr_layer_surface_v1*) { Of(d).OnClosed(kOutputGone); },
};

const xdg_surface_listener kXdgSurface = {
    [](void* d, xdg_surface* s, std::uint32_t serial) {
        xdg_surface_ack_configure(s, serial);
        Of(d).OnAcked();
    },
};

const xdg_toplevel_listener kToplevel = {
    [](void* d, xdg_toplevel*, std::int32_t w, std::int32_t h, wl_array*) { Of(d).OnConfigure(w, h); },
    [](void* d, xdg_toplevel*) { Of(d).OnClosed(kStopped); },  // closed by the user: the saver ends
    nullptr,
    nullptr,
};

}  // namespace

SurfaceRole::~SurfaceRole() {
    if (layerSurface_) zwlr_layer_surface_v1_destroy(layerSurface_);
    if (toplevel_) xdg_toplevel_destroy(toplevel_);
    if (xdgSurface_) xdg_surface_destroy(xdgSurface_);
    if (surface_) wl_surface_destroy(surface_);
}

wl_surface* SurfaceRole::Make(wl_compositor* compositor) { return surface_ = wl_compositor_create_surface(compositor); }

void SurfaceRole::MakeOpaque(wl_compositor* compositor) {
    wl_region* opaque = wl_compositor_create_region(compositor);
    wl_region_add(opaque, 0, 0, INT32_MAX, INT32_MAX);
    wl_surface_set_opaque_region(surface_, opaque);
    wl_region_destroy(opaque);
}

void SurfaceRole::Cover(const Globals& globals, bool window) {
    if (globals.LayerShell() && !(window && globals.WmBase()))
        MakeLayerSurface(globals.LayerShell());
    else
        MakeWindow(globals.WmBase());
}

void SurfaceRole::MakeLayerSurface(zwlr_layer_shell_v1* shell) {
    layerSurface_ = zwlr_layer_shell_v1_get_layer_surface(shell, surface_, output_.Proxy(),
                                                          ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, "lumaris");
    zwlr_layer_surface_v1_add_listener(layerSurface_, &kLayerSurface, this);
    zwlr_layer_surface_v1_set_anchor(layerSurface_,
                                     ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                                         ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
    zwlr_layer_surface_v1_set_exclusive_zone(layerSurface_, -1);
    zwlr_layer_surface_v1_set_keyboard_interactivity(layerSurface_, 1);  // exclusive
    zwlr_layer_surface_v1_set_size(layerSurface_, 0, 0);
}

void SurfaceRole::MakeWindow(xdg_wm_base* base) {
    xdgSurface_ = xdg_wm_base_get_xdg_surface(base, surface_);
    xdg_surface_add_listener(xdgSurface_, &kXdgSurface, this);
    toplevel_ = xdg_surface_get_toplevel(xdgSurface_);
    xdg_toplevel_add_listener(toplevel_, &kToplevel, this);
    xdg_toplevel_set_title(toplevel_, "Lumaris");
    xdg_toplevel_set_app_id(toplevel_, "lumaris");
    xdg_toplevel_set_fullscreen(toplevel_, output_.Proxy());
}

void SurfaceRole::AskFullscreen() {
    if (toplevel_) xdg_toplevel_set_fullscreen(toplevel_, output_.Proxy());
}

void SurfaceRole::OnConfigure(std::int32_t width, std::int32_t height) {
    if (width <= 0 || height <= 0) {
        // The window's size is ours to choose: the output's, until the
        // compositor makes it full screen.
        if (configured_ || output_.ModeWidth() <= 0 || output_.ModeHeight() <= 0) return;
        width = output_.ModeWidth() / output_.PendingScale();
        height = output_.ModeHeight() / output_.PendingScale();
    }
    const bool changed = configured_ && (width != width_ || height != height_);
    width_ = width;
    height_ = height;
    configured_ = true;
    if (changed) end_.StartAgain();
}

void SurfaceRole::OnAcked() {
    ++acks_;
    acked_();
}

void SurfaceRole::OnClosed(OutputExit exit) {
    configured_ = true;  // nothing more will come
    end_.End(exit);
}

}  // namespace lumaris::platform::wayland
