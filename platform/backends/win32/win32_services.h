// The services of the layer itself on the real API: the system's own Win32
// calls (registry, FindWindowA, priority, clocks) need none of these.
#pragma once

#include <string>

#include "platform/seams/services.h"

namespace lumaris::platform::win32 {

class Win32Services : public Services {
public:
    std::uint64_t MonotonicMs() override { return GetTickCount64(); }
    SYSTEMTIME LocalTime() override;
    SYSTEMTIME UtcTime() override;
    RegistryStorage* Registry() override { return nullptr; }  // the real registry
    bool ClaimName(const std::string& name) override;
    bool SetIdlePriority() override;
};

}  // namespace lumaris::platform::win32
