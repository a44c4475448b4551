// The operating system's clocks.
#pragma once

#include <cstdint>

#include "platform/winapi.h"

namespace lumaris::platform::posix {

SYSTEMTIME OsLocalTime();
SYSTEMTIME OsUtcTime();
std::uint64_t OsMonotonicMs();

}  // namespace lumaris::platform::posix
