#include "platform/backends/wayland/surface_scale.h"

#include "platform/backends/wayland/globals.h"
#include "platform/backends/wayland/output.h"
#include "protocols/fractional-scale-v1-client-protocol.h"
#include "protocols/viewporter-client-protocol.h"

namespace lumaris::platform::wayland {
namespace {

const wp_fractional_scale_v1_listener kFractionalScale = {
    [](void* d, wp_fractional_scale_v1*, std::uint32_t scale120) {
        static_cast<SurfaceScale*>(d)->OnPreferredScale(scale120);
    },
};

}  // namespace

SurfaceScale::~SurfaceScale() {
    if (fractional_) wp_fractional_scale_v1_destroy(fractional_);
    if (viewport_) wp_viewport_destroy(viewport_);
    globals_.ReleaseScalers();
}

void SurfaceScale::Make(wl_surface* surface) {
    if (!globals_.Viewporter()) return wl_surface_set_buffer_scale(surface, output_.Scale());
    // Buffers of the output's pixels, shown at the surface's logical size.
    viewport_ = wp_viewporter_get_viewport(globals_.Viewporter(), surface);
    if (!globals_.FractionalManager()) return;
    fractional_ = wp_fractional_scale_manager_v1_get_fractional_scale(globals_.FractionalManager(), surface);
    wp_fractional_scale_v1_add_listener(fractional_, &kFractionalScale, this);
}

void SurfaceScale::UseOutputScale(wl_surface* surface) {
    if (!viewport_) wl_surface_set_buffer_scale(surface, output_.Scale());
}

void SurfaceScale::ShowAt(std::int32_t width, std::int32_t height) {
    if (viewport_) wp_viewport_set_destination(viewport_, width, height);
}

std::pair<int, int> SurfaceScale::PixelSize(std::int32_t width, std::int32_t height) const {
    const std::int32_t scale = output_.Scale();
    if (!viewport_) return {width * scale, height * scale};
    // Rounded half away from zero, as the fractional scale asks.
    if (scale120_)
        return {int((std::int64_t(width) * scale120_ + 60) / 120), int((std::int64_t(height) * scale120_ + 60) / 120)};
    const std::int32_t w = output_.ModeWidth(), h = output_.ModeHeight();
    if (w > 0 && h > 0) return output_.Turned() ? std::pair{h, w} : std::pair{w, h};
    return {width * scale, height * scale};
}

void SurfaceScale::OnPreferredScale(std::uint32_t scale120) {
    scale120_ = scale120;
    changed_();
}

}  // namespace lumaris::platform::wayland
