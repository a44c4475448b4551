/* Preloaded into a program under test: the wall clock (CLOCK_REALTIME) reads
   as the number of seconds in FAKE_WALL_CLOCK_SECONDS, with the real clock's
   fraction; every other clock is left as it is. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdlib.h>
#include <time.h>

int clock_gettime(clockid_t id, struct timespec* ts) {
    static int (*real)(clockid_t, struct timespec*);
    if (!real) real = (int (*)(clockid_t, struct timespec*))dlsym(RTLD_NEXT, "clock_gettime");
    const int result = real(id, ts);
    const char* seconds = getenv("FAKE_WALL_CLOCK_SECONDS");
    if (result == 0 && id == CLOCK_REALTIME && seconds) ts->tv_sec = (time_t)strtoll(seconds, NULL, 10);
    return result;
}
