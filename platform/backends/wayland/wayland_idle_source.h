// Idle time from the compositor itself: ext_idle_notifier_v1 (which respects
// idle inhibitors, so a playing video keeps the saver away), else KDE's
// org_kde_kwin_idle (sway 1.7, cage, KWin).
#pragma once

#include <wayland-client.h>

#include <cstdint>
#include <memory>

#include "platform/backends/wayland/idle_source.h"

namespace lumaris::platform::wayland {

// The registry's globals that idle sources need, as they are announced.
struct IdleGlobals {
    std::uint32_t extNotifier = 0, kdeIdle = 0, seat = 0, seatVersion = 0;
    bool weston = false;  // the compositor is weston (its own interfaces say so)
    void Offer(std::uint32_t name, const char* interface, std::uint32_t version);
};

// The best Wayland source offered, reporting `timeoutMs` without input on
// the first seat to `events`; nullptr when none is offered.
std::unique_ptr<IdleSource> MakeWaylandIdleSource(wl_registry* registry, const IdleGlobals& globals,
                                                  std::uint32_t timeoutMs, IdleEvents& events);

}  // namespace lumaris::platform::wayland
