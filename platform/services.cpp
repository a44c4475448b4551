// The Win32-style services other than the registry, served by the backend and
// the installed clock.
#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/winapi.h"

using lumaris::platform::CurrentBackend;
using lumaris::platform::CurrentClock;

namespace {
HANDLE const kCurrentProcess = reinterpret_cast<HANDLE>(std::intptr_t(-1));
}  // namespace

HWND FindWindowA(const char* className, const char* /*windowName*/) {
    if (!className) return nullptr;
    // Only existence matters to callers; any non-null value stands for the window.
    return CurrentBackend().WindowOfClassExists(className) ? reinterpret_cast<HWND>(std::intptr_t(1)) : nullptr;
}

int ShowCursor(BOOL show) {
    auto& backend = CurrentBackend();
    backend.cursorCount += show ? 1 : -1;
    backend.SetCursorVisible(backend.cursorCount >= 0);
    return backend.cursorCount;
}

HANDLE GetCurrentProcess() { return kCurrentProcess; }

BOOL SetPriorityClass(HANDLE process, DWORD priorityClass) {
    if (process != kCurrentProcess || priorityClass != IDLE_PRIORITY_CLASS) return 0;
    return CurrentBackend().SetIdlePriority() ? 1 : 0;
}

void GetLocalTime(SYSTEMTIME* time) {
    if (time) *time = CurrentClock().LocalTime();
}

void GetSystemTime(SYSTEMTIME* time) {
    if (time) *time = CurrentClock().SystemTime();
}

double Date() { return CurrentClock().LocalDate(); }
