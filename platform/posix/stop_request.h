// A stop asked for from outside the event loop (a signal, an X error
// handler), async-signal-safe: outside the loop nothing is left to end
// cleanly, so the process ends at once with 0; inside, the loop sees it
// within a turn, woken by a pipe it polls.
#pragma once

namespace lumaris::platform::posix {

// Makes SIGTERM and SIGINT ask for a stop.
void StopOnTerminationSignals();
// Async-signal-safe.
void RequestStop();
bool StopRequested();
// The descriptor a waiting loop polls for a stop (readable when one came);
// -1 where no pipe could be made.
int StopFd();
// Empties the pipe after a wake-up.
void DrainStopFd();

// Marks the event loop's run for its lifetime.
class InStopLoop {
public:
    InStopLoop();
    ~InStopLoop();
    InStopLoop(const InStopLoop&) = delete;
    InStopLoop& operator=(const InStopLoop&) = delete;
};

}  // namespace lumaris::platform::posix
