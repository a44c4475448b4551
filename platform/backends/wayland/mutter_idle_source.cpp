#include "platform/backends/wayland/mutter_idle_source.h"

#include <systemd/sd-bus.h>

#include <cstdio>

#include "platform/backends/wayland/bus_call.h"

namespace lumaris::platform::wayland {
namespace {

constexpr const char* kMonitor = "org.gnome.Mutter.IdleMonitor";
constexpr const char* kMonitorPath = "/org/gnome/Mutter/IdleMonitor/Core";
constexpr const char* kSession = "org.gnome.SessionManager";
constexpr std::uint32_t kInhibitIdle = 8;  // GsmInhibitorFlag "idle"
// While idle but inhibited (a video playing), how often to ask again.
constexpr std::uint64_t kRecheckMs = 5000;
// How long the monitor may take to answer before it is asked again, and
// the session manager before its answer counts as "not inhibited".
constexpr std::uint64_t kMonitorDeadlineMs = 5000;
constexpr std::uint64_t kSessionDeadlineMs = 2000;

BusMethod Monitor(const char* member) { return {kMonitor, kMonitorPath, kMonitor, member}; }

class MutterIdleSource : public IdleSource {
public:
    MutterIdleSource(sd_bus* bus, std::uint64_t timeoutMs, IdleEvents& events)
        : bus_(bus), timeoutMs_(timeoutMs), events_(events) {}
    ~MutterIdleSource() override {
        for (std::uint32_t watch : {idleWatch_, activeWatch_})
            if (watch) SendWithoutReply(bus_, Monitor("RemoveWatch"), "u", watch);
        Forget();
        // Closed without waiting for a peer to read; the members' slots let go
        // of it after this.
        sd_bus_close_unref(bus_);
    }
    MutterIdleSource(const MutterIdleSource&) = delete;
    MutterIdleSource& operator=(const MutterIdleSource&) = delete;

    bool Start() {
        return monitor_.Follow(bus_, kMonitor, [this](const std::string& owner) { OwnerChanged(owner); });
    }

    const char* Name() const override { return kMonitor; }
    std::string NotOffered() const override { return notOffered_; }
    pollfd PollFd() override { return loop_.PollFd(bus_); }
    int TimeoutMs() override { return loop_.TimeoutMs(bus_, recheckAt_); }
    bool Process() override {
        if (!loop_.Process(bus_)) return false;
        if (recheckAt_ && BusNowMs() >= recheckAt_) {
            recheckAt_ = 0;
            if (idle_) Idle();
        }
        return notOffered_.empty();
    }

private:
    // The watches live in the monitor's process: when its owner changes
    // they are gone, and a new owner gets them again.
    void OwnerChanged(const std::string& owner) {
        Forget();
        if (owner.empty()) {
            if (!registered_) {
                notOffered_ = std::string("no ") + kMonitor + " on the session bus";
                return;
            }
            std::fprintf(stderr, "lumaris-wayland: %s went away; the watch waits for it to come back\n", kMonitor);
            returning_ = true;
            return;
        }
        returning_ = returning_ || registered_;  // a new owner in the old one's place
        sd_bus_match_signal_async(bus_, &fired_, owner.c_str(), kMonitorPath, kMonitor, "WatchFired",
                                  &MutterIdleSource::Fired, nullptr, this);
        AddIdleWatch();
        if (idle_) AddActiveWatch();
    }

    void Forget() {
        fired_ = sd_bus_slot_unref(fired_);
        addIdle_.Cancel();
        addActive_.Cancel();
        inhibited_.Cancel();
        idleWatch_ = activeWatch_ = 0;
        recheckAt_ = 0;
    }

