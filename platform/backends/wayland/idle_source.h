// Where the idle watch learns that the user is away and back: a Wayland idle
// protocol or GNOME's idle monitor on the session bus.
#pragma once

#include <poll.h>

#include <string>

namespace lumaris::platform::wayland {

// What a source reports.
class IdleEvents {
public:
    virtual ~IdleEvents() = default;
    // The user made no input for the time asked (and nothing inhibits idling).
    virtual void Idled() = 0;
    // The first input after Idled.
    virtual void Resumed() = 0;
};

class IdleSource {
public:
    virtual ~IdleSource() = default;
    // What it is, for the messages.
    virtual const char* Name() const = 0;
    // A descriptor of its own to poll, with its events (-1: the Wayland
    // display's events carry it), and the milliseconds until it needs to run
    // without input (-1: not before).
    virtual pollfd PollFd() { return {-1, 0, 0}; }
    virtual int TimeoutMs() { return -1; }
    // After the poll: handles what came; false when the source is gone.
    virtual bool Process() { return true; }
    // Why a source that ended in Process was never usable ("": it was).
    virtual std::string NotOffered() const { return {}; }
    // The saver ended without the source telling input (an inhibitor came
    // while idle): count the time without input afresh from now.
    virtual void Rearm() {}
};

}  // namespace lumaris::platform::wayland
