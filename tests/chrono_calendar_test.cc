// Tests of the formatters of C++20's calendar types, hh_mm_ss, local time and the
// other clocks' time points, narrow and wide, against the standard's outputs and
// against std::chrono's own calendar arithmetic on random dates.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "zant/chrono.h"

#if ZANT_HAS_CHRONO_CALENDAR

using namespace std::chrono;

namespace {

// UTF-8 of a wide string of ASCII, so that wide results compare with the narrow text.
std::string narrow(const std::wstring& s) {
  std::string out;
  for (wchar_t c : s) out += c < 0x80 ? static_cast<char>(c) : '?';
  return out;
}

// The text or "error: " and the message of the format_error.
template <typename Char, typename... T>
std::string outcome(const std::string& format, const T&... values) {
  try {
    std::basic_string<Char> f(format.begin(), format.end());
    auto text = zant::format(zant::runtime_format(f), values...);
    if constexpr (sizeof(Char) == 1)
      return text;
    else
      return narrow(text);
  } catch (const zant::format_error& e) {
    return std::string("error: ") + e.what();
  }
}

struct row {
  int line;
  std::string format;
  std::function<std::string()> narrow, wide;
  std::string expected;  // or "error: MESSAGE"
};

template <typename... T>
row make_row(int line, const char* format, const char* expected, const T&... values) {
  return {line, format, [=] { return outcome<char>(format, values...); },
          [=] { return outcome<wchar_t>(format, values...); }, expected};
}
#define ROW(format, expected, ...) make_row(__LINE__, format, expected, __VA_ARGS__)

void check(const std::vector<row>& rows) {
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << "row at line " << r.line << ": " << r.format);
    EXPECT_EQ(r.narrow(), r.expected) << "char";
    EXPECT_EQ(r.wide(), r.expected) << "wchar_t";
  }
}

const char not_applicable[] = "error: chrono conversion not applicable to this type";
const char out_of_range[] = "error: chrono value out of range";

}  // namespace

// Without conversion specs each type is written as its operator<< writes it, invalid
// values included.
TEST(ChronoCalendarTest, DefaultForms) {
  check({
      ROW("{}", "2024-02-29", 2024y / February / 29d),
      ROW("{}", "2023-02-29 is not a valid date", 2023y / February / 29d),
      ROW("{}", "2024-13-01 is not a valid date", year_month_day(2024y, month(13), 1d)),
      ROW("{}", "-0001-01-01", -1y / January / 1d),
      ROW("{}", "-32768-01-01 is not a valid date", year(-32768) / January / 1d),
      ROW("{}", "07", day(7)),
      ROW("{}", "00 is not a valid day", day(0)),
      ROW("{}", "32 is not a valid day", day(32)),
      ROW("{}", "Feb", February),
      ROW("{}", "13 is not a valid month", month(13)),
      ROW("{}", "0 is not a valid month", month(0)),
      ROW("{}", "2024", 2024y),
      ROW("{}", "-0005", year(-5)),
      ROW("{}", "32767", year(32767)),
      ROW("{}", "-32768 is not a valid year", year(-32768)),
      ROW("{}", "Sun", weekday(7)),
      ROW("{}", "Sat", Saturday),
      ROW("{}", "8 is not a valid weekday", weekday(8)),
      ROW("{}", "Mon[2]", Monday[2]),
      ROW("{}", "Mon[0 is not a valid index]", Monday[0]),
      ROW("{}", "Mon[6 is not a valid index]", Monday[6]),
      ROW("{}", "9 is not a valid weekday[1]", weekday(9)[1]),
      ROW("{}", "Fri[last]", Friday[last]),
      ROW("{}", "Feb/29", February / 29d),
      ROW("{}", "Feb/00 is not a valid day", February / day(0)),
      ROW("{}", "Feb/last", February / last),
      ROW("{}", "14 is not a valid month/last", month(14) / last),
      ROW("{}", "Mar/Tue[3]", March / Tuesday[3]),
      ROW("{}", "Mar/Tue[last]", March / Tuesday[last]),
      ROW("{}", "2024/Feb", 2024y / February),
      ROW("{}", "2024/13 is not a valid month", 2024y / month(13)),
      ROW("{}", "2024/Feb/last", 2024y / February / last),
      ROW("{}", "2024/Feb/Mon[1]", 2024y / February / Monday[1]),
      ROW("{}", "2024/Feb/Mon[5]", 2024y / February / Monday[5]),
      ROW("{}", "2024/Feb/Mon[last]", 2024y / February / Monday[last]),
  });
}

