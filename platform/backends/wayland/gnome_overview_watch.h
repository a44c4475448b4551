// GNOME's overview shows the saver's windows as thumbnails and takes all
// input itself, so none of it reaches them. On GNOME the supervisor asks
// mutter's idle monitor for the next input (a user-active watch, asked again
// after each) and GNOME Shell whether its overview is open then: input in
// the overview ends the saver.
#pragma once

#include <poll.h>

#include <memory>

namespace lumaris::platform::wayland {

class GnomeOverviewWatch {
public:
    virtual ~GnomeOverviewWatch() = default;
    virtual pollfd PollFd() = 0;
    virtual int TimeoutMs() = 0;
    // After the poll: true once input came while the overview was open.
    virtual bool InputInOverview() = 0;
};

// nullptr off GNOME, or without a session bus or mutter's idle monitor on it.
std::unique_ptr<GnomeOverviewWatch> MakeGnomeOverviewWatch();

}  // namespace lumaris::platform::wayland
