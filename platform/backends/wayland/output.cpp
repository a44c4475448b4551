#include "platform/backends/wayland/output.h"

namespace lumaris::platform::wayland {
namespace {

Output& Of(void* data) { return *static_cast<Output*>(data); }

const wl_output_listener kOutput = {
    [](void* d, wl_output*, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, const char*,
       const char*, std::int32_t transform) { Of(d).OnTransform(transform); },
    [](void* d, wl_output*, std::uint32_t flags, std::int32_t w, std::int32_t h, std::int32_t) {
        if (flags & WL_OUTPUT_MODE_CURRENT) Of(d).OnMode(w, h);
    },
    [](void* d, wl_output*) { Of(d).OnDone(); },
    [](void* d, wl_output*, std::int32_t scale) { Of(d).OnScale(scale); },
    nullptr,
    nullptr,
};

}  // namespace

Output::~Output() {
    if (output_) wl_output_destroy(output_);
}

void Output::Offered(wl_registry* registry, std::uint32_t name, std::uint32_t version) {
    if (name != name_) return;
    output_ = static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface, std::min(version, 2u)));
    wl_output_add_listener(output_, &kOutput, this);
}

}  // namespace lumaris::platform::wayland
