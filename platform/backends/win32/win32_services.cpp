#include "platform/backends/win32/win32_services.h"

#include "platform/backends/win32/wide_text.h"

namespace lumaris::platform::win32 {

SYSTEMTIME Win32Services::LocalTime() {
    SYSTEMTIME t;
    GetLocalTime(&t);
    return t;
}

SYSTEMTIME Win32Services::UtcTime() {
    SYSTEMTIME t;
    GetSystemTime(&t);
    return t;
}

bool Win32Services::ClaimName(const std::string& name) {
    HANDLE mutex = CreateMutexW(nullptr, FALSE, Wide(name).c_str());  // held until the process ends
    return !mutex || GetLastError() != ERROR_ALREADY_EXISTS;
}

bool Win32Services::SetIdlePriority() { return SetPriorityClass(GetCurrentProcess(), IDLE_PRIORITY_CLASS) != 0; }

}  // namespace lumaris::platform::win32
