#include "platform/posix/posix_services.h"

#include <sys/resource.h>

#include "platform/posix/os_clock.h"

namespace lumaris::platform::posix {

std::uint64_t PosixServices::MonotonicMs() { return OsMonotonicMs(); }
SYSTEMTIME PosixServices::LocalTime() { return OsLocalTime(); }
SYSTEMTIME PosixServices::UtcTime() { return OsUtcTime(); }

// The lowest nice value rather than SCHED_IDLE: an idle-class process is not
// run at all while anything else wants the CPU, so on a busy machine a key
// press would end the saver only seconds later. At nice 19 drawing still
// yields to everything, yet a wake-up for input runs within milliseconds.
bool PosixServices::SetIdlePriority() { return setpriority(PRIO_PROCESS, 0, 19) == 0; }

}  // namespace lumaris::platform::posix
