// The event loop: one GetMessage loop driven by a thread timer for the
// earliest deadline, watching the saver's other copies with the messages.
#pragma once

#include <optional>

#include "platform/seams/backend.h"
#include "platform/base/winapi.h"

namespace lumaris::platform::win32 {

class SaverCopies;

class Win32Loop : public EventLoop {
public:
    explicit Win32Loop(const SaverCopies& copies) : copies_(copies) {}
    // A modal form disables its owner's window while it runs.
    void RunModalLoop(TForm& form) override;
    void WakeUp() override;

protected:
    bool WaitForEvents(std::optional<std::uint64_t> timeoutMs) override;

private:
    // The timer set for the deadline, or none.
    void SetDeadline(std::optional<std::uint64_t> timeoutMs);
    enum class Next { kMessage, kNone, kEnded };
    // Waits for the next message, or for a watched copy to end.
    Next NextMessage(MSG& msg);

    const SaverCopies& copies_;
    UINT_PTR timer_ = 0;
};

}  // namespace lumaris::platform::win32
