#include "platform/backends/win32/saver_copies.h"

namespace lumaris::platform::win32 {

SaverCopies::SaverCopies(std::optional<CopyOrders> orders) : orders_(orders) {
    // A copy whose first copy is already gone ends at its first turn.
    if (orders_) firstCopy_ = OpenProcess(SYNCHRONIZE, FALSE, orders_->firstProcess);
}

SaverCopies::~SaverCopies() {
    if (firstCopy_) CloseHandle(firstCopy_);
}

RECT SaverCopies::SaverMonitor() const { return orders_ ? orders_->monitor : PrimaryMonitor(); }

void SaverCopies::DisplayChanged(HWND saver) {
    if (orders_) return;  // the first copy replaces this one
    companions_.EndAll();
    const RECT m = SaverMonitor();
    if (IsZoomed(saver))
        SetWindowPos(saver, nullptr, m.left, m.top, m.right - m.left, m.bottom - m.top, SWP_NOZORDER | SWP_NOACTIVATE);
    companions_.Start(Monitors());
    SetForegroundWindow(saver);
}

bool SaverCopies::SaverShown() {
    if (orders_) {
        AllowSetForegroundWindow(orders_->firstProcess);
        return false;
    }
    if (!companionsStarted_) {
        companionsStarted_ = true;
        companions_.Start(Monitors());
    }
    return true;
}

const HANDLE* SaverCopies::Watched(DWORD& count) const {
    count = orders_ ? 1 : DWORD(companions_.Processes().size());
    return orders_ ? &firstCopy_ : companions_.Processes().data();
}

}  // namespace lumaris::platform::win32