// The padding grammar applies to the default form as to the conversions.
TEST(ChronoCalendarTest, Padding) {
  check({
      ROW("[{:>12}]", "[      Feb/29]", February / 29d),
      ROW("[{:*^12}]", "[***Feb/29***]", February / 29d),
      ROW("[{:12}]", "[2024-02-29  ]", 2024y / February / 29d),
      ROW("[{:<{}%A}]", "[Thursday  ]", 2024y / February / 29d, 10),
      ROW("[{:.2}]", "error: precision not allowed for this argument type", February),
      ROW("[{:x}]", "error: invalid chrono specifier", February),
  });
}

// Each type's conversions, with the standard's examples.
TEST(ChronoCalendarTest, Conversions) {
  year_month_day leap_day = 2024y / February / 29d;
  check({
      ROW("{:%A %d %B %Y}", "Thursday 29 February 2024", leap_day),
      ROW("{:%a %e %b %h %C %y}", "Thu 29 Feb Feb 20 24", leap_day),
      ROW("{:%D|%x|%Ex|%F}", "02/29/24|02/29/24|02/29/24|2024-02-29", leap_day),
      ROW("{:%j %U %W %u %w}", "060 08 09 4 4", leap_day),
      ROW("{:%G-W%V-%u %g}", "2020-W53-5 20", 2021y / January / 1d),
      ROW("{:%Od %Oe %Om %Oy %EY %EC %Ou %Ow %OU %OW %OV}",
          "29 29 02 24 2024 20 4 4 08 09 09", leap_day),
      ROW("{:%n%t%%}", "\n\t%", leap_day),
      ROW("{:%F %a %j}", "2024-02-29 Thu 060", 2024y / February / last),
      ROW("{:%F %a}", "2023-02-28 Tue", 2023y / February / last),
      ROW("{:%F %A}", "2024-02-26 Monday", 2024y / February / Monday[last]),
      ROW("{:%F %j}", "2024-02-29 060", 2024y / February / Thursday[5]),
      ROW("{:%F}", "2024-02-05", 2024y / February / Monday[1]),
      ROW("{:%d|%e}", "05| 5", day(5)),
      ROW("{:%d}", "255", day(255)),
      ROW("{:%m %b %B %h}", "09 Sep September Sep", September),
      ROW("{:%m}", "13", month(13)),
      ROW("{:%Y %C %y}", "-0001 -01 99", year(-1)),
      ROW("{:%Y %C %y}", "-32768 -328 32", year(-32768)),
      ROW("{:%a %A %u %w}", "Sun Sunday 7 0", Sunday),
      ROW("{:%u %w}", "8 8", weekday(8)),
      ROW("{:%a|%u}", "Wed|3", Wednesday[4]),
      ROW("{:%A}", "Friday", Friday[last]),
      ROW("{:%b %d}", "Dec 25", December / 25d),
      ROW("{:%m}", "02", February / last),
      ROW("{:%B %A}", "March Tuesday", March / Tuesday[3]),
      ROW("{:%b %a}", "Mar Tue", March / Tuesday[last]),
      ROW("{:%Y-%m}", "2024-02", 2024y / February),
  });
}

// A conversion of information the value does not hold is refused; names need a valid
// month or weekday, a date's derived fields a valid date.
TEST(ChronoCalendarTest, ValuesThatAreNotValid) {
  check({
      ROW("{:%b}", out_of_range, month(13)),
      ROW("{:%a}", out_of_range, weekday(8)),
      ROW("{:%A}", out_of_range, weekday(8)[2]),
      ROW("{:%F}", "2023-02-29", 2023y / February / 29d),
      ROW("{:%a}", out_of_range, 2023y / February / 29d),
      ROW("{:%j}", out_of_range, 2023y / February / 29d),
      ROW("{:%V}", out_of_range, 2024y / month(13) / 1d),
      ROW("{:%Y %m %a}", "2024 02 Mon", 2024y / February / Monday[5]),
      ROW("{:%d}", out_of_range, 2023y / February / Monday[5]),
      ROW("{:%F}", out_of_range, 2024y / February / Monday[0]),
      ROW("{:%d}", out_of_range, 2024y / month(0) / last),
      ROW("{:%Y %d}", out_of_range, 2024y / February / weekday(8)[last]),
      // Nothing of the field is written when it fails.
      ROW("ab{:%Y %a}", out_of_range, 2023y / February / 29d),
  });
}

