// The operating system's clocks.
#pragma once

#include <cstdint>
#include <ctime>

#include "platform/base/winapi.h"

namespace lumaris::platform::posix {

// The calendar time of `at` (seconds and nanoseconds since 1970), in UTC or local.
SYSTEMTIME OsTimeAt(const timespec& at, bool utc);
SYSTEMTIME OsLocalTime();
SYSTEMTIME OsUtcTime();
std::uint64_t OsMonotonicMs();

}  // namespace lumaris::platform::posix
