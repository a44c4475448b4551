// Stand-ins on a private bus for what the idle watch asks there, driven by
// lines on stdin and telling what it was asked on stdout:
//   fake_bus monitor MODE  mutter's org.gnome.Mutter.IdleMonitor and GNOME's
//                          org.gnome.SessionManager on the session bus. MODE:
//                          normal; silent (no call is ever answered); late
//                          SECONDS (the first AddIdleWatch is answered after
//                          SECONDS, the rest at once); wrong-watch (AddIdleWatch
//                          answered with a string); wrong-replies (the
//                          user-active watch and IsInhibited answered with
//                          strings); quiet-session (IsInhibited never answered).
//     lines: idle | active (WatchFired for the watches of that kind),
//     fire N (for watch N), stranger idle|active (the same from another
//     connection), wrong-signals (WatchFired with wrong arguments),
//     flood N (N WatchFired for watches nobody has), inhibit on|off,
//     vanish (the connection closes), return (a new one takes the names).
//   fake_bus logind locked|unlocked  logind's Manager and one Session on the
//                          system bus (DBUS_SYSTEM_BUS_ADDRESS).
//     lines: lock | unlock (LockedHint changed, with PropertiesChanged),
//     invalidate-lock (changed to locked, the signal naming it invalidated).
#include <poll.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

constexpr const char* kMonitor = "org.gnome.Mutter.IdleMonitor";
constexpr const char* kMonitorPath = "/org/gnome/Mutter/IdleMonitor/Core";
constexpr const char* kSessionManager = "org.gnome.SessionManager";
constexpr const char* kLogind = "org.freedesktop.login1";
constexpr const char* kSessionPath = "/org/freedesktop/login1/session/_31";

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

void Say(const std::string& what) {
    std::printf("%s\n", what.c_str());
    std::fflush(stdout);
}

struct Late {
    sd_bus_message* call;
    std::uint32_t watch;
    double due;
};

struct Fake {
    std::string mode;
    double lateSeconds = 0;
    bool inhibited = false, locked = false;
    sd_bus* bus = nullptr;
    std::uint32_t nextWatch = 1;
    std::vector<std::uint32_t> idleWatches, activeWatches;
    std::vector<Late> late;
    bool answeredLate = false;
};

void Fire(sd_bus* bus, std::uint32_t watch) {
    sd_bus_emit_signal(bus, kMonitorPath, kMonitor, "WatchFired", "u", watch);
}

// Every call to the monitor's or the session manager's object.
int MonitorCall(sd_bus_message* call, void* data, sd_bus_error*) {
    auto& fake = *static_cast<Fake*>(data);
    const std::string member = sd_bus_message_get_member(call) ? sd_bus_message_get_member(call) : "";
    Say("called " + member);
    if (fake.mode == "silent") return 1;
    if (member == "GetIdletime") return sd_bus_reply_method_return(call, "t", std::uint64_t(0));
    if (member == "AddIdleWatch" || member == "AddUserActiveWatch") {
        const std::uint32_t watch = fake.nextWatch++;
        (member == "AddIdleWatch" ? fake.idleWatches : fake.activeWatches).push_back(watch);
        Say(member + " " + std::to_string(watch));
        if (member == "AddIdleWatch" && fake.mode == "late" && !fake.answeredLate) {
            fake.answeredLate = true;
            fake.late.push_back({sd_bus_message_ref(call), watch, Now() + fake.lateSeconds});
            return 1;
        }
        if ((member == "AddIdleWatch" && fake.mode == "wrong-watch") ||
            (member == "AddUserActiveWatch" && fake.mode == "wrong-replies"))
            return sd_bus_reply_method_return(call, "s", "not a watch");
        return sd_bus_reply_method_return(call, "u", watch);
    }
    if (member == "RemoveWatch") return sd_bus_reply_method_return(call, "");
    if (member == "IsInhibited") {
        if (fake.mode == "quiet-session") return 1;
        if (fake.mode == "wrong-replies") return sd_bus_reply_method_return(call, "s", "yes");
        return sd_bus_reply_method_return(call, "b", int(fake.inhibited));
    }
    return 0;
}

// The names, once a stand-in before this one has let go of them (the bus
// daemon may be busy with its flood still).
bool TakeNames(sd_bus* bus, std::initializer_list<const char*> names) {
    for (const char* name : names)
        for (int tries = 0; sd_bus_request_name(bus, name, 0) < 0; ++tries) {
            if (tries == 200) return false;
            usleep(100000);
        }
    return true;
}

bool Connect(Fake& fake) {
    if (sd_bus_open_user(&fake.bus) < 0) return false;
    fake.idleWatches.clear();
    fake.activeWatches.clear();
    return sd_bus_add_object(fake.bus, nullptr, kMonitorPath, MonitorCall, &fake) >= 0 &&
           sd_bus_add_object(fake.bus, nullptr, "/org/gnome/SessionManager", MonitorCall, &fake) >= 0 &&
           TakeNames(fake.bus, {kMonitor, kSessionManager});
}

