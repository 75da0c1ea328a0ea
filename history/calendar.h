// Days of the proleptic Gregorian calendar as numbers since 1970-01-01:
// the weeks the report counts and the days it prints.
#pragma once

namespace vp::history {

struct CivilDate {
    int year = 1970, month = 1, day = 1;
};
int daysFromCivil(int year, int month, int day);
CivilDate civilFromDays(int days);
// The Monday of the day's week.
int weekStart(int day);
// The ISO week number of the day.
int isoWeek(int day);

}  // namespace vp::history
