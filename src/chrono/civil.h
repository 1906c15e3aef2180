// Civil-calendar arithmetic: proleptic Gregorian dates and day counts since 1970-01-01.
#ifndef ZANT_SRC_CHRONO_CIVIL_H_
#define ZANT_SRC_CHRONO_CIVIL_H_

#include <cstdint>

namespace zant {
inline namespace v6 {
namespace internal {
namespace civil {

// Days in a 400-year cycle of the Gregorian calendar: 400 * 365 + 97 leap days. The
// calendar repeats itself after every cycle, weekdays included (146097 = 7 * 20871).
constexpr int64_t days_per_cycle = 146097;
static_assert(days_per_cycle == 400 * 365 + 100 - 4 + 1, "97 leap days in 400 years");
static_assert(days_per_cycle % 7 == 0, "a cycle is a whole number of weeks");

// Days from 0000-03-01, the start of the cycle that the arithmetic below counts
// from, to 1970-01-01: five cycles reach 2000-03-01, and 1970-01-01 lies 30 years
// (7 of them leap) and the 60 days of January and February 2000 before that.
constexpr int64_t days_from_cycle_start_to_epoch =
    5 * days_per_cycle - (30 * 365 + 7 + 60);
static_assert(days_from_cycle_start_to_epoch == 719468, "0000-03-01 to 1970-01-01");

// floor(a / b) and a - b * floor(a / b), in [0, b), for b > 0 and every a: the
// quotient is never multiplied back, so that INT64_MIN works too.
struct floor_division {
  int64_t quotient;
  int64_t remainder;
};
constexpr floor_division floor_divide(int64_t a, int64_t b) {
  int64_t q = a / b, r = a % b;
  if (r < 0) {
    r += b;
    --q;
  }
  return {q, r};
}

constexpr bool is_leap_year(int64_t year) {
  return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}
constexpr int days_in_year(int64_t year) { return is_leap_year(year) ? 366 : 365; }

// The length of month (1 to 12) of year.
constexpr int days_in_month(int64_t year, int month) {
  return month == 2 ? (is_leap_year(year) ? 29 : 28)
                    : (month == 4 || month == 6 || month == 9 || month == 11 ? 30 : 31);
}

// The days of a common year before the first of each month.
constexpr int days_before_month_table[12] = {0,   31,  59,  90,  120, 151,
                                             181, 212, 243, 273, 304, 334};
// The days of a common year before the first of month (1 to 12).
constexpr int days_before_month(int month) { return days_before_month_table[month - 1]; }

// A civil date: month 1 to 12, day 1 to the month's length.
struct date {
  int64_t year;
  int month;
  int day;
};

// The arithmetic of both directions counts years from March: a year then ends with
// the leap day, if it has one, and the months from March on have the lengths 31 30 31
// 30 31, 31 30 31 30 31, 31 (28 or 29): two runs of five months of 153 days and what
// is left. Month m of such a year (0 for March) starts on day (153 * m + 2) / 5, a
// formula that reproduces those runs (0, 31, 61, 92, 122, 153, ...).
constexpr uint32_t march_month_start(uint32_t march_month) {
  return (153 * march_month + 2) / 5;
}

// The day count since 1970-01-01 (negative before it) of a valid date whose day count
// fits in an int64_t (|year| up to about 2.5e16).
constexpr int64_t days_from_civil(int64_t year, int month, int day) {
  int64_t march_year = month <= 2 ? year - 1 : year;
  floor_division cycle = floor_divide(march_year, 400);
  int64_t year_of_cycle = cycle.remainder;  // 0 to 399
  uint32_t march_month = static_cast<uint32_t>(month > 2 ? month - 3 : month + 9);
  int64_t day_of_year = march_month_start(march_month) + day - 1;  // 0 to 365
  // Every fourth year of the cycle ends with a leap day, except the three that close
  // a century not divisible by 400 (years 99, 199 and 299 of a cycle from March 0).
  int64_t day_of_cycle =
      year_of_cycle * 365 + year_of_cycle / 4 - year_of_cycle / 100 + day_of_year;
  // The sum fits in an int64_t, but near the ends of the range the product alone may
  // not: the arithmetic is done modulo 2^64, whose result is the sum itself.
  return static_cast<int64_t>(
      static_cast<uint64_t>(cycle.quotient) * static_cast<uint64_t>(days_per_cycle) +
      static_cast<uint64_t>(day_of_cycle - days_from_cycle_start_to_epoch));
}

// A day's date, weekday (0 for Sunday) and day of the year (0 for January 1).
struct day_fields {
  int64_t year;
  int month;
  int day;
  int weekday;
  int yday;
};

// The fields of day n of the calendar counted from 0000-03-01 (day 0), for n below
// 2^30 (about 2.9 million years), in 32-bit arithmetic with no division but by
// constants. The steps are Euclidean affine functions (Neri and Schneider, 2022):
// - centuries average 146097 / 4 days, so (4n + 3) / 146097 counts the whole ones
//   and the remainder / 4 is the day of the century;
// - within a century the years average 1461 / 4 days, and 2939745 / 2^32 is 1 / 1461
//   closely enough for every day of a century: the high half of the product counts
//   the whole years, the low half / 2939745 / 4 is the day of the (March-based) year;
// - the months from March run in 153-day groups of five, and 2141 / 2^16 is 5 / 153
//   closely enough for 0 to 365: the high half is the month (3 for March, up to 14
//   for the February of the next civil year), the low half / 2141 the day in it.
constexpr day_fields fields_from_march_days(uint32_t n) {
  constexpr uint32_t cycle = static_cast<uint32_t>(days_per_cycle);
  uint32_t n1 = 4 * n + 3;
  uint32_t century = n1 / cycle;
  uint32_t day_of_century = n1 % cycle / 4;
  uint64_t p2 = uint64_t{2939745} * (4 * day_of_century + 3);
  uint32_t year_of_century = static_cast<uint32_t>(p2 >> 32);
  uint32_t day_of_year = static_cast<uint32_t>(p2) / 2939745 / 4;  // 0 to 365
  uint32_t n3 = 2141 * day_of_year + 197913;
  uint32_t month = n3 >> 16;
  // January and February end the March-based year, 306 days after its start.
  bool next_year = day_of_year >= 306;
  day_fields f{};
  f.day = static_cast<int>((n3 & 0xFFFF) / 2141 + 1);
  f.month = static_cast<int>(next_year ? month - 12 : month);
  f.year = static_cast<int64_t>(100 * century + year_of_century + (next_year ? 1 : 0));
  // 0000-03-01 was a Wednesday.
  f.weekday = static_cast<int>((n + 3) % 7);
  // From March on, the civil year is the March-based one, whose January, February and
  // (in a leap year: a year of the century divisible by 4 but for the century's own
  // year, unless the century is divisible by 4 too) February 29 come first.
  if (next_year) {
    f.yday = static_cast<int>(day_of_year - 306);
  } else {
    bool leap = year_of_century % 4 == 0 && (year_of_century != 0 || century % 4 == 0);
    f.yday = static_cast<int>(day_of_year + 59 + (leap ? 1 : 0));
  }
  return f;
}

// The fields of a day count since 1970-01-01; exact for every int64_t.
constexpr day_fields fields_from_days(int64_t days) {
  // From 0000-03-01 on (and for 2.9 million years), the day count from then is all
  // fields_from_march_days needs.
  uint64_t from_march_0 = static_cast<uint64_t>(days) + days_from_cycle_start_to_epoch;
  if (from_march_0 < (uint64_t{1} << 30))
    return fields_from_march_days(static_cast<uint32_t>(from_march_0));
  // Elsewhere the 400-year cycle and the day in it, counted from 0000-03-01: the
  // calendar repeats itself after every cycle, weekdays included. The epoch offset is
  // added to the remainder, not to days, so that no value near INT64_MAX overflows.
  floor_division split = floor_divide(days, days_per_cycle);
  uint32_t shifted =
      static_cast<uint32_t>(split.remainder + days_from_cycle_start_to_epoch);
  int64_t cycle = split.quotient + shifted / days_per_cycle;
  day_fields f = fields_from_march_days(shifted % days_per_cycle);
  f.year += cycle * 400;
  return f;
}

// The civil date of a day count since 1970-01-01; exact for every int64_t.
constexpr date civil_from_days(int64_t days) {
  day_fields f = fields_from_days(days);
  return {f.year, f.month, f.day};
}

// The weekday of a day count since 1970-01-01, 0 (Sunday) to 6 (Saturday); the epoch
// was a Thursday.
constexpr int weekday_from_days(int64_t days) {
  return static_cast<int>((floor_divide(days, 7).remainder + 4) % 7);
}

// The day of the year of a valid date, 0 for January 1.
constexpr int day_of_year(int64_t year, int month, int day) {
  return days_before_month(month) + day - 1 + (month > 2 && is_leap_year(year) ? 1 : 0);
}

// Week numbers within a year, from the day of the year (0 for January 1) and its
// weekday (0 for Sunday): the week that starts on the year's first Sunday (sunday
// based, %U) or first Monday (%W) is week 1, the days before it are in week 0.
constexpr int sunday_based_week(int yday, int weekday) {
  return (yday + 7 - weekday) / 7;
}
constexpr int monday_based_week(int yday, int weekday) {
  return (yday + 7 - (weekday + 6) % 7) / 7;
}

// An ISO 8601 week date: the week-based year and its week, 1 to 53.
struct iso_week_date {
  int64_t year;
  int week;
};

// The ISO week of a day given by its year, day of the year (0 for January 1) and
// weekday (0 for Sunday). Weeks run from Monday to Sunday, and a week belongs to the
// year that holds its Thursday; so the week and its year are those of that Thursday,
// whose day of the year divided by 7 counts the weeks before it.
constexpr iso_week_date iso_week(int64_t year, int yday, int weekday) {
  int monday_based_weekday = (weekday + 6) % 7;  // 0 for Monday
  int thursday = yday - monday_based_weekday + 3;
  if (thursday < 0) {
    --year;
    thursday += days_in_year(year);
  } else if (thursday >= days_in_year(year)) {
    thursday -= days_in_year(year);
    ++year;
  }
  return {year, thursday / 7 + 1};
}

}  // namespace civil
}  // namespace internal
}  // namespace v6
}  // namespace zant

#endif  // ZANT_SRC_CHRONO_CIVIL_H_
