// GNOME's idle time: mutter's org.gnome.Mutter.IdleMonitor on the session
// bus (an idle watch, then a one-shot user-active watch for the way back),
// with org.gnome.SessionManager's idle inhibition asked before each start.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/backends/wayland/idle_source.h"

namespace lumaris::platform::wayland {

// nullptr with the reason when there is no session bus or no idle monitor on it.
std::unique_ptr<IdleSource> MakeMutterIdleSource(std::uint64_t timeoutMs, IdleEvents& events, std::string& why);

}  // namespace lumaris::platform::wayland
