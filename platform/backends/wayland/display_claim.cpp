#include "platform/backends/wayland/display_claim.h"

#include <cstdlib>

#include "platform/posix/instance_claim.h"

namespace lumaris::platform::wayland {

std::string DisplaySocket() {
    const char* name = std::getenv("WAYLAND_DISPLAY");
    std::string socket = name && name[0] ? name : "wayland-0";
    if (socket[0] == '/') return socket;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return runtime && runtime[0] ? std::string(runtime) + "/" + socket : socket;
}

bool ClaimOnDisplay(const std::string& role) {
    // Claimed on the Wayland socket alone: this program speaks no X, so one
    // Wayland display is one claim whatever DISPLAY (Xwayland's) says.
    return posix::ClaimInstance("lumaris-wayland-" + role, DisplaySocket());
}

}  // namespace lumaris::platform::wayland
