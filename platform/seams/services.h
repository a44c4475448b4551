// The operating-system services a target supplies, in one interface without
// state: clocks, the store behind HKEY_CURRENT_USER, single-instance claims
// and the process priority. On Windows the system calls the real API for the
// Win32-named ones; elsewhere our declarations of those names forward here.
// What belongs to the display (window lookup, the cursor, message boxes) is
// the backend's.
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/winapi.h"

namespace lumaris::platform {

class RegistryStorage;

class Services {
public:
    virtual ~Services() = default;

    // Milliseconds of a monotonic clock; timers are scheduled on it.
    virtual std::uint64_t MonotonicMs() = 0;
    virtual SYSTEMTIME LocalTime() = 0;
    virtual SYSTEMTIME UtcTime() = 0;
    // The text store of HKEY_CURRENT_USER where the OS has no registry;
    // nullptr where it has a real one.
    virtual RegistryStorage* Registry() = 0;
    // Claims `name` for this process's life, atomically among the processes
    // of this user on this display; false when another process holds it.
    virtual bool ClaimName(const std::string& name) = 0;
    virtual bool SetIdlePriority() = 0;
};

}  // namespace lumaris::platform
