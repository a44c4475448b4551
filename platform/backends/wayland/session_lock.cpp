#include "platform/backends/wayland/session_lock.h"

#include <cstdlib>
#include <cstring>

namespace lumaris::platform::wayland {
namespace {

constexpr const char* kLogind = "org.freedesktop.login1";
constexpr const char* kSession = "org.freedesktop.login1.Session";
constexpr const char* kProperties = "org.freedesktop.DBus.Properties";
constexpr std::uint64_t kDeadlineMs = 2000;
// A saver does not wait longer than this for logind's first word.
constexpr std::uint64_t kKnownWithinMs = 1000;

}  // namespace

SessionLock::SessionLock(std::function<void(bool locked)> changed) : changed_(std::move(changed)) {
    knownBy_ = BusNowMs() + kKnownWithinMs;
    if (sd_bus_open_system(&bus_) < 0) {
        bus_ = nullptr;
        known_ = true;
        return;
    }
    if (!logind_.Follow(bus_, kLogind, [this](const std::string& owner) { OwnerChanged(owner); })) Lost();
}

SessionLock::~SessionLock() {
    match_ = sd_bus_slot_unref(match_);
    session_.Cancel();
    get_.Cancel();
    if (bus_) sd_bus_close_unref(bus_);
}

void SessionLock::Process() {
    if (!loop_.Process(bus_)) Lost();
    if (!known_ && BusNowMs() >= knownBy_) known_ = true;
}

void SessionLock::OwnerChanged(const std::string& owner) {
    match_ = sd_bus_slot_unref(match_);
    get_.Cancel();
    if (owner.empty()) {
        known_ = true;
        Set(false);
        return;
    }
    const char* id = std::getenv("XDG_SESSION_ID");
    const bool sent = session_.Start(
        bus_, {kLogind, "/org/freedesktop/login1", "org.freedesktop.login1.Manager", "GetSession"}, kDeadlineMs,
        [this, owner](sd_bus_message* reply, const sd_bus_error*) {
            const char* path = nullptr;
            if (!reply || sd_bus_message_read(reply, "o", &path) <= 0 || !path) {
                known_ = true;
                return;
            }
            path_ = path;
            sd_bus_match_signal_async(bus_, &match_, owner.c_str(), path_.c_str(), kProperties, "PropertiesChanged",
                                      &SessionLock::PropertiesChanged, nullptr, this);
            AskLocked();
        },
        "s", id && id[0] ? id : "auto");
    if (!sent) known_ = true;
}

void SessionLock::AskLocked() {
    const bool sent = get_.Start(
        bus_, {kLogind, path_.c_str(), kProperties, "Get"}, kDeadlineMs,
        [this](sd_bus_message* reply, const sd_bus_error*) {
            int locked = 0;
            if (reply && ReadVariantBoolean(reply, locked)) Set(locked != 0);
            known_ = true;
        },
        "ss", kSession, "LockedHint");
    if (!sent) known_ = true;
}

// PropertiesChanged(s interface, a{sv} changed, as invalidated).
int SessionLock::PropertiesChanged(sd_bus_message* message, void* data, sd_bus_error*) {
    auto& self = *static_cast<SessionLock*>(data);
    const char* interface = nullptr;
    if (!SentBy(message, self.logind_.Owner()) || sd_bus_message_read(message, "s", &interface) <= 0 ||
        std::strcmp(interface, kSession) != 0 || sd_bus_message_enter_container(message, 'a', "{sv}") <= 0)
        return 0;
    while (sd_bus_message_enter_container(message, 'e', "sv") > 0) {
        const char* name = nullptr;
        int locked = 0;
        if (sd_bus_message_read(message, "s", &name) > 0 && std::strcmp(name, "LockedHint") == 0 &&
            ReadVariantBoolean(message, locked))
            self.Set(locked != 0);
        else
            sd_bus_message_skip(message, "v");
        sd_bus_message_exit_container(message);
    }
    sd_bus_message_exit_container(message);
    if (sd_bus_message_enter_container(message, 'a', "s") > 0) {
        const char* name = nullptr;
        while (sd_bus_message_read(message, "s", &name) > 0)
            if (std::strcmp(name, "LockedHint") == 0) self.AskLocked();
        sd_bus_message_exit_container(message);
    }
    return 0;
}

void SessionLock::Set(bool locked) {
    if (locked == locked_) return;
    locked_ = locked;
    changed_(locked_);
}

// The system bus ended: as without one.
void SessionLock::Lost() {
    match_ = sd_bus_slot_unref(match_);
    session_.Cancel();
    get_.Cancel();
    if (bus_) bus_ = sd_bus_close_unref(bus_);
    known_ = true;
    Set(false);
}

}  // namespace lumaris::platform::wayland
