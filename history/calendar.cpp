/*
 * Converts between day numbers and dates in integer arithmetic, counting years from March so that
 * a leap day comes last; the week functions build on these conversions.
 */
#include "history/calendar.h"

namespace vp::history {

int daysFromCivil(int y, int m, int d) {
    y -= m <= 2;
    // Rounds down for negative years too; plain division would put year -1 in era 0.
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

CivilDate civilFromDays(int z) {
    z += 719468;
    const int era = (z >= 0 ? z : z - 146096) / 146097;
    const int doe = z - era * 146097;
    const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int mp = (5 * doy + 2) / 153;
    CivilDate c;
    c.day = doy - (153 * mp + 2) / 5 + 1;
    c.month = mp + (mp < 10 ? 3 : -9);
    c.year = yoe + era * 400 + (c.month <= 2);
    return c;
}

// 1970-01-01 was a Thursday.
int weekStart(int day) { return day - ((day % 7 + 7 + 3) % 7); }

// The week's Thursday decides the year: 2021-01-01, a Friday, belongs to Thursday 2020-12-31 and
// so to week 53.
int isoWeek(int day) {
    const int thursday = weekStart(day) + 3;
    return (thursday - daysFromCivil(civilFromDays(thursday).year, 1, 1)) / 7 + 1;
}

}  // namespace vp::history
