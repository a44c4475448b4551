#include "platform/posix/posix_services.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <string>

#include "platform/posix/os_clock.h"

namespace lumaris::platform::posix {
namespace {
constexpr int kSaverNice = 10;
}  // namespace

std::uint64_t PosixServices::MonotonicMs() { return OsMonotonicMs(); }
SYSTEMTIME PosixServices::LocalTime() { return OsLocalTime(); }
SYSTEMTIME PosixServices::UtcTime() { return OsUtcTime(); }

// Below every normal process, but not SCHED_IDLE or nice 19: an idle-class
// process is not run at all while anything else wants the CPU, and at nice 19
// the few milliseconds of work between a key press and the end take most of a
// second on a busy machine. Nice 10 is the lowest priority at which a key
// still ends the saver within 100 ms with two spinning processes per core
// (scripts/key-latency.sh: nice 19 978 ms, 15 150 ms, 12 107 ms, 10 60 ms).
// A lock file in the user's runtime directory, per name and display, taken
// without waiting and held (its descriptor left open) until the process ends.
bool PosixServices::ClaimName(const std::string& name) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const char* display = std::getenv("DISPLAY");
    std::string file = "lumaris-" + std::to_string(getuid()) + "-" + name + "-" + (display ? display : "");
    for (char& c : file)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.') c = '_';
    const std::string path = (runtime && runtime[0] == '/' ? std::string(runtime) : "/tmp") + "/" + file + ".lock";
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return true;  // nowhere to claim it: the window search alone decides
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    close(fd);
    return false;
}

bool PosixServices::SetIdlePriority() { return setpriority(PRIO_PROCESS, 0, kSaverNice) == 0; }

}  // namespace lumaris::platform::posix
