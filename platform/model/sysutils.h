// Date helpers of the class library.
#pragma once

namespace lumaris::platform {

// Days since 30 December 1899 (the TDateTime epoch) of a proleptic Gregorian date.
long DaysSince1899(int year, int month, int day);

}  // namespace lumaris::platform

// The local date as whole days since 30 December 1899.
double Date();
