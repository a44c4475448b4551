#include "platform/model/sysutils.h"

#include "platform/base/winapi.h"

namespace lumaris::platform {

long DaysSince1899(int year, int month, int day) {
    // Days from civil (H. Hinnant's algorithm), shifted to the 1899-12-30 epoch.
    year -= month <= 2;
    const long era = (year >= 0 ? year : year - 399) / 400;
    const long yoe = year - era * 400;
    const long doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const long daysSince1970 = era * 146097 + doe - 719468;
    return daysSince1970 + 25569;
}

}  // namespace lumaris::platform

double Date() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return double(lumaris::platform::DaysSince1899(now.wYear, now.wMonth, now.wDay));
}
