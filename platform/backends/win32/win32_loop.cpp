#include "platform/backends/win32/win32_loop.h"

#include <algorithm>

#include "platform/model/application.h"
#include "platform/backends/win32/form_input.h"
#include "platform/backends/win32/form_window.h"
#include "platform/backends/win32/saver_copies.h"
#include "platform/model/form.h"

namespace lumaris::platform::win32 {

// One thread timer for the earliest deadline that cannot wait; Windows
// delivers it no sooner than USER_TIMER_MINIMUM (10 ms).
void Win32Loop::SetDeadline(std::optional<std::uint64_t> timeoutMs) {
    if (timeoutMs) {
        const UINT wait = UINT(std::min<std::uint64_t>(*timeoutMs, 0x7FFFFFFF));
        timer_ = SetTimer(nullptr, timer_, std::max<UINT>(wait, USER_TIMER_MINIMUM), nullptr);
    } else if (timer_) {
        KillTimer(nullptr, timer_);
        timer_ = 0;
    }
}

// The saver's other copies are watched with the messages: one that ends
// ends this one.
Win32Loop::Next Win32Loop::NextMessage(MSG& msg) {
    if (copies_.FirstCopyGone()) return Next::kEnded;
    DWORD count = 0;
    const HANDLE* watched = copies_.Watched(count);
    if (count == 0) return GetMessageW(&msg, nullptr, 0, 0) <= 0 ? Next::kEnded : Next::kMessage;
    const DWORD woke = MsgWaitForMultipleObjectsEx(count, watched, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    if (woke < WAIT_OBJECT_0 + count) return Next::kEnded;
    if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) return Next::kNone;
    return msg.message == WM_QUIT ? Next::kEnded : Next::kMessage;
}

bool Win32Loop::WaitForEvents(std::optional<std::uint64_t> timeoutMs) {
    SetDeadline(timeoutMs);
    MSG msg;
    switch (NextMessage(msg)) {
        case Next::kEnded: Application.Terminate(); return false;
        case Next::kNone: return true;
        case Next::kMessage: break;
    }
    if (msg.message == WM_TIMER && msg.hwnd == nullptr) return true;  // the schedule fires in the loop
    if (RouteDialogKey(msg)) return true;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
    return true;
}

void Win32Loop::RunModalLoop(TForm& form) {
    HWND owner = OwnerWindow(form);
    if (owner) EnableWindow(owner, FALSE);
    EventLoop::RunModalLoop(form);
    if (owner) {
        EnableWindow(owner, TRUE);
        SetForegroundWindow(owner);
    }
}

void Win32Loop::WakeUp() { PostThreadMessageW(GetCurrentThreadId(), WM_NULL, 0, 0); }

}  // namespace lumaris::platform::win32
