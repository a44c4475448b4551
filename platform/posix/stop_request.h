// A stop asked for from outside the event loop (a signal, an X error
// handler), async-signal-safe: outside the loop nothing is left to end
// cleanly, so the process ends at once with 0; inside, the loop sees it
// within a turn, woken by a pipe it polls.
#pragma once

#include <cstdint>
#include <optional>

namespace lumaris::platform::posix {

// Makes SIGTERM and SIGINT ask for a stop.
void StopOnTerminationSignals();
// Async-signal-safe.
void RequestStop();
bool StopRequested();
// The descriptor a waiting loop polls for a stop (readable when one came);
// -1 where no pipe could be made.
int StopFd();
// Waits until `fd` has input (or is closed), a stop is asked for, or
// `timeoutMs` passes (nullopt: no limit), then empties the stop pipe. 1 when
// `fd` is readable, 0 when not, -1 on an error other than a signal.
int WaitForInputOrStop(int fd, std::optional<std::uint64_t> timeoutMs);

// Marks the event loop's run for its lifetime.
class InStopLoop {
public:
    InStopLoop();
    ~InStopLoop();
    InStopLoop(const InStopLoop&) = delete;
    InStopLoop& operator=(const InStopLoop&) = delete;
};

}  // namespace lumaris::platform::posix
