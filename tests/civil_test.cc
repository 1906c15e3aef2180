// Tests of the civil-calendar arithmetic: every day of 400-year cycles against a
// calendar that counts day by day, and the ends of the 64-bit day range.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>

#include "src/chrono/civil.h"

namespace civil = zant::internal::civil;

namespace {

// The reference calendar: the Gregorian rules as written, and a walk that adds one
// day at a time.
bool naive_leap(int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
int naive_month_length(int64_t y, int m) {
  static const int lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && naive_leap(y) ? 29 : lengths[m - 1];
}
int64_t naive_year_length(int64_t y) { return naive_leap(y) ? 366 : 365; }

// The day count of January 1 of year, by adding or subtracting whole years from the
// epoch, 1970-01-01.
int64_t naive_days_of_january_1(int64_t year) {
  int64_t days = 0;
  for (int64_t y = 1970; y < year; ++y) days += naive_year_length(y);
  for (int64_t y = year; y < 1970; ++y) days -= naive_year_length(y);
  return days;
}

struct naive_day {
  int64_t days;
  int64_t year;
  int month, day, weekday, yday;

  void advance() {
    ++days;
    weekday = (weekday + 1) % 7;
    ++yday;
    if (++day > naive_month_length(year, month)) {
      day = 1;
      if (++month > 12) {
        month = 1;
        ++year;
        yday = 0;
      }
    }
  }
};

// Every day of the 400 years from January 1 of first_year: the date, weekday, day of
// the year, both week numbers and the ISO week date against the walk, and the way
// back to the day count. The weekday of the first day comes from the walk from the
// epoch (a Thursday) too.
void check_cycle(int64_t first_year) {
  int64_t start = naive_days_of_january_1(first_year);
  int start_weekday = static_cast<int>(((4 + start) % 7 + 7) % 7);
  // The ISO year Y starts on the Monday on or before January 4 of Y.
  std::map<int64_t, int64_t> iso_start;
  for (int64_t y = first_year - 1; y <= first_year + 401; ++y) {
    int64_t jan4 = naive_days_of_january_1(y) + 3;
    int weekday = static_cast<int>(((4 + jan4) % 7 + 7) % 7);
    iso_start[y] = jan4 - (weekday + 6) % 7;
  }
  naive_day n{start, first_year, 1, 1, start_weekday, 0};
  // The first Sunday and Monday of the year being walked, as days of the year.
  int first_sunday = 0, first_monday = 0;
  for (int64_t i = 0; i < civil::days_per_cycle; ++i, n.advance()) {
    if (n.yday == 0) {
      first_sunday = (7 - n.weekday) % 7;
      first_monday = (8 - n.weekday) % 7;
    }
    civil::day_fields f = civil::fields_from_days(n.days);
    ASSERT_EQ(f.year, n.year) << n.days;
    ASSERT_EQ(f.month, n.month) << n.days;
    ASSERT_EQ(f.day, n.day) << n.days;
    ASSERT_EQ(f.weekday, n.weekday) << n.days;
    ASSERT_EQ(f.yday, n.yday) << n.days;
    ASSERT_EQ(civil::weekday_from_days(n.days), n.weekday) << n.days;
    ASSERT_EQ(civil::day_of_year(n.year, n.month, n.day), n.yday) << n.days;
    ASSERT_EQ(civil::days_from_civil(n.year, n.month, n.day), n.days) << n.days;
    ASSERT_EQ(civil::days_in_month(n.year, n.month), naive_month_length(n.year, n.month));

    int sunday_week = n.yday < first_sunday ? 0 : (n.yday - first_sunday) / 7 + 1;
    int monday_week = n.yday < first_monday ? 0 : (n.yday - first_monday) / 7 + 1;
    ASSERT_EQ(civil::sunday_based_week(n.yday, n.weekday), sunday_week) << n.days;
    ASSERT_EQ(civil::monday_based_week(n.yday, n.weekday), monday_week) << n.days;

    int64_t iso_year = n.days < iso_start[n.year]        ? n.year - 1
                       : n.days >= iso_start[n.year + 1] ? n.year + 1
                                                         : n.year;
    int iso_week = static_cast<int>((n.days - iso_start[iso_year]) / 7 + 1);
    civil::iso_week_date w = civil::iso_week(n.year, n.yday, n.weekday);
    ASSERT_EQ(w.year, iso_year) << n.days;
    ASSERT_EQ(w.week, iso_week) << n.days;
  }
}

}  // namespace

TEST(CivilTest, EveryDayOfACycleAcrossTheEpoch) { check_cycle(1800); }

TEST(CivilTest, EveryDayOfACycleOfNegativeYears) { check_cycle(-600); }

TEST(CivilTest, KnownDates) {
  struct row {
    int line;
    int64_t days;
    int64_t year;
    int month, day, weekday;
  };
  const row rows[] = {
      {__LINE__, 0, 1970, 1, 1, 4},  // a Thursday
      {__LINE__, -1, 1969, 12, 31, 3},
      {__LINE__, 10957, 2000, 1, 1, 6},  // a Saturday
      {__LINE__, 11016, 2000, 2, 29, 2},
      {__LINE__, -25567, 1900, 1, 1, 1},  // a Monday
      {__LINE__, -719162, 1, 1, 1, 1},    // the proleptic 0001-01-01, a Monday
      {__LINE__, -719468, 0, 3, 1, 3},    // the start of the arithmetic's cycles
      {__LINE__, -719469, 0, 2, 29, 2},   // year 0 is a leap year
      {__LINE__, -719528, 0, 1, 1, 6},
      {__LINE__, -719529, -1, 12, 31, 5},
      {__LINE__, 2932896, 9999, 12, 31, 5},
      {__LINE__, 2932897, 10000, 1, 1, 6},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << "row at line " << r.line);
    civil::day_fields f = civil::fields_from_days(r.days);
    EXPECT_EQ(f.year, r.year);
    EXPECT_EQ(f.month, r.month);
    EXPECT_EQ(f.day, r.day);
    EXPECT_EQ(f.weekday, r.weekday);
    EXPECT_EQ(civil::days_from_civil(r.year, r.month, r.day), r.days);
  }
}

