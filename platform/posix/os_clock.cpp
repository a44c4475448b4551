/*
 * Reads the system's clocks and breaks calendar time down into SYSTEMTIME fields. Local and UTC
 * time both pass through Read into OsTimeAt, which can also be called with a given instant. The
 * millisecond counter is separate and does not follow changes to the calendar clock.
 */
#include "platform/posix/os_clock.h"

#include <chrono>
#include <ctime>

namespace lumaris::platform::posix {
namespace {

SYSTEMTIME Read(bool utc) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return OsTimeAt(now, utc);
}

}  // namespace

// In whole seconds (time_t) and their milliseconds: a count of nanoseconds
// in 64 bits would wrap in April 2262.
SYSTEMTIME OsTimeAt(const timespec& at, bool utc) {
    const std::time_t secs = at.tv_sec;
    const long ms = at.tv_nsec / 1000000;
    std::tm tm{};
    if (utc)
        gmtime_r(&secs, &tm);
    else
        localtime_r(&secs, &tm);
    SYSTEMTIME st{};
    // tm counts years from 1900 and months from 0, so 124 and 0 mean January 2024.
    st.wYear = WORD(tm.tm_year + 1900);
    st.wMonth = WORD(tm.tm_mon + 1);
    st.wDayOfWeek = WORD(tm.tm_wday);
    st.wDay = WORD(tm.tm_mday);
    st.wHour = WORD(tm.tm_hour);
    st.wMinute = WORD(tm.tm_min);
    // A leap second arrives as 60 and is held at 59.
    st.wSecond = WORD(tm.tm_sec > 59 ? 59 : tm.tm_sec);
    st.wMilliseconds = WORD(ms < 0 || ms > 999 ? 0 : ms);
    return st;
}

SYSTEMTIME OsLocalTime() { return Read(false); }
SYSTEMTIME OsUtcTime() { return Read(true); }

std::uint64_t OsMonotonicMs() {
    using namespace std::chrono;
    // The starting point is arbitrary; only differences between two calls mean something.
    return std::uint64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace lumaris::platform::posix
