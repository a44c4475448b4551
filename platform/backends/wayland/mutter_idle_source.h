// GNOME's idle time: mutter's org.gnome.Mutter.IdleMonitor on the session
// bus (an idle watch, then a one-shot user-active watch for the way back),
// with org.gnome.SessionManager's idle inhibition asked before each start.
// Every call has a deadline and none is waited for; signals count only from
// the monitor's owner, whose watches are registered again when it returns.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/backends/wayland/idle_source.h"

namespace lumaris::platform::wayland {

// nullptr with the reason when there is no session bus; a monitor missing
// from it is told by NotOffered once the bus daemon says so.
std::unique_ptr<IdleSource> MakeMutterIdleSource(std::uint64_t timeoutMs, IdleEvents& events, std::string& why);

}  // namespace lumaris::platform::wayland
