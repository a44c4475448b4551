#include "platform/posix/posix_services.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/posix/instance_claim.h"
#include "platform/posix/os_clock.h"

namespace lumaris::platform::posix {
namespace {
constexpr int kSaverNice = 10;
}  // namespace

std::uint64_t PosixServices::MonotonicMs() { return OsMonotonicMs(); }
SYSTEMTIME PosixServices::LocalTime() { return OsLocalTime(); }
SYSTEMTIME PosixServices::UtcTime() { return OsUtcTime(); }

// A claim per name and X display, in a directory that is the user's alone.
bool PosixServices::ClaimName(const std::string& name) {
    const char* display = std::getenv("DISPLAY");
    return ClaimInstance(name, CanonicalXDisplay(display ? display : ""));
}

// Below every normal process, but not SCHED_IDLE or nice 19: an idle-class
// process is not run at all while anything else wants the CPU, and at nice 19
// the few milliseconds of work between a key press and the end take most of a
// second on a busy machine. Nice 10 is the lowest priority at which a key
// still ends the saver within 100 ms with two spinning processes per core
// (scripts/key-latency.sh: nice 19 978 ms, 15 150 ms, 12 107 ms, 10 60 ms).
bool PosixServices::SetIdlePriority() { return setpriority(PRIO_PROCESS, 0, kSaverNice) == 0; }

}  // namespace lumaris::platform::posix