// Which conversions each type takes: the fields it holds. Every other letter of the
// table is "not applicable" (the sizes of the letters left out are known: unknown
// ones are tested with the parser).
TEST(ChronoCalendarTest, ConversionsEachTypeTakes) {
  const std::string letters = "aAbBcCdDeFgGhHIjmMnpqQrRStTuUVwWxXyYzZ%";
  const std::string day_letters = "de", month_letters = "bBhm", year_letters = "CyY",
                    weekday_letters = "aAuw", time_letters = "HIMSprRTX",
                    date_letters = "abBdDeFgGhjmuUVwWxCyYA";
  auto takes = [&](const std::string& allowed, auto value, const char* name) {
    for (char c : letters) {
      std::string format = std::string("{:%") + c + "}";
      SCOPED_TRACE(testing::Message() << name << " " << format);
      std::string got = outcome<char>(format, value);
      bool expected =
          allowed.find(c) != std::string::npos || c == 'n' || c == 't' || c == '%';
      EXPECT_EQ(got != not_applicable, expected) << got;
    }
  };
  takes(day_letters, day(1), "day");
  takes(month_letters, January, "month");
  takes(year_letters, 2024y, "year");
  takes(weekday_letters, Monday, "weekday");
  takes(weekday_letters, Monday[1], "weekday_indexed");
  takes(weekday_letters, Monday[last], "weekday_last");
  takes(month_letters + day_letters, January / 1d, "month_day");
  takes(month_letters, January / last, "month_day_last");
  takes(month_letters + weekday_letters, January / Monday[1], "month_weekday");
  takes(month_letters + weekday_letters, January / Monday[last], "month_weekday_last");
  takes(year_letters + month_letters, 2024y / January, "year_month");
  takes(date_letters, 2024y / January / 1d, "year_month_day");
  takes(date_letters, 2024y / January / last, "year_month_day_last");
  takes(date_letters, 2024y / January / Monday[1], "year_month_weekday");
  takes(date_letters, 2024y / January / Monday[last], "year_month_weekday_last");
  takes(time_letters, hh_mm_ss<seconds>(seconds(1)), "hh_mm_ss");
  takes(date_letters + time_letters + "c", local_seconds(seconds(1)), "local_time");
}

// The checks run in constant expressions, so a format string's spec is checked as it
// compiles.
TEST(ChronoCalendarTest, SpecsAreCheckedInConstantExpressions) {
  using zant::internal::check_chrono_spec;
  using zant::internal::chrono_subject;
  constexpr char date[] = "%A %F %j}";
  static_assert(
      check_chrono_spec(date, date + sizeof date - 1, chrono_subject::year_month_weekday),
      "a date's spec");
  constexpr char time[] = "%H:%M:%S}";
  static_assert(check_chrono_spec(time, time + sizeof time - 1, chrono_subject::hh_mm_ss),
                "a time of day's spec");
  EXPECT_THROW(check_chrono_spec(date, date + sizeof date - 1, chrono_subject::month_day),
               zant::format_error);
  EXPECT_THROW(check_chrono_spec(time, time + sizeof time - 1, chrono_subject::year),
               zant::format_error);
  // In a checked format string, the formatters' parse is constexpr.
  EXPECT_EQ(zant::format("{:%d.%m.}", February / 29d), "29.02.");
}

