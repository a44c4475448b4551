// How the surface's buffers map to the output's pixels: through a viewport
// at the surface's logical size, at the output's own pixel size (as the
// fractional scale gives it, else its mode), so any scale, fractional too,
// gives the output's own pixels; without a viewport, at the integer scale.
#pragma once

#include <wayland-client.h>

#include <cstdint>
#include <functional>
#include <utility>

struct wp_viewport;
struct wp_fractional_scale_v1;

namespace lumaris::platform::wayland {

class Globals;
class Output;

class SurfaceScale {
public:
    // `changed`: the compositor told a new preferred scale.
    SurfaceScale(Globals& globals, const Output& output, std::function<void()> changed)
        : globals_(globals), output_(output), changed_(std::move(changed)) {}
    ~SurfaceScale();
    SurfaceScale(const SurfaceScale&) = delete;
    SurfaceScale& operator=(const SurfaceScale&) = delete;

    // The surface's viewport and fractional scale where the compositor has
    // them, else its buffer scale.
    void Make(wl_surface* surface);
    // The output's integer scale taken up (it means nothing through a viewport).
    void UseOutputScale(wl_surface* surface);
    // The buffers shown at the surface's logical size.
    void ShowAt(std::int32_t width, std::int32_t height);
    // The buffers' size for a surface of this logical size.
    std::pair<int, int> PixelSize(std::int32_t width, std::int32_t height) const;

    // Protocol event, from the listener.
    void OnPreferredScale(std::uint32_t scale120);

private:
    Globals& globals_;
    const Output& output_;
    std::function<void()> changed_;
    wp_viewport* viewport_ = nullptr;
    wp_fractional_scale_v1* fractional_ = nullptr;
    std::uint32_t scale120_ = 0;  // the preferred fractional scale, 0 until told
};

}  // namespace lumaris::platform::wayland
