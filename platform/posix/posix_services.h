// The services of a Linux program: the OS clocks, the registry file and idle
// scheduling. Window lookup, the cursor and message boxes are the backend's.
#pragma once

#include "platform/posix/file_registry_storage.h"
#include "platform/seams/services.h"

namespace lumaris::platform::posix {

class PosixServices : public Services {
public:
    std::uint64_t MonotonicMs() override;
    SYSTEMTIME LocalTime() override;
    SYSTEMTIME UtcTime() override;
    RegistryStorage* Registry() override { return &registry_; }
    bool SetIdlePriority() override;
    bool ClaimName(const std::string& name) override;

private:
    FileRegistryStorage registry_;
};

}  // namespace lumaris::platform::posix
