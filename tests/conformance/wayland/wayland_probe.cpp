// The suite on the Wayland front end's backend, on the first output the
// compositor names: on its layer surface, or a fullscreen window
// (--window). --cannot-close WHY: the driver has no way to close it. A
// client cannot read the compositor's picture back.
#include <wayland-client.h>

#include <cstdio>
#include <cstring>

#include "platform/backends/wayland/wayland_backend.h"
#include "tests/conformance/conformance.h"

using namespace lumaris;

namespace {

class WaylandProbe : public conformance::Probe {
public:
    bool Ask(conformance::Outside what, std::string& why) override {
        if (what == conformance::Outside::Close && cannotClose) {
            why = cannotClose;
            return false;
        }
        return Probe::Ask(what, why);
    }
    bool Resized() const override { return backend.Resized(); }
    bool Finished() const override { return backend.Finished(); }
    std::optional<std::vector<std::uint32_t>> Shown(TImage&, const std::vector<TPoint>&) override {
        return std::nullopt;
    }
    platform::wayland::WaylandBackend backend;
    const char* cannotClose = nullptr;
};

// The registry name of the first output announced, 0 when there is none.
std::uint32_t FirstOutput(wl_display* display) {
    std::uint32_t output = 0;
    static const wl_registry_listener listener = {
        [](void* d, wl_registry*, std::uint32_t name, const char* interface, std::uint32_t) {
            auto& first = *static_cast<std::uint32_t*>(d);
            if (!first && std::strcmp(interface, wl_output_interface.name) == 0) first = name;
        },
        [](void*, wl_registry*, std::uint32_t) {},
    };
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &listener, &output);
    wl_display_roundtrip(display);
    wl_registry_destroy(registry);
    return output;
}

}  // namespace

int main(int argc, char** argv) {
    if (conformance::ListOnly(argc, argv)) return 0;
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "wayland_probe: cannot connect to the Wayland display\n");
        return 1;
    }
    const std::uint32_t output = FirstOutput(display);
    wl_display_disconnect(display);
    WaylandProbe probe;
    bool window = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--window") == 0) window = true;
        if (std::strcmp(argv[i], "--cannot-close") == 0 && i + 1 < argc) probe.cannotClose = argv[++i];
    }
    std::string why;
    if (!output || !probe.backend.Open(output, window, why)) {
        std::fprintf(stderr, "wayland_probe: %s\n", output ? why.c_str() : "the compositor names no output");
        return 1;
    }
    const platform::TargetScope installed(probe.backend.AsTarget());
    return conformance::RunSuite(probe);
}
