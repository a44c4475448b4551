// Whether logind holds this session locked (its LockedHint), followed on
// the system bus: the session of XDG_SESSION_ID, else logind's "auto". With
// no system bus or no logind on it the session is never locked.
#pragma once

#include <poll.h>
#include <systemd/sd-bus.h>

#include <cstdint>
#include <functional>
#include <string>

#include "platform/backends/wayland/bus_call.h"

namespace lumaris::platform::wayland {

class SessionLock {
public:
    // `changed` is told each change of Locked.
    explicit SessionLock(std::function<void(bool locked)> changed);
    ~SessionLock();
    SessionLock(const SessionLock&) = delete;
    SessionLock& operator=(const SessionLock&) = delete;

    bool Locked() const { return locked_; }
    // Once logind has answered, or no answer is coming (or was not in time).
    bool Known() const { return known_; }

    pollfd PollFd() const { return loop_.PollFd(bus_); }
    int TimeoutMs() const { return loop_.TimeoutMs(bus_, known_ ? 0 : knownBy_); }
    void Process();

private:
    void OwnerChanged(const std::string& owner);
    void AskLocked();
    void Set(bool locked);
    void Lost();
    static int PropertiesChanged(sd_bus_message* message, void* data, sd_bus_error*);

    std::function<void(bool)> changed_;
    sd_bus* bus_ = nullptr;
    BusLoop loop_;
    BusNameOwner logind_;
    BusCall session_, get_;
    sd_bus_slot* match_ = nullptr;
    std::string path_;
    bool locked_ = false, known_ = false;
    std::uint64_t knownBy_ = 0;
};

}  // namespace lumaris::platform::wayland
