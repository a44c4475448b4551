// lumaris-wayland --at-login on|off: puts in place, or takes away, what the
// running desktop reads at login to start the idle watch:
//   sway    an "exec" line in the configuration sway reads (a new one takes
//           in /etc/sway/config first, so nothing of the system's is lost)
//   labwc   a line in its autostart script (run by labwc itself, so the
//           watch has labwc's WAYLAND_DISPLAY)
//   others  an XDG autostart entry (GNOME, KDE Plasma, Xfce, LXQt, ...)
// Each change replaces its file whole (atomically) and keeps every other
// line; running it twice changes nothing more.
#pragma once

#include <string>
#include <vector>

namespace lumaris::platform::wayland {

// `command`: the watch's command line (the program's path, --idle and the
// options for each saver). 0 when done, 1 with a message when not.
int RunAtLogin(bool on, const std::vector<std::string>& command);

}  // namespace lumaris::platform::wayland