    void AddIdleWatch() {
        const bool sent = addIdle_.Start(
            bus_, Monitor("AddIdleWatch"), kMonitorDeadlineMs,
            [this](sd_bus_message* reply, const sd_bus_error* error) {
                if (!reply && BusCall::TimedOut(error)) {
                    if (!late_)
                        std::fprintf(stderr, "lumaris-wayland: %s did not answer AddIdleWatch in %llu s; asked again\n",
                                     kMonitor, static_cast<unsigned long long>(kMonitorDeadlineMs / 1000));
                    late_ = true;
                    AddIdleWatch();
                    return;
                }
                std::uint32_t watch = 0;
                if (!reply || sd_bus_message_read(reply, "u", &watch) <= 0 || !watch) {
                    notOffered_ = std::string(kMonitor) + " refused an idle watch";
                    if (error && error->message) notOffered_ += std::string(" (") + error->message + ")";
                    return;
                }
                idleWatch_ = watch;
                late_ = false;
                registered_ = true;
                if (returning_)
                    std::fprintf(stderr, "lumaris-wayland: %s is back; its idle watch is registered again\n", kMonitor);
                returning_ = false;
            },
            "t", timeoutMs_);
        if (!sent) notOffered_ = std::string(kMonitor) + " cannot be asked for an idle watch";
    }

    // The way back is told by a watch that fires at the next input; without
    // one the saver ends by its own input rules.
    void AddActiveWatch() {
        if (activeWatch_ || addActive_.Pending()) return;
        addActive_.Start(
            bus_, Monitor("AddUserActiveWatch"), kMonitorDeadlineMs,
            [this](sd_bus_message* reply, const sd_bus_error* error) {
                if (!reply && BusCall::TimedOut(error)) return AddActiveWatch();
                if (!reply || sd_bus_message_read(reply, "u", &activeWatch_) <= 0) activeWatch_ = 0;
            },
            "");
    }

    // Signals only from the monitor's owner, with a watch it gave us.
    static int Fired(sd_bus_message* message, void* data, sd_bus_error*) {
        auto& self = *static_cast<MutterIdleSource*>(data);
        std::uint32_t watch = 0;
        if (!SentBy(message, self.monitor_.Owner()) || sd_bus_message_read(message, "u", &watch) <= 0 || !watch)
            return 0;
        if (watch == self.idleWatch_) {
            self.idle_ = true;
            self.AddActiveWatch();
            self.Idle();
        } else if (watch == self.activeWatch_) {
            self.activeWatch_ = 0;  // a user-active watch fires once
            self.idle_ = false;
            self.recheckAt_ = 0;
            self.inhibited_.Cancel();
            self.events_.Resumed();
        }
        return 0;
    }

    // Idle: the saver starts unless the session inhibits idling; then it is
    // asked again while the user stays away. Without a session manager (a
    // bare mutter), or one that does not answer, nothing inhibits.
    void Idle() {
        const bool sent = inhibited_.Start(
            bus_, {kSession, "/org/gnome/SessionManager", kSession, "IsInhibited"}, kSessionDeadlineMs,
            [this](sd_bus_message* reply, const sd_bus_error*) {
                int inhibited = 0;
                if (reply && sd_bus_message_read(reply, "b", &inhibited) > 0 && inhibited)
                    recheckAt_ = BusNowMs() + kRecheckMs;
                else
                    events_.Idled();
            },
            "u", kInhibitIdle);
        if (!sent) events_.Idled();
    }

    sd_bus* bus_;
    std::uint64_t timeoutMs_;
    IdleEvents& events_;
    BusLoop loop_;
    BusNameOwner monitor_;
    sd_bus_slot* fired_ = nullptr;
    BusCall addIdle_, addActive_, inhibited_;
    std::uint32_t idleWatch_ = 0, activeWatch_ = 0;
    bool idle_ = false;            // idle was told and the user has not come back
    bool registered_ = false;      // an idle watch was registered once
    bool returning_ = false;       // the monitor went away after that
    bool late_ = false;            // the monitor missed a deadline (said once)
    std::uint64_t recheckAt_ = 0;  // when to ask about the inhibition again (0: not)
    std::string notOffered_;
};

}  // namespace

std::unique_ptr<IdleSource> MakeMutterIdleSource(std::uint64_t timeoutMs, IdleEvents& events, std::string& why) {
    sd_bus* bus = nullptr;
    if (sd_bus_open_user(&bus) < 0) {
        why = "no session bus";
        return nullptr;
    }
    auto source = std::make_unique<MutterIdleSource>(bus, timeoutMs, events);
    if (!source->Start()) {
        why = "no session bus to ask";
        return nullptr;
    }
    return source;
}

}  // namespace lumaris::platform::wayland