// The first and last days of the int64_t range, and the days of the first and last
// seconds of a 64-bit time_t (292277026596-12-04 and -292277022657-01-27).
TEST(CivilTest, EndsOfTheRange) {
  const int64_t day_of_max_second = INT64_MAX / 86400;
  const int64_t day_of_min_second = INT64_MIN / 86400 - 1;  // floored
  civil::date max_second = civil::civil_from_days(day_of_max_second);
  EXPECT_EQ(max_second.year, 292277026596);
  EXPECT_EQ(max_second.month, 12);
  EXPECT_EQ(max_second.day, 4);
  civil::date min_second = civil::civil_from_days(day_of_min_second);
  EXPECT_EQ(min_second.year, -292277022657);
  EXPECT_EQ(min_second.month, 1);
  EXPECT_EQ(min_second.day, 27);

  for (int64_t days : {INT64_MIN, INT64_MIN + 1, INT64_MAX - 1, INT64_MAX,
                       day_of_max_second, day_of_min_second}) {
    SCOPED_TRACE(days);
    civil::day_fields f = civil::fields_from_days(days);
    EXPECT_GE(f.month, 1);
    EXPECT_LE(f.month, 12);
    EXPECT_GE(f.day, 1);
    EXPECT_LE(f.day, civil::days_in_month(f.year, f.month));
    EXPECT_EQ(civil::days_from_civil(f.year, f.month, f.day), days);
    EXPECT_EQ(civil::day_of_year(f.year, f.month, f.day), f.yday);
    EXPECT_EQ(civil::weekday_from_days(days), f.weekday);
  }
  // The weekday keeps its 7-day rhythm up to the ends.
  EXPECT_EQ((civil::weekday_from_days(INT64_MAX) + 7 -
             civil::weekday_from_days(INT64_MAX - 1)) %
                7,
            1);
  EXPECT_EQ((civil::weekday_from_days(INT64_MIN + 1) + 7 -
             civil::weekday_from_days(INT64_MIN)) %
                7,
            1);
}

// Random days over the whole int64_t range: each day and the next are one step of the
// walk apart, and each day's date leads back to it.
TEST(CivilTest, RandomDaysOverTheWholeRange) {
  std::mt19937_64 rng(20240229);
  for (int i = 0; i < 200000; ++i) {
    int64_t days = static_cast<int64_t>(rng());
    if (days == INT64_MAX) continue;
    civil::day_fields f = civil::fields_from_days(days);
    ASSERT_EQ(civil::days_from_civil(f.year, f.month, f.day), days);
    naive_day n{days, f.year, f.month, f.day, f.weekday, f.yday};
    n.advance();
    civil::day_fields next = civil::fields_from_days(days + 1);
    ASSERT_EQ(next.year, n.year) << days;
    ASSERT_EQ(next.month, n.month) << days;
    ASSERT_EQ(next.day, n.day) << days;
    ASSERT_EQ(next.weekday, n.weekday) << days;
    ASSERT_EQ(next.yday, n.yday) << days;
  }
}

// The days from 0000-03-01 up to about 2.9 million years later are worked out in 32-bit
// arithmetic, those outside by 400-year cycles: the walk across both edges of that
// range (the second starts 1000 days before the 2^30-th day after 0000-03-01), from
// a January 1 counted year by year from the epoch.
TEST(CivilTest, DaysAcrossTheEdgesOfThe32BitRange) {
  const int64_t march_0 = -719468;  // 0000-03-01
  for (int64_t edge : {march_0, march_0 + (int64_t{1} << 30)}) {
    SCOPED_TRACE(edge);
    int64_t year = 1970 + (edge - 1000) / 366;  // a year that starts before edge - 1000
    if (edge - 1000 < 0) year = -4;
    naive_day n{naive_days_of_january_1(year), year, 1, 1, 0, 0};
    n.weekday = static_cast<int>(((4 + n.days) % 7 + 7) % 7);
    while (n.days < edge - 1000) n.advance();
    for (; n.days < edge + 1000; n.advance()) {
      civil::day_fields f = civil::fields_from_days(n.days);
      ASSERT_EQ(f.year, n.year) << n.days;
      ASSERT_EQ(f.month, n.month) << n.days;
      ASSERT_EQ(f.day, n.day) << n.days;
      ASSERT_EQ(f.weekday, n.weekday) << n.days;
      ASSERT_EQ(f.yday, n.yday) << n.days;
      ASSERT_EQ(civil::days_from_civil(n.year, n.month, n.day), n.days);
    }
  }
}

// Usable in constant expressions.
static_assert(civil::days_from_civil(2000, 3, 1) == 11017, "2000-03-01");
static_assert(civil::fields_from_days(11016).day == 29, "2000-02-29");
static_assert(civil::iso_week(2021, 0, 5).year == 2020 &&
                  civil::iso_week(2021, 0, 5).week == 53,
              "2021-01-01, a Friday, is in week 53 of 2020");
