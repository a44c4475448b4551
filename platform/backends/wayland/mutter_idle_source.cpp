/*
 * Turns mutter's idle watches into Idled and Resumed calls. Start places the idle watch; after
 * that the owner's loop polls with PollFd and TimeoutMs and calls Process, which dispatches
 * WatchFired signals to Fired. A fired idle watch first arms a user-active watch, then goes
 * through Idle, which either reports at once or sets recheckAt_ so that Process asks again later.
 * The user-active watch cancels that and reports the return.
 */
#include "platform/backends/wayland/mutter_idle_source.h"

#include <systemd/sd-bus.h>

#include <algorithm>
#include <chrono>

namespace lumaris::platform::wayland {
namespace {

constexpr const char* kMonitor = "org.gnome.Mutter.IdleMonitor";
constexpr const char* kMonitorPath = "/org/gnome/Mutter/IdleMonitor/Core";
constexpr const char* kSession = "org.gnome.SessionManager";
constexpr const char* kSessionPath = "/org/gnome/SessionManager";
constexpr std::uint32_t kInhibitIdle = 8;  // GsmInhibitorFlag "idle"
// While idle but inhibited (a video playing), how often to ask again.
constexpr std::uint64_t kRecheckMs = 5000;

// CLOCK_MONOTONIC, as sd-bus's timeouts.
std::uint64_t NowMs() {
    return std::uint64_t(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

class MutterIdleSource : public IdleSource {
public:
    // Takes over the bus reference: the destructor closes it, also when Start has failed.
    MutterIdleSource(sd_bus* bus, IdleEvents& events) : bus_(bus), events_(events) {}
    ~MutterIdleSource() override {
        // An id of 0 means that no watch is held, here and in Fired.
        for (std::uint32_t watch : {idleWatch_, activeWatch_})
            if (watch)
                sd_bus_call_method(bus_, kMonitor, kMonitorPath, kMonitor, "RemoveWatch", nullptr, nullptr, "u", watch);
        sd_bus_slot_unref(match_);
        sd_bus_flush_close_unref(bus_);
    }
    MutterIdleSource(const MutterIdleSource&) = delete;
    MutterIdleSource& operator=(const MutterIdleSource&) = delete;

    bool Start(std::uint64_t timeoutMs, std::string& why) {
        sd_bus_error error = SD_BUS_ERROR_NULL;
        sd_bus_message* reply = nullptr;
        // Only a probe: the idle time in the reply is dropped, and what counts is whether the
        // monitor answers.
        int r = sd_bus_call_method(bus_, kMonitor, kMonitorPath, kMonitor, "GetIdletime", &error, &reply, "");
        sd_bus_message_unref(reply);
        reply = nullptr;
        if (r < 0) {
            why = std::string("no ") + kMonitor + " on the session bus (" + (error.message ? error.message : "") + ")";
            sd_bus_error_free(&error);
            return false;
        }
        // The match is in place before the watch is added, so a watch that fires at once is not
        // missed. Each further step runs only while r is not negative, so the first failure falls
        // through to the one check below.
        r = sd_bus_match_signal(bus_, &match_, nullptr, kMonitorPath, kMonitor, "WatchFired", &MutterIdleSource::Fired,
                                this);
        if (r >= 0)
            r = sd_bus_call_method(bus_, kMonitor, kMonitorPath, kMonitor, "AddIdleWatch", &error, &reply, "t",
                                   std::uint64_t(timeoutMs));
        if (r >= 0) r = sd_bus_message_read(reply, "u", &idleWatch_);
        sd_bus_message_unref(reply);
        if (r < 0) {
            why = std::string(kMonitor) + " refused an idle watch";
            sd_bus_error_free(&error);
            return false;
        }
        return true;
    }

    const char* Name() const override { return kMonitor; }
    pollfd PollFd() override {
        // With no events named, or an error, it still polls for input.
        const int events = sd_bus_get_events(bus_);
        return {sd_bus_get_fd(bus_), short(events > 0 ? events : POLLIN), 0};
    }
    int TimeoutMs() override {
        // Takes the earlier of the recheck and sd-bus's own deadline. Both are absolute times on
        // the monotonic clock, sd-bus's in microseconds. With recheckAt_ at 12000 and now at 7000
        // the result is 5000. The cap keeps the value within an int; waking early only computes it
        // again.
        std::uint64_t due = recheckAt_ ? recheckAt_ : UINT64_MAX;
        std::uint64_t busUs = 0;
        if (sd_bus_get_timeout(bus_, &busUs) >= 0 && busUs != UINT64_MAX) due = std::min(due, busUs / 1000);
        if (due == UINT64_MAX) return -1;
        const std::uint64_t now = NowMs();
        return due <= now ? 0 : int(std::min<std::uint64_t>(due - now, 1u << 30));
    }
    bool Process() override {
        int r;
        // One call handles at most one message. Those already read into the queue would not make
        // the descriptor readable again, so it runs until nothing is left.
        while ((r = sd_bus_process(bus_, nullptr)) > 0) {
        }
        if (r < 0) return false;
        if (recheckAt_ && NowMs() >= recheckAt_) {
            // Cleared before Idle, which sets it anew if idling is still inhibited.
            recheckAt_ = 0;
            Idle();
        }
        return true;
    }

private:
    static int Fired(sd_bus_message* message, void* data, sd_bus_error*) {
        std::uint32_t watch = 0;
        if (sd_bus_message_read(message, "u", &watch) < 0) return 0;
        auto& self = *static_cast<MutterIdleSource*>(data);
        if (watch && watch == self.idleWatch_) {
            // Armed before Idle, whose inhibition query blocks on the bus, so that input made
            // meanwhile still fires it.
            self.AddActiveWatch();
            self.Idle();
        } else if (watch && watch == self.activeWatch_) {
            self.activeWatch_ = 0;  // a user-active watch fires once
            // Without this a pending recheck could report Idled after the user is back. Resumed is
            // also sent when inhibition held Idled back, so the receiver must bear one without the
            // other.
            self.recheckAt_ = 0;
            self.events_.Resumed();
        }
        return 0;
    }

    // The way back is told by a watch that fires at the next input.
    void AddActiveWatch() {
        // A second watch would overwrite the id of the first, which could then be neither
        // recognised nor removed.
        if (activeWatch_) return;
        sd_bus_message* reply = nullptr;
        if (sd_bus_call_method(bus_, kMonitor, kMonitorPath, kMonitor, "AddUserActiveWatch", nullptr, &reply, "") >= 0)
            sd_bus_message_read(reply, "u", &activeWatch_);
        sd_bus_message_unref(reply);
    }

    // Idle: the saver starts unless the session inhibits idling; then it is
    // asked again while the user stays away.
    void Idle() {
        if (Inhibited())
            recheckAt_ = NowMs() + kRecheckMs;
        else
            events_.Idled();
    }

    // Without a session manager (a bare mutter) nothing inhibits.
    bool Inhibited() {
        // A failed call leaves this at 0, so idling counts as allowed. sd-bus stores a boolean
        // ("b") in an int, not a bool.
        sd_bus_message* reply = nullptr;
        int inhibited = 0;
        if (sd_bus_call_method(bus_, kSession, kSessionPath, kSession, "IsInhibited", nullptr, &reply, "u",
                               kInhibitIdle) >= 0)
            sd_bus_message_read(reply, "b", &inhibited);
        sd_bus_message_unref(reply);
        return inhibited != 0;
    }

    sd_bus* bus_;
    IdleEvents& events_;
    sd_bus_slot* match_ = nullptr;
    std::uint32_t idleWatch_ = 0, activeWatch_ = 0;
    std::uint64_t recheckAt_ = 0;  // when to ask about the inhibition again (0: not)
};

}  // namespace

std::unique_ptr<IdleSource> MakeMutterIdleSource(std::uint64_t timeoutMs, IdleEvents& events, std::string& why) {
    sd_bus* bus = nullptr;
    if (sd_bus_open_user(&bus) < 0) {
        why = "no session bus";
        return nullptr;
    }
    auto source = std::make_unique<MutterIdleSource>(bus, events);
    // On failure the source's destructor closes the bus; the reason is already in why.
    if (!source->Start(timeoutMs, why)) return nullptr;
    return source;
}

}  // namespace lumaris::platform::wayland
