/*
 * Reads the wall clock into SYSTEMTIME fields and turns calendar dates into day counts. Callers
 * reach a clock through CurrentClock, which looks up the installed pointer on each call and falls
 * back to the operating system's clock when none is set. That clock's local date is its own local
 * time passed through DaysSince1899, so it carries no time of day.
 */
#include "platform/clock.h"

#include <chrono>
#include <ctime>

namespace lumaris::platform {
namespace {

SYSTEMTIME FromTm(const std::tm& tm, int milliseconds) {
    SYSTEMTIME st{};
    st.wYear = WORD(tm.tm_year + 1900);
    st.wMonth = WORD(tm.tm_mon + 1);
    st.wDayOfWeek = WORD(tm.tm_wday);
    st.wDay = WORD(tm.tm_mday);
    st.wHour = WORD(tm.tm_hour);
    st.wMinute = WORD(tm.tm_min);
    // A leap second, which tm can report as 60, is held at 59.
    st.wSecond = WORD(tm.tm_sec > 59 ? 59 : tm.tm_sec);
    st.wMilliseconds = WORD(milliseconds);
    return st;
}

class OsClock : public Clock {
public:
    SYSTEMTIME LocalTime() override { return Read(false); }
    SYSTEMTIME SystemTime() override { return Read(true); }
    double LocalDate() override {
        SYSTEMTIME st = LocalTime();
        return double(DaysSince1899(st.wYear, st.wMonth, st.wDay));
    }

private:
    static SYSTEMTIME Read(bool utc) {
        auto now = std::chrono::system_clock::now();
        std::time_t secs = std::chrono::system_clock::to_time_t(now);
        int ms = int(std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
        std::tm tm{};
        if (utc)
            gmtime_r(&secs, &tm);
        else
            localtime_r(&secs, &tm);
        return FromTm(tm, ms < 0 ? 0 : ms);
    }
};

Clock* g_clock = nullptr;

}  // namespace

Clock& SystemClock() {
    static OsClock clock;
    return clock;
}

Clock& CurrentClock() { return g_clock ? *g_clock : SystemClock(); }

void SetClock(Clock* clock) { g_clock = clock; }

long DaysSince1899(int year, int month, int day) {
    // Days from civil (H. Hinnant's algorithm), shifted to the 1899-12-30 epoch.
    year -= month <= 2;
    const long era = (year >= 0 ? year : year - 399) / 400;
    const long yoe = year - era * 400;
    // Years start in March here, so the leap day comes last. 1 January 1970 is month 10 of 1969:
    // doy is (1530 + 2) / 5 = 306, doe 135080, and the result 0 + 25569.
    const long doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const long daysSince1970 = era * 146097 + doe - 719468;
    return daysSince1970 + 25569;
}

}  // namespace lumaris::platform
