// The end-to-end tests' pointer on a wlroots compositor: moves it by the
// given steps, one motion event each (sleep:MS waits between two), or clicks
// or scrolls it; at:X,Y,W,H puts it at X,Y of the layout's W by H pixels.
// One device for the whole run: the seat loses its pointer when the last
// one goes.
// Usage: virtual_pointer move DX,DY|at:X,Y,W,H|sleep:MS ... | click | scroll
#include <unistd.h>
#include <wayland-client.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "protocols/wlr-virtual-pointer-unstable-v1-client-protocol.h"

namespace {

zwlr_virtual_pointer_manager_v1* g_manager = nullptr;

std::uint32_t NowMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::uint32_t(ts.tv_sec * 1000 + ts.tv_nsec / 1000000);
}

const wl_registry_listener kRegistry = {
    [](void*, wl_registry* r, std::uint32_t name, const char* interface, std::uint32_t) {
        if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
            g_manager = static_cast<zwlr_virtual_pointer_manager_v1*>(
                wl_registry_bind(r, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
    },
    [](void*, wl_registry*, std::uint32_t) {},
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: virtual_pointer move DX,DY|at:X,Y,W,H|sleep:MS ... | click | scroll\n", stderr);
        return 2;
    }
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fputs("virtual_pointer: no Wayland display\n", stderr);
        return 1;
    }
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistry, nullptr);
    wl_display_roundtrip(display);
    if (!g_manager) {
        std::fputs("virtual_pointer: the compositor has no virtual pointers\n", stderr);
        return 1;
    }
    zwlr_virtual_pointer_v1* pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(g_manager, nullptr);
    // A headless compositor has no pointer before this one: its clients
    // need a moment to take the new device before it moves.
    wl_display_roundtrip(display);
    usleep(300000);
    const std::string what = argv[1];
    if (what == "move") {
        for (int i = 2; i < argc; ++i) {
            if (std::strncmp(argv[i], "sleep:", 6) == 0) {
                usleep(useconds_t(std::atoi(argv[i] + 6)) * 1000);
                continue;
            }
            unsigned x = 0, y = 0, w = 0, h = 0;
            if (std::sscanf(argv[i], "at:%u,%u,%u,%u", &x, &y, &w, &h) == 4) {
                zwlr_virtual_pointer_v1_motion_absolute(pointer, NowMs(), x, y, w, h);
                zwlr_virtual_pointer_v1_frame(pointer);
                wl_display_roundtrip(display);
                continue;
            }
            double dx = 0, dy = 0;
            if (std::sscanf(argv[i], "%lf,%lf", &dx, &dy) != 2) return 2;
            zwlr_virtual_pointer_v1_motion(pointer, NowMs(), wl_fixed_from_double(dx), wl_fixed_from_double(dy));
            zwlr_virtual_pointer_v1_frame(pointer);
            wl_display_roundtrip(display);
            usleep(100000);  // each step its own motion event
        }
    } else if (what == "click") {
        zwlr_virtual_pointer_v1_button(pointer, NowMs(), 0x110, WL_POINTER_BUTTON_STATE_PRESSED);
        zwlr_virtual_pointer_v1_frame(pointer);
        zwlr_virtual_pointer_v1_button(pointer, NowMs(), 0x110, WL_POINTER_BUTTON_STATE_RELEASED);
        zwlr_virtual_pointer_v1_frame(pointer);
    } else if (what == "scroll") {
        zwlr_virtual_pointer_v1_axis(pointer, NowMs(), WL_POINTER_AXIS_VERTICAL_SCROLL, wl_fixed_from_int(10));
        zwlr_virtual_pointer_v1_frame(pointer);
    } else {
        return 2;
    }
    wl_display_roundtrip(display);
    zwlr_virtual_pointer_v1_destroy(pointer);
    zwlr_virtual_pointer_manager_v1_destroy(g_manager);
    wl_registry_destroy(registry);
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return 0;
}
