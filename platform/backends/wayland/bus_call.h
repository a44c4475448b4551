// sd-bus without waiting: method calls sent with a deadline and answered
// later by the connection's processing, the owner of a well-known name
// followed through the bus daemon's NameOwnerChanged, and a connection
// polled in the program's own loop. Nothing here blocks on a peer.
#pragma once

#include <poll.h>
#include <systemd/sd-bus.h>

#include <cstdint>
#include <functional>
#include <string>

namespace lumaris::platform::wayland {

// Milliseconds of CLOCK_MONOTONIC, the clock of sd-bus's deadlines.
std::uint64_t BusNowMs();

// The sooner of two poll timeouts in milliseconds (-1: none).
inline int SoonerTimeout(int a, int b) { return a < 0 ? b : b < 0 ? a : a < b ? a : b; }

struct BusMethod {
    const char* destination;
    const char* path;
    const char* interface;
    const char* member;
};

// One call in flight at a time: a new Start, Cancel or the object's end
// drops the one before, whose answer then never comes.
class BusCall {
public:
    // The reply, or nullptr with the error (the deadline's is TimedOut).
    using Answer = std::function<void(sd_bus_message* reply, const sd_bus_error* error)>;
    BusCall() = default;
    ~BusCall() { Cancel(); }
    BusCall(const BusCall&) = delete;
    BusCall& operator=(const BusCall&) = delete;

    // False when it could not be sent (the answer is not called then).
    bool Start(sd_bus* bus, const BusMethod& method, std::uint64_t deadlineMs, Answer answer, const char* types, ...);
    void Cancel();
    bool Pending() const { return slot_ != nullptr; }

    static bool TimedOut(const sd_bus_error* error);

private:
    static int Reply(sd_bus_message* message, void* data, sd_bus_error*);
    sd_bus_slot* slot_ = nullptr;
    Answer answer_;
};

// A call whose answer nobody waits for.
void SendWithoutReply(sd_bus* bus, const BusMethod& method, const char* types, ...);

// The unique name owning `name`, told to `changed` ("" when none) once the
// bus daemon answers and at every change after.
class BusNameOwner {
public:
    using Changed = std::function<void(const std::string& owner)>;
    BusNameOwner() = default;
    ~BusNameOwner() { sd_bus_slot_unref(match_); }
    BusNameOwner(const BusNameOwner&) = delete;
    BusNameOwner& operator=(const BusNameOwner&) = delete;

    bool Follow(sd_bus* bus, const char* name, Changed changed);
    const std::string& Owner() const { return owner_; }

private:
    static int OwnerChanged(sd_bus_message* message, void* data, sd_bus_error*);
    void Tell(const std::string& owner);
    sd_bus_slot* match_ = nullptr;
    BusCall ask_;
    std::string name_, owner_;
    bool known_ = false;
    Changed changed_;
};

// Whether a signal came from `owner` (a unique name), as its match asked.
bool SentBy(sd_bus_message* message, const std::string& owner);

// Reads a variant holding a boolean (a property's value); false when it
// holds something else.
bool ReadVariantBoolean(sd_bus_message* message, int& value);

// The connection in a poll loop: its descriptor and events, the
// milliseconds until it (or `dueMs`, 0 for none) needs to run, and the
// processing of what came, a bounded batch at a time so that a flood
// leaves the loop to signals and input. Process is false once the
// connection has ended.
class BusLoop {
public:
    pollfd PollFd(sd_bus* bus) const;
    int TimeoutMs(sd_bus* bus, std::uint64_t dueMs) const;
    bool Process(sd_bus* bus);

private:
    bool more_ = false;
};

}  // namespace lumaris::platform::wayland
