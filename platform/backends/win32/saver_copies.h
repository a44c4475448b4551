// This process's part in the saver on every monitor (companions.h): the
// monitor its saver window covers, the processes whose end ends it, and what
// a change of the monitors does to them.
#pragma once

#include <optional>

#include "platform/backends/win32/companions.h"
#include "platform/base/winapi.h"

namespace lumaris::platform::win32 {

class SaverCopies {
public:
    // `orders`: this process is a further copy of a running saver, on that
    // monitor; else the first (or only) process.
    explicit SaverCopies(std::optional<CopyOrders> orders);
    ~SaverCopies();
    SaverCopies(const SaverCopies&) = delete;
    SaverCopies& operator=(const SaverCopies&) = delete;

    // The monitor the saver window of this process covers.
    RECT SaverMonitor() const;
    // The monitors changed: the saver window covers the primary again and
    // every other monitor gets a fresh copy.
    void DisplayChanged(HWND saver);
    // The saver window shows. The first copy then covers the other monitors
    // (once) and stays the active one: true. A further copy lets the first
    // take the activation back: false.
    bool SaverShown();

    // A further copy whose first copy was already gone when it started.
    bool FirstCopyGone() const { return orders_ && !firstCopy_; }
    // The processes to watch with the messages (`count` of them, maybe 0).
    const HANDLE* Watched(DWORD& count) const;

private:
    std::optional<CopyOrders> orders_;
    HANDLE firstCopy_ = nullptr;  // a further copy watches the first
    Companions companions_;       // the first copy watches the others
    bool companionsStarted_ = false;
};

}  // namespace lumaris::platform::win32
