// Preloaded into a program under test: the wall clock (CLOCK_REALTIME) reads
// as the number of seconds in FAKE_WALL_CLOCK_SECONDS, with the real clock's
// fraction; every other clock is left as it is.
#include <dlfcn.h>

#include <cstdlib>
#include <ctime>

extern "C" int clock_gettime(clockid_t id, timespec* ts) {
    using Real = int (*)(clockid_t, timespec*);
    static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "clock_gettime"));
    const int result = real(id, ts);
    const char* seconds = std::getenv("FAKE_WALL_CLOCK_SECONDS");
    if (result == 0 && id == CLOCK_REALTIME && seconds) ts->tv_sec = std::time_t(std::strtoll(seconds, nullptr, 10));
    return result;
}
