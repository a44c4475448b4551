// One saver, and one idle watch, per Wayland display: the same per-user,
// per-display claim as the saver's on X11, named after the display's socket.
#pragma once

#include <string>

namespace lumaris::platform::wayland {

// The compositor's socket as a path: WAYLAND_DISPLAY when it is one, else
// that name (wayland-0 when unset) in $XDG_RUNTIME_DIR (the name alone
// without one).
std::string DisplaySocket();
// Claims `role` ("saver", "idle-watch") on this display for the process's
// life; false when another process of the user holds it.
bool ClaimOnDisplay(const std::string& role);

}  // namespace lumaris::platform::wayland