// A time of day: "%T" by default, its sign before the first conversion, the hours as
// many as there are, the sub-second digits of its precision.
TEST(ChronoCalendarTest, TimeOfDay) {
  check({
      ROW("{}", "01:02:05.042", hh_mm_ss<milliseconds>(milliseconds(3725042))),
      ROW("{}", "-01:02:05.042", hh_mm_ss<milliseconds>(milliseconds(-3725042))),
      ROW("{}", "30:00:00", hh_mm_ss<seconds>(hours(30))),
      ROW("{}", "00:00:00", hh_mm_ss<seconds>(seconds(0))),
      ROW("{}", "00:02:00", hh_mm_ss<minutes>(minutes(2))),
      ROW("{}", "00:00:01.333333",
          hh_mm_ss<duration<int, std::ratio<1, 3>>>(duration<int, std::ratio<1, 3>>(4))),
      ROW("{}", "00:00:00.250", hh_mm_ss<duration<int, std::milli>>(milliseconds(250))),
      ROW("{}", "00:00:01.000000001", hh_mm_ss<nanoseconds>(nanoseconds(1000000001))),
      ROW("{}", "00:00:01", hh_mm_ss<duration<double>>(duration<double>(1.5))),
      ROW("{}", "00:00:01.500",
          hh_mm_ss<duration<double, std::milli>>(duration<double, std::milli>(1500))),
      ROW("{:%H:%M %p %I %r}", "13:20 PM 01 01:20:00 PM",
          hh_mm_ss<minutes>(minutes(800))),
      ROW("{:%M %S}", "-46 40", hh_mm_ss<seconds>(seconds(-10000))),
      ROW("{:%R|%X|%OS}", "02:46|02:46:40|40.5",
          hh_mm_ss<duration<int, std::deci>>(duration<int, std::deci>(100005))),
      ROW("[{:>12}]", "[   -00:00:01]", hh_mm_ss<seconds>(seconds(-1))),
      ROW("{:%j}", not_applicable, hh_mm_ss<seconds>(seconds(1))),
      ROW("{:%Q}", not_applicable, hh_mm_ss<seconds>(seconds(1))),
      ROW("{:%F}", not_applicable, hh_mm_ss<seconds>(seconds(1))),
      ROW("{:.3%S}", "error: precision not allowed for this argument type",
          hh_mm_ss<duration<double>>(duration<double>(1.5))),
  });
  // Every hh_mm_ss writes what its duration writes with "%T".
  std::mt19937_64 rng(24);
  for (int i = 0; i < 200; ++i) {
    milliseconds d(static_cast<long long>(rng() % 400000000000ULL) - 200000000000LL);
    SCOPED_TRACE(d.count());
    EXPECT_EQ(zant::format("{}", hh_mm_ss<milliseconds>(d)), zant::format("{:%T}", d));
    EXPECT_EQ(zant::format(L"{:%H|%M|%S}", hh_mm_ss<milliseconds>(d)),
              zant::format(L"{:%H|%M|%S}", d));
  }
}

// A local time is written as the sys_time of the same count, but for %z and %Z.
TEST(ChronoCalendarTest, LocalTime) {
  check({
      ROW("{}", "2024-02-29 00:00:00", local_days(2024y / February / 29d)),
      ROW("{}", "1969-12-31 23:59:59.999", local_time<milliseconds>(milliseconds(-1))),
      ROW("{:%c}", "Fri Feb 13 23:31:30 2009", local_seconds(seconds(1234567890))),
      ROW("{:%z}", not_applicable, local_seconds(seconds(0))),
      ROW("{:%Z}", not_applicable, local_seconds(seconds(0))),
      ROW("{:%Q}", not_applicable, local_seconds(seconds(0))),
  });
  const char* specs[] = {"{}", "{:%F %T}", "{:%a %A %b %B %C %d %D %e %g %G %h %j}",
                         "{:%H %I %m %M %p %r %R %S %u %U %V %w %W %x %X %y %Y %%}"};
  std::mt19937_64 rng(7);
  for (int i = 0; i < 100; ++i) {
    microseconds t(static_cast<long long>(rng()) >> 8);
    for (const char* spec : specs) {
      SCOPED_TRACE(testing::Message() << t.count() << " " << spec);
      EXPECT_EQ(outcome<char>(spec, local_time<microseconds>(t)),
                outcome<char>(spec, sys_time<microseconds>(t)));
      EXPECT_EQ(outcome<wchar_t>(spec, local_time<microseconds>(t)),
                outcome<char>(spec, sys_time<microseconds>(t)));
    }
  }
}

// A file_clock time point is written as the sys_time its clock converts it to.
TEST(ChronoCalendarTest, FileClock) {
  sys_time<milliseconds> t(milliseconds(1234567890123));
  auto f = file_clock::from_sys(t);
  EXPECT_EQ(zant::format("{}", f), zant::format("{}", file_clock::to_sys(f)));
  EXPECT_EQ(zant::format("{:%F %T %Z %z}", f),
            zant::format("{:%F %T %Z %z}", file_clock::to_sys(f)));
  EXPECT_EQ(zant::format(L"{:%c}", f), L"Fri Feb 13 23:31:30 2009");
  // A count of days of the file clock, whose epoch is a count of seconds.
  auto whole_days = time_point_cast<days>(f);
  EXPECT_EQ(zant::format("{}", whole_days),
            zant::format("{}", file_clock::to_sys(time_point_cast<seconds>(whole_days))));
}

