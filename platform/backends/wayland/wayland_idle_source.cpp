#include "platform/backends/wayland/wayland_idle_source.h"

#include <algorithm>
#include <string>

#include "protocols/ext-idle-notify-v1-client-protocol.h"
#include "protocols/idle-client-protocol.h"

namespace lumaris::platform::wayland {
namespace {

// The data pointer is the &events passed to add_listener in both constructors; the type there and
// in this cast must stay the same.
IdleEvents& Of(void* data) { return *static_cast<IdleEvents*>(data); }

const ext_idle_notification_v1_listener kExtNotification = {
    [](void* d, ext_idle_notification_v1*) { Of(d).Idled(); },
    [](void* d, ext_idle_notification_v1*) { Of(d).Resumed(); },
};

const org_kde_kwin_idle_timeout_listener kKdeTimeout = {
    [](void* d, org_kde_kwin_idle_timeout*) { Of(d).Idled(); },
    [](void* d, org_kde_kwin_idle_timeout*) { Of(d).Resumed(); },
};

// The seat the idle time is measured on, released with the source.
class SeatHolder {
public:
    // Binding above the announced version is a protocol error, and release needs version 5: a seat
    // announced at 7 is bound at 5, one at 3 stays at 3.
    SeatHolder(wl_registry* registry, const IdleGlobals& globals)
        : seat_(static_cast<wl_seat*>(wl_registry_bind(registry, globals.seat, &wl_seat_interface,
                                                       std::min<std::uint32_t>(globals.seatVersion, 5)))) {}
    // Below version 5 the seat has no release request, so only the client's proxy is destroyed.
    ~SeatHolder() { (wl_seat_get_version(seat_) >= 5 ? wl_seat_release : wl_seat_destroy)(seat_); }
    // A copy would destroy the same proxy twice.
    SeatHolder(const SeatHolder&) = delete;
    SeatHolder& operator=(const SeatHolder&) = delete;
    wl_seat* Seat() const { return seat_; }

private:
    wl_seat* seat_;
};

class ExtIdleSource : public IdleSource {
public:
    ExtIdleSource(wl_registry* registry, const IdleGlobals& globals, std::uint32_t timeoutMs, IdleEvents& events)
        : seat_(registry, globals), notifier_(static_cast<ext_idle_notifier_v1*>(wl_registry_bind(
                                        registry, globals.extNotifier, &ext_idle_notifier_v1_interface, 1))),
          notification_(ext_idle_notifier_v1_get_idle_notification(notifier_, timeoutMs, seat_.Seat())) {
        // Set before control returns to the event dispatch, as libwayland drops events for a proxy
        // that has no listener.
        ext_idle_notification_v1_add_listener(notification_, &kExtNotification, &events);
    }
    ~ExtIdleSource() override {
        ext_idle_notification_v1_destroy(notification_);
        ext_idle_notifier_v1_destroy(notifier_);
    }
    const char* Name() const override { return "ext_idle_notifier_v1"; }

private:
    // Declared first: it is bound before the notification request uses it, and released after the
    // destructor body has destroyed the other two.
    SeatHolder seat_;
    ext_idle_notifier_v1* notifier_;
    ext_idle_notification_v1* notification_;
};

class KdeIdleSource : public IdleSource {
public:
    KdeIdleSource(wl_registry* registry, const IdleGlobals& globals, std::uint32_t timeoutMs, IdleEvents& events)
        : seat_(registry, globals), idle_(static_cast<org_kde_kwin_idle*>(
                                        wl_registry_bind(registry, globals.kdeIdle, &org_kde_kwin_idle_interface, 1))),
          timeoutMs_(timeoutMs), events_(events) {
        Rearm();
    }
    ~KdeIdleSource() override {
        org_kde_kwin_idle_timeout_release(timeout_);
        // The global has no destructor request: only our proxy goes.
        org_kde_kwin_idle_destroy(idle_);
    }
    const char* Name() const override { return "org_kde_kwin_idle"; }
    // A timeout that went idle while an inhibitor held the seat hears of no
    // input (wlroots' timers stay idle, so they never fire again until the
    // next input after the inhibitor's end): a new one starts from now.
    void Rearm() override {
        if (timeout_) org_kde_kwin_idle_timeout_release(timeout_);
        timeout_ = org_kde_kwin_idle_get_idle_timeout(idle_, seat_.Seat(), timeoutMs_);
        org_kde_kwin_idle_timeout_add_listener(timeout_, &kKdeTimeout, &events_);
    }

private:
    SeatHolder seat_;
    org_kde_kwin_idle* idle_;
    std::uint32_t timeoutMs_;
    IdleEvents& events_;
    org_kde_kwin_idle_timeout* timeout_ = nullptr;
};

}  // namespace

void IdleGlobals::Offer(std::uint32_t name, const char* interface, std::uint32_t version) {
    const std::string id = interface;
    if (id == ext_idle_notifier_v1_interface.name) extNotifier = name;
    if (id == org_kde_kwin_idle_interface.name) kdeIdle = name;
    if (id.rfind("weston_", 0) == 0) weston = true;
    if (id == wl_seat_interface.name && !seat) {
        seat = name;
        seatVersion = version;
    }
}

std::unique_ptr<IdleSource> MakeWaylandIdleSource(wl_registry* registry, const IdleGlobals& globals,
                                                  std::uint32_t timeoutMs, IdleEvents& events) {
    // Both constructors bind the seat unconditionally, so a missing one must be caught here.
    if (!globals.seat) return nullptr;
    if (globals.extNotifier) return std::make_unique<ExtIdleSource>(registry, globals, timeoutMs, events);
    if (globals.kdeIdle) return std::make_unique<KdeIdleSource>(registry, globals, timeoutMs, events);
    return nullptr;
}

}  // namespace lumaris::platform::wayland
