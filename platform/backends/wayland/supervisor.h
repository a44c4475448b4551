// The process that watches the outputs and runs one copy of this program per
// output (--output-global), as xscreensaver runs one hack per monitor: when
// a copy is ended by input, every copy and the supervisor end with 0; an
// output that goes away takes only its own copy. Its copies end with it.
// Under a session lock none draws: a lock ends them all with 0, and no copy
// starts before the lock's state is known (or its short wait is over).
#pragma once

#include <wayland-client.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace lumaris::platform::wayland {

class SessionLock;

class Supervisor {
public:
    // `args`: this program's command line, args[0] its name.
    explicit Supervisor(std::vector<std::string> args);
    ~Supervisor();
    // 0 when input or a signal ended it, or when another saver holds this
    // display already; 1 when the compositor went away.
    int Run();

private:
    void Start(std::uint32_t output);
    void StartWaiting();
    void StopAll(int status);
    void Lost();
    void Signals(int signalFd);
    void Reap();

    std::vector<std::string> args_;
    std::string program_;
    wl_display* display_ = nullptr;
    std::map<pid_t, std::uint32_t> children_;
    std::vector<std::uint32_t> waiting_;  // outputs announced before the lock's state was known
    std::unique_ptr<SessionLock> lock_;
    std::uint64_t killAt_ = 0;  // when copies told to end are killed
    bool stopping_ = false, lost_ = false;
    int status_ = 0;
};

}  // namespace lumaris::platform::wayland