#if ZANT_HAS_CHRONO_UTC_CLOCK
// The clocks with leap seconds: a leap second is :60; TAI and GPS show their own
// time, ahead of UTC by the leap seconds since their epochs.
TEST(ChronoCalendarTest, LeapSecondClocks) {
  auto leap = utc_clock::from_sys(sys_days(2017y / January / 1d)) - seconds(1);
  EXPECT_EQ(zant::format("{}", leap), "2016-12-31 23:59:60");
  EXPECT_EQ(zant::format("{:%T %Z}", leap + milliseconds(500)), "23:59:60.500 UTC");
  EXPECT_EQ(zant::format("{}", leap + seconds(1)), "2017-01-01 00:00:00");
  auto tai = tai_clock::from_utc(utc_clock::from_sys(sys_days(1970y / January / 1d)));
  EXPECT_EQ(zant::format("{} {:%Z %z}", tai, tai), "1970-01-01 00:00:10 TAI +0000");
  auto gps = gps_clock::from_utc(utc_clock::from_sys(sys_days(2000y / January / 1d)));
  EXPECT_EQ(zant::format("{} {:%Z}", gps, gps), "2000-01-01 00:00:13 GPS");
}
#endif

namespace {

// The standard's text of a year: its sign and at least four digits.
std::string year_text(int y) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%s%04d", y < 0 ? "-" : "", y < 0 ? -y : y);
  return buf;
}

std::string date_text(const year_month_day& d) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%s-%02u-%02u", year_text(int(d.year())).c_str(),
                unsigned(d.month()), unsigned(d.day()));
  return buf;
}

}  // namespace

// Random dates in the years of std::chrono::year, against std::chrono's own calendar
// arithmetic (the date of a day count, the day of a weekday in a month, the last day
// of a month) and against the sys_days time point of the same day, whose conversions
// are checked against strftime (tools/chrono_sweep).
TEST(ChronoCalendarTest, SweepAgainstTheStandardLibrary) {
  std::mt19937_64 rng(2024);
  const sys_days first = sys_days(year(-32767) / January / 1d);
  const sys_days last_day = sys_days(year(32767) / December / 31d);
  const long long span = (last_day - first).count() + 1;
  const std::string date_spec =
      "{:%a %A %b %B %C %d %D %e %F %g %G %h %j %m %u %U %V %w %W %x %y %Y}";
  for (int i = 0; i < 2000; ++i) {
    sys_days d =
        first + days(static_cast<long long>(rng() % static_cast<uint64_t>(span)));
    year_month_day ymd(d);
    SCOPED_TRACE(date_text(ymd));
    ASSERT_TRUE(ymd.ok());
    EXPECT_EQ(zant::format("{}", ymd), date_text(ymd));
    EXPECT_EQ(outcome<char>(date_spec, ymd), outcome<char>(date_spec, d));
    EXPECT_EQ(outcome<wchar_t>(date_spec, ymd), outcome<char>(date_spec, d));
    // The day of the year and the weekday by the standard library's arithmetic.
    char expected[32];
    std::snprintf(expected, sizeof expected, "%03d %u %u",
                  static_cast<int>((d - sys_days(ymd.year() / January / 1d)).count()) + 1,
                  weekday(d).c_encoding(), weekday(d).iso_encoding());
    EXPECT_EQ(zant::format("{:%j %w %u}", ymd), expected);
    // The same day named by its weekday and index, and the last day of its month.
    year_month_weekday ymw(d);
    EXPECT_EQ(zant::format("{:%F}", ymw), date_text(ymd));
    year_month_weekday_last ymwl(ymd.year(), ymd.month(), weekday_last(weekday(d)));
    EXPECT_EQ(zant::format("{:%F}", ymwl), date_text(year_month_day(sys_days(ymwl))));
    year_month_day_last ymdl(ymd.year(), month_day_last(ymd.month()));
    EXPECT_EQ(zant::format("{:%F %a}", ymdl),
              date_text(year_month_day(ymdl)) + " " +
                  zant::format("{:%a}", weekday(sys_days(ymdl))));
    // A random, possibly invalid, date: valid and the day count's date exactly when
    // the standard library says so.
    year_month_day any(ymd.year(), month(static_cast<unsigned>(rng() % 14)),
                       day(static_cast<unsigned>(rng() % 33)));
    std::string text = zant::format("{}", any);
    if (any.ok())
      EXPECT_EQ(text, date_text(year_month_day(sys_days(any))));
    else
      EXPECT_EQ(text, date_text(any) + " is not a valid date");
  }
}

#endif  // ZANT_HAS_CHRONO_CALENDAR
