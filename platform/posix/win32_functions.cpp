// The Win32-named services other than the registry, on the installed target.
#include "platform/seams/backend.h"
#include "platform/base/winapi.h"

using lumaris::platform::CurrentDesktop;
using lumaris::platform::CurrentServices;

namespace {
HANDLE const kCurrentProcess = reinterpret_cast<HANDLE>(std::intptr_t(-1));
DWORD g_lastError = 0;
}  // namespace

HANDLE CreateMutexA(const void* /*attributes*/, BOOL /*initialOwner*/, const char* name) {
    // Set on each call, so GetLastError has to be read before the next CreateMutexA. A null name
    // claims nothing and leaves 0.
    g_lastError = name && !CurrentServices().ClaimName(name) ? ERROR_ALREADY_EXISTS : 0;
    // The same non-null handle comes back whether or not the name was taken; only the last error
    // tells the two apart.
    return reinterpret_cast<HANDLE>(std::intptr_t(2));
}

DWORD GetLastError() { return g_lastError; }

HWND FindWindowA(const char* className, const char* /*windowName*/) {
    if (!className) return nullptr;
    // Only existence matters to callers; any non-null value stands for the window.
    return CurrentDesktop().WindowOfClassExists(className) ? reinterpret_cast<HWND>(std::intptr_t(1)) : nullptr;
}

int ShowCursor(BOOL show) {
    int& count = lumaris::platform::CursorCount();
    count += show ? 1 : -1;
    // As in Win32, the cursor shows while the count is 0 or more: from 0, two hides give -2 and
    // need two shows to undo.
    CurrentDesktop().SetCursorVisible(count >= 0);
    return count;
}

HANDLE GetCurrentProcess() { return kCurrentProcess; }

BOOL SetPriorityClass(HANDLE process, DWORD priorityClass) {
    // Any other handle or priority class gets 0, Win32's answer for failure.
    if (process != kCurrentProcess || priorityClass != IDLE_PRIORITY_CLASS) return 0;
    return CurrentServices().SetIdlePriority() ? 1 : 0;
}

void GetLocalTime(SYSTEMTIME* time) {
    if (time) *time = CurrentServices().LocalTime();
}

void GetSystemTime(SYSTEMTIME* time) {
    if (time) *time = CurrentServices().UtcTime();
}
