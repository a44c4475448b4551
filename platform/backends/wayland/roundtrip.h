// A roundtrip with the compositor that a signal can cut short: it waits in
// poll on the display and on a signal descriptor, so a stopped or stuck
// compositor cannot keep SIGTERM or SIGINT from being answered.
#pragma once

#include <wayland-client.h>

namespace lumaris::platform::wayland {

enum class RoundtripResult { Done, Signalled, Lost };

// Sends everything queued, then dispatches events until the compositor has
// answered all of it; Signalled as soon as `signalFd` becomes readable (the
// signal is left there for the caller to read).
RoundtripResult RoundtripOrSignal(wl_display* display, int signalFd);

}  // namespace lumaris::platform::wayland
