#include "platform/posix/posix_services.h"

#include <sched.h>

#include "platform/posix/os_clock.h"

namespace lumaris::platform::posix {

std::uint64_t PosixServices::MonotonicMs() { return OsMonotonicMs(); }
SYSTEMTIME PosixServices::LocalTime() { return OsLocalTime(); }
SYSTEMTIME PosixServices::UtcTime() { return OsUtcTime(); }

bool PosixServices::SetIdlePriority() {
    sched_param param{};
    return sched_setscheduler(0, SCHED_IDLE, &param) == 0;
}

}  // namespace lumaris::platform::posix
