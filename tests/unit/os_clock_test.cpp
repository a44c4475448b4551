// The wall clock as calendar time, past the year 2262 too (a count of
// nanoseconds in 64 bits ends on 2262-04-11).
#include <gtest/gtest.h>

#include "platform/posix/os_clock.h"

using lumaris::platform::posix::OsTimeAt;

TEST(OsClockTest, SecondsSince1970BecomeTheCalendarTimeInUtc) {
    struct Case {
        std::int64_t seconds;
        long nanoseconds;
        WORD year, month, day, hour, minute, second, ms;
    };
    const Case cases[] = {
        {0, 0, 1970, 1, 1, 0, 0, 0, 0},
        {951825600, 999999999, 2000, 2, 29, 12, 0, 0, 999},
        {9223372036, 854775807, 2262, 4, 11, 23, 47, 16, 854},  // the last nanosecond of int64
        {9223372037, 0, 2262, 4, 11, 23, 47, 17, 0},
        {253402257600, 500000000, 9999, 12, 31, 12, 0, 0, 500},
    };
    for (const Case& c : cases) {
        const SYSTEMTIME t = OsTimeAt(timespec{time_t(c.seconds), c.nanoseconds}, true);
        EXPECT_EQ((std::vector<WORD>{t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds}),
                  (std::vector<WORD>{c.year, c.month, c.day, c.hour, c.minute, c.second, c.ms}))
            << c.seconds;
    }
}
