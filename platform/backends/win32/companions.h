// A saver on every monitor: the first copy (started by Windows with /s)
// covers the primary monitor and starts one more process of this module for
// each other monitor, which draws its own scene at that monitor's size. A
// copy that ends (input on its monitor) ends the first, and a copy whose
// first has ended ends too, so input on any monitor ends them all.
//
// A process per monitor, as on Linux: each scene's random sources and screen
// size are the process's own, so every monitor shows exactly the scene
// lumaris-snapshot renders at its size.
#pragma once

#include <optional>
#include <vector>

#include "platform/backends/win32/monitors.h"

namespace lumaris::platform::win32 {

// How a further copy learns its monitor and its first copy.
struct CopyOrders {
    DWORD firstProcess;
    RECT monitor;
};
// Orders in this process's environment, if it is a further copy.
std::optional<CopyOrders> OrdersFromEnvironment();

class Companions {
public:
    Companions() = default;
    Companions(const Companions&) = delete;
    Companions& operator=(const Companions&) = delete;
    ~Companions() { EndAll(); }

    // Starts a copy on every monitor but the primary; returns when each has
    // shown its window (or after a few seconds).
    void Start(const std::vector<MonitorArea>& monitors);
    // Ends every copy at once (their monitors are gone or changed).
    void EndAll();
    // The processes to watch; one that ends ends the saver.
    const std::vector<HANDLE>& Processes() const { return processes_; }

private:
    std::vector<HANDLE> processes_;
};

}  // namespace lumaris::platform::win32
