// The event loop: FLTK's wait, with the pictures the server still reads
// kept from the timers' drawing.
#pragma once

#include "platform/seams/backend.h"

namespace lumaris::platform::fltk {

class FltkLoop : public EventLoop {
protected:
    // A handler may write a picture the server is still reading.
    void BeforeTimers() override;
    bool WaitForEvents(std::optional<std::uint64_t> timeoutMs) override;
};

}  // namespace lumaris::platform::fltk
