// The suite on the Wayland front end's backend, on the first output the
// compositor names: on its layer surface, or a fullscreen window
// (--window). --cannot-close WHY: the driver has no way to close it. What
// the output shows comes from the driver: a screenshot of it asked for by
// the line "AWAIT shot PATH", written there as a binary PPM.
#include <unistd.h>
#include <wayland-client.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/backends/wayland/wayland_backend.h"
#include "tests/conformance/conformance.h"

using namespace lumaris;

namespace {

struct Shot {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
};

// The screenshot once the driver has put it there (it appears whole), within 10 s.
std::optional<Shot> ReadShot(const std::string& path) {
    for (int i = 0; i < 500; ++i) {
        if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
            Shot shot;
            int max = 0;
            const bool header = std::fscanf(f, "P6 %d %d %d", &shot.width, &shot.height, &max) == 3 &&
                                std::fgetc(f) != EOF && max == 255 && shot.width > 0 && shot.height > 0;
            if (header) shot.rgb.resize(std::size_t(shot.width) * std::size_t(shot.height) * 3);
            const bool whole = header && std::fread(shot.rgb.data(), 1, shot.rgb.size(), f) == shot.rgb.size();
            std::fclose(f);
            return whole ? std::optional<Shot>(std::move(shot)) : std::nullopt;
        }
        usleep(20000);
    }
    return std::nullopt;
}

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
    std::optional<std::vector<std::uint32_t>> Shown(TImage&, const std::vector<TPoint>& points) override {
        if (points.empty()) return std::vector<std::uint32_t>{};
        const std::string path = std::string(std::getenv("XDG_RUNTIME_DIR")) + "/conformance-shot.ppm";
        std::printf("AWAIT shot %s\n", path.c_str());
        std::fflush(stdout);
        const auto shot = ReadShot(path);
        std::remove(path.c_str());
        if (!shot) return std::nullopt;
        std::vector<std::uint32_t> pixels;
        for (const TPoint& p : points) {
            if (p.x >= shot->width || p.y >= shot->height) return std::nullopt;
            const unsigned char* rgb = &shot->rgb[(std::size_t(p.y) * std::size_t(shot->width) + std::size_t(p.x)) * 3];
            pixels.push_back(std::uint32_t(rgb[0]) << 16 | std::uint32_t(rgb[1]) << 8 | rgb[2]);
        }
        return pixels;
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
