#include "platform/backends/wayland/gnome_overview_watch.h"

#include <systemd/sd-bus.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/backends/wayland/bus_call.h"

namespace lumaris::platform::wayland {
namespace {

constexpr const char* kMonitor = "org.gnome.Mutter.IdleMonitor";
constexpr const char* kMonitorPath = "/org/gnome/Mutter/IdleMonitor/Core";
constexpr const char* kShell = "org.gnome.Shell";
// Neither peer may hold the supervisor: a call not answered in time is
// asked again (the monitor) or counts as "the overview is closed" (the shell).
constexpr std::uint64_t kDeadlineMs = 5000;

BusMethod Monitor(const char* member) { return {kMonitor, kMonitorPath, kMonitor, member}; }

class OverviewWatch : public GnomeOverviewWatch {
public:
    explicit OverviewWatch(sd_bus* bus) : bus_(bus) {}
    ~OverviewWatch() override {
        if (watch_) SendWithoutReply(bus_, Monitor("RemoveWatch"), "u", watch_);
        Forget();
        sd_bus_close_unref(bus_);
    }
    OverviewWatch(const OverviewWatch&) = delete;
    OverviewWatch& operator=(const OverviewWatch&) = delete;

    bool Start() {
        return monitor_.Follow(bus_, kMonitor, [this](const std::string& owner) { OwnerChanged(owner); });
    }
    pollfd PollFd() override { return loop_.PollFd(bus_); }
    int TimeoutMs() override { return loop_.TimeoutMs(bus_, 0); }
    bool InputInOverview() override {
        loop_.Process(bus_);
        return inOverview_;
    }

private:
    // A watch lives in the monitor's process: a new owner gets it again.
    void OwnerChanged(const std::string& owner) {
        Forget();
        if (owner.empty()) return;
        sd_bus_match_signal_async(bus_, &fired_, owner.c_str(), kMonitorPath, kMonitor, "WatchFired",
                                  &OverviewWatch::Fired, nullptr, this);
        AddWatch();
    }

    void Forget() {
        fired_ = sd_bus_slot_unref(fired_);
        add_.Cancel();
        overview_.Cancel();
        watch_ = 0;
    }

    // A user-active watch fires once, at the next input.
    void AddWatch() {
        add_.Start(
            bus_, Monitor("AddUserActiveWatch"), kDeadlineMs,
            [this](sd_bus_message* reply, const sd_bus_error* error) {
                if (!reply && BusCall::TimedOut(error)) return AddWatch();
                if (!reply || sd_bus_message_read(reply, "u", &watch_) <= 0) watch_ = 0;
            },
            "");
    }

    // Input came: in the overview it ends the saver, else the next is awaited.
    void AskOverview() {
        const bool sent = overview_.Start(
            bus_, {kShell, "/org/gnome/Shell", "org.freedesktop.DBus.Properties", "Get"}, kDeadlineMs,
            [this](sd_bus_message* reply, const sd_bus_error*) {
                int open = 0;
                if (reply && ReadVariantBoolean(reply, open) && open)
                    inOverview_ = true;
                else
                    AddWatch();
            },
            "ss", kShell, "OverviewActive");
        if (!sent) AddWatch();
    }

    // Signals only from the monitor's owner, with the watch it gave us.
    static int Fired(sd_bus_message* message, void* data, sd_bus_error*) {
        auto& self = *static_cast<OverviewWatch*>(data);
        std::uint32_t watch = 0;
        if (!SentBy(message, self.monitor_.Owner()) || sd_bus_message_read(message, "u", &watch) <= 0 || !watch ||
            watch != self.watch_)
            return 0;
        self.watch_ = 0;
        self.AskOverview();
        return 0;
    }

    sd_bus* bus_;
    BusLoop loop_;
    BusNameOwner monitor_;
    sd_bus_slot* fired_ = nullptr;
    BusCall add_, overview_;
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
