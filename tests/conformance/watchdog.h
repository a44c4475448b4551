// A case that never comes back (a loop waiting for a deadline it was not
// given) fails by name instead of hanging the suite: while a watchdog
// lives, a thread of its own waits; past the time it prints the case's FAIL
// line and ends the program.
#pragma once

#include <memory>

namespace lumaris::conformance {

class Watchdog {
public:
    static constexpr int kSeconds = 40;
    explicit Watchdog(const char* name);
    ~Watchdog();
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
public:
    struct Thread;  // the waiting thread, as the target's threads are made

private:
    std::unique_ptr<Thread> thread_;
};

// What the waiting thread does past the time.
[[noreturn]] void TimedOut(const char* name);

}  // namespace lumaris::conformance
