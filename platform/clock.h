// Wall-clock services behind GetLocalTime, GetSystemTime and Date, so that
// tests and tools can fix the time the scene sees.
#pragma once

#include "platform/winapi.h"

namespace lumaris::platform {

class Clock {
public:
    virtual ~Clock() = default;
    virtual SYSTEMTIME LocalTime() = 0;
    virtual SYSTEMTIME SystemTime() = 0;
    // Whole days since 30 December 1899 of the local date.
    virtual double LocalDate() = 0;
};

// The operating system's clock.
Clock& SystemClock();
Clock& CurrentClock();
// Installs a clock (not owned); nullptr restores the system clock.
void SetClock(Clock* clock);

// Days since 30 December 1899 of a proleptic Gregorian date.
long DaysSince1899(int year, int month, int day);

}  // namespace lumaris::platform
