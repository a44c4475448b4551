#include "platform/backends/wayland/gnome_overview_watch.h"

#include <systemd/sd-bus.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace lumaris::platform::wayland {
namespace {

constexpr const char* kMonitor = "org.gnome.Mutter.IdleMonitor";
constexpr const char* kMonitorPath = "/org/gnome/Mutter/IdleMonitor/Core";
constexpr const char* kShell = "org.gnome.Shell";
constexpr const char* kShellPath = "/org/gnome/Shell";

class OverviewWatch : public GnomeOverviewWatch {
public:
    explicit OverviewWatch(sd_bus* bus) : bus_(bus) {}
    ~OverviewWatch() override {
        if (watch_)
            sd_bus_call_method(bus_, kMonitor, kMonitorPath, kMonitor, "RemoveWatch", nullptr, nullptr, "u", watch_);
        sd_bus_slot_unref(match_);
        sd_bus_flush_close_unref(bus_);
    }
    OverviewWatch(const OverviewWatch&) = delete;
    OverviewWatch& operator=(const OverviewWatch&) = delete;

    bool Start() {
        return sd_bus_match_signal(bus_, &match_, nullptr, kMonitorPath, kMonitor, "WatchFired", &OverviewWatch::Fired,
                                   this) >= 0 &&
               AddWatch();
    }
    pollfd PollFd() override {
        const int events = sd_bus_get_events(bus_);
        return {sd_bus_get_fd(bus_), short(events > 0 ? events : POLLIN), 0};
    }
    int TimeoutMs() override {
        std::uint64_t us = 0;
        if (sd_bus_get_timeout(bus_, &us) < 0 || us == UINT64_MAX) return -1;
        const auto now = std::uint64_t(
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
                .count());
        return us <= now ? 0 : int(std::min<std::uint64_t>((us - now) / 1000 + 1, 1u << 30));
    }
    bool InputInOverview() override {
        while (sd_bus_process(bus_, nullptr) > 0) {
        }
        return inOverview_;
    }

private:
    // A user-active watch fires once, at the next input.
    bool AddWatch() {
        sd_bus_message* reply = nullptr;
        const bool ok = sd_bus_call_method(bus_, kMonitor, kMonitorPath, kMonitor, "AddUserActiveWatch", nullptr,
                                           &reply, "") >= 0 &&
                        sd_bus_message_read(reply, "u", &watch_) >= 0;
        sd_bus_message_unref(reply);
        return ok;
    }

    bool OverviewOpen() {
        int open = 0;
        sd_bus_message* reply = nullptr;
        if (sd_bus_get_property(bus_, kShell, kShellPath, kShell, "OverviewActive", nullptr, &reply, "b") >= 0)
            sd_bus_message_read(reply, "b", &open);
        sd_bus_message_unref(reply);
        return open != 0;
    }

    static int Fired(sd_bus_message* message, void* data, sd_bus_error*) {
        auto& self = *static_cast<OverviewWatch*>(data);
        std::uint32_t watch = 0;
        if (sd_bus_message_read(message, "u", &watch) < 0 || watch != self.watch_) return 0;
        self.watch_ = 0;
        if (self.OverviewOpen())
            self.inOverview_ = true;
        else
            self.AddWatch();
        return 0;
    }

    sd_bus* bus_;
    sd_bus_slot* match_ = nullptr;
    std::uint32_t watch_ = 0;
    bool inOverview_ = false;
};

}  // namespace

std::unique_ptr<GnomeOverviewWatch> MakeGnomeOverviewWatch() {
    const char* desktop = std::getenv("XDG_CURRENT_DESKTOP");
    if ((":" + std::string(desktop ? desktop : "") + ":").find(":GNOME:") == std::string::npos) return nullptr;
    sd_bus* bus = nullptr;
    if (sd_bus_open_user(&bus) < 0) return nullptr;
    auto watch = std::make_unique<OverviewWatch>(bus);
    if (!watch->Start()) return nullptr;
    return watch;
}

}  // namespace lumaris::platform::wayland