void MonitorLine(Fake& fake, const std::string& line) {
    if (line == "vanish") {
        fake.bus = sd_bus_flush_close_unref(fake.bus);
        return Say("did vanish");
    }
    if (line == "return") return Say(Connect(fake) ? "did return" : "cannot return");
    if (!fake.bus) return;
    if (line == "idle")
        for (std::uint32_t w : fake.idleWatches) Fire(fake.bus, w);
    if (line == "active") {
        for (std::uint32_t w : fake.activeWatches) Fire(fake.bus, w);
        fake.activeWatches.clear();
    }
    if (line.rfind("fire ", 0) == 0) Fire(fake.bus, std::uint32_t(std::atoi(line.c_str() + 5)));
    if (line == "inhibit on" || line == "inhibit off") fake.inhibited = line == "inhibit on";
    if (line == "stranger idle" || line == "stranger active") {
        sd_bus* other = nullptr;
        if (sd_bus_open_user(&other) < 0) return Say("no stranger");
        for (std::uint32_t w : line == "stranger idle" ? fake.idleWatches : fake.activeWatches) Fire(other, w);
        sd_bus_flush_close_unref(other);
    }
    if (line == "wrong-signals")
        for (std::uint32_t w : fake.idleWatches) {
            sd_bus_emit_signal(fake.bus, kMonitorPath, kMonitor, "WatchFired", "s", std::to_string(w).c_str());
            sd_bus_emit_signal(fake.bus, kMonitorPath, kMonitor, "WatchFired", "");
            sd_bus_emit_signal(fake.bus, kMonitorPath, kMonitor, "WatchFired", "t", std::uint64_t(w));
        }
    if (line.rfind("flood ", 0) == 0) {
        const long n = std::atol(line.c_str() + 6);
        for (long i = 0; i < n; ++i) {
            Fire(fake.bus, std::uint32_t(100000 + i));
            if (i % 1000 == 0) sd_bus_flush(fake.bus);
        }
    }
    sd_bus_flush(fake.bus);
    Say("did " + line);
}

// logind: Manager.GetSession(s) -> o, and the session's LockedHint.
int LogindCall(sd_bus_message* call, void* data, sd_bus_error*) {
    auto& fake = *static_cast<Fake*>(data);
    const std::string member = sd_bus_message_get_member(call) ? sd_bus_message_get_member(call) : "";
    if (member == "GetSession") {
        const char* id = "";
        sd_bus_message_read(call, "s", &id);
        Say(std::string("GetSession ") + id);
        return sd_bus_reply_method_return(call, "o", kSessionPath);
    }
    if (member == "Get") {
        const char *interface = "", *name = "";
        sd_bus_message_read(call, "ss", &interface, &name);
        Say(std::string("Get ") + name);
        return sd_bus_reply_method_return(call, "v", "b", int(fake.locked));
    }
    return 0;
}

void LogindLine(Fake& fake, const std::string& line) {
    sd_bus_message* signal = nullptr;
    if (sd_bus_message_new_signal(fake.bus, &signal, kSessionPath, "org.freedesktop.DBus.Properties",
                                  "PropertiesChanged") < 0)
        return;
    int r = -1;
    if (line == "lock" || line == "unlock") {
        fake.locked = line == "lock";
        r = sd_bus_message_append(signal, "sa{sv}as", "org.freedesktop.login1.Session", 2, "Active", "b", 1,
                                  "LockedHint", "b", int(fake.locked), 0);
    } else if (line == "invalidate-lock") {
        fake.locked = true;
        r = sd_bus_message_append(signal, "sa{sv}as", "org.freedesktop.login1.Session", 0, 1, "LockedHint");
    }
    if (r >= 0) sd_bus_send(fake.bus, signal, nullptr);
    sd_bus_message_unref(signal);
    sd_bus_flush(fake.bus);
    Say("did " + line);
}

}  // namespace

int main(int argc, char** argv) {
    Fake fake;
    const std::string role = argc > 2 ? argv[1] : "";
    fake.mode = argc > 2 ? argv[2] : "";
    if (role == "monitor" && fake.mode == "late" && argc > 3) fake.lateSeconds = std::atof(argv[3]);
    bool ready = false;
    if (role == "monitor") {
        ready = Connect(fake);
    } else if (role == "logind") {
        fake.locked = fake.mode == "locked";
        ready = sd_bus_open_system(&fake.bus) >= 0 &&
                sd_bus_add_object(fake.bus, nullptr, "/org/freedesktop/login1", LogindCall, &fake) >= 0 &&
                sd_bus_add_object(fake.bus, nullptr, kSessionPath, LogindCall, &fake) >= 0 &&
                TakeNames(fake.bus, {kLogind});
    } else {
        std::fputs("usage: fake_bus monitor MODE [SECONDS] | logind locked|unlocked\n", stderr);
        return 2;
    }
    if (!ready) return std::fputs("fake_bus: cannot take the names on the bus\n", stderr), 1;
    Say("ready");
    std::string line;
    for (;;) {
        pollfd fds[2] = {{0, POLLIN, 0}, {fake.bus ? sd_bus_get_fd(fake.bus) : -1, POLLIN, 0}};
        poll(fds, 2, 100);
        if (fds[0].revents & (POLLIN | POLLHUP)) {
            char c;
            const ssize_t n = read(0, &c, 1);
            if (n <= 0) return 0;
            if (c != '\n') {
                line += c;
                continue;
            }
            role == "monitor" ? MonitorLine(fake, line) : LogindLine(fake, line);
            line.clear();
        }
        for (auto it = fake.late.begin(); it != fake.late.end();) {
            if (Now() < it->due || !fake.bus) {
                ++it;
                continue;
            }
            sd_bus_reply_method_return(it->call, "u", it->watch);
            sd_bus_message_unref(it->call);
            Say("answered late " + std::to_string(it->watch));
            it = fake.late.erase(it);
        }
        while (fake.bus && sd_bus_process(fake.bus, nullptr) > 0) {
        }
    }
}
