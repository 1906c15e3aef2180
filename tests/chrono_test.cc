// Tests of the chrono formatters: durations, system_clock time points and std::tm,
// narrow and wide, with the standard's examples, the extreme years and values, and
// every error of the chrono-spec parser.
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <ctime>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "zant/chrono.h"

using namespace std::chrono;

namespace {

// C++20 has these in std::chrono.
#if __cplusplus < 202002L
template <typename D>
using sys_time = time_point<system_clock, D>;
using sys_seconds = sys_time<seconds>;
#endif
using day_count = duration<long long, std::ratio<86400>>;

// UTF-8 of a wide string (UTF-16 where wchar_t has 16 bits, UTF-32 elsewhere), so that
// wide results compare with the same expected text as narrow ones.
std::string utf8_of(const std::wstring& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    char32_t c = static_cast<char32_t>(s[i]);
    if (sizeof(wchar_t) == 2 && c >= 0xD800 && c < 0xDC00 && i + 1 < s.size()) {
      c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<char32_t>(s[++i]) - 0xDC00);
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}
std::string utf8_of(const std::string& s) { return s; }

// The format strings of the tables are ASCII; a wide one is widened unit by unit.
template <typename Char>
std::basic_string<Char> widen(const std::string& s) {
  return std::basic_string<Char>(s.begin(), s.end());
}

// The text (as UTF-8) or "error: " and the message of the format_error.
template <typename Char, typename... T>
std::string outcome(const std::string& format, const T&... values) {
  try {
    return utf8_of(zant::format(zant::runtime_format(widen<Char>(format)), values...));
  } catch (const zant::format_error& e) {
    return std::string("error: ") + e.what();
  }
}

struct row {
  int line;
  std::string format;
  std::function<std::string()> narrow, wide;
  std::string expected;  // UTF-8, or "error: MESSAGE"
};

template <typename... T>
row make_row(int line, const char* format, const char* expected, const T&... values) {
  return {line, format, [=] { return outcome<char>(format, values...); },
          [=] { return outcome<wchar_t>(format, values...); }, expected};
}
// A row: the format, the expected text, then the arguments.
#define ROW(format, expected, ...) make_row(__LINE__, format, expected, __VA_ARGS__)

// Runs every row through the narrow and the wide entry point.
void check(const std::vector<row>& rows) {
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << "row at line " << r.line << ": " << r.format);
    EXPECT_EQ(r.narrow(), r.expected) << "char";
    EXPECT_EQ(r.wide(), r.expected) << "wchar_t";
  }
}

std::tm make_tm(int year, int month, int day, int hour, int minute, int second) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  return t;
}

const double not_a_number = std::numeric_limits<double>::quiet_NaN();
const double infinity = std::numeric_limits<double>::infinity();

}  // namespace

// Without conversion specs a duration is its count as "{}" writes it and the unit
// suffix of the standard's duration output.
TEST(ChronoTest, DurationDefaultForm) {
  check({
      ROW("{}", "42ms", milliseconds(42)),
      ROW("{}", "-7s", seconds(-7)),
      ROW("{}", "0s", seconds(0)),
      ROW("{}", "5\xC2\xB5s", microseconds(5)),
      ROW("{}", "12ns", nanoseconds(12)),
      ROW("{}", "1.5min", duration<double, std::ratio<60>>(1.5)),
      ROW("{}", "3h", hours(3)),
      ROW("{}", "2d", day_count(2)),
      ROW("{}", "1as", duration<int, std::atto>(1)),
      ROW("{}", "1fs", duration<int, std::femto>(1)),
      ROW("{}", "1ps", duration<int, std::pico>(1)),
      ROW("{}", "1cs", duration<int, std::centi>(1)),
      ROW("{}", "1ds", duration<int, std::deci>(1)),
      ROW("{}", "1das", duration<int, std::deca>(1)),
      ROW("{}", "1hs", duration<int, std::hecto>(1)),
      ROW("{}", "1ks", duration<int, std::kilo>(1)),
      ROW("{}", "1Ms", duration<int, std::mega>(1)),
      ROW("{}", "1Gs", duration<int, std::giga>(1)),
      ROW("{}", "1Ts", duration<int, std::tera>(1)),
      ROW("{}", "1Ps", duration<int, std::peta>(1)),
      ROW("{}", "1Es", duration<int, std::exa>(1)),
      ROW("{}", "4[2]s", duration<int, std::ratio<2>>(4)),
      ROW("{}", "4[1/3]s", duration<int, std::ratio<1, 3>>(4)),
      ROW("{}", "4[3/2]s", duration<int, std::ratio<3, 2>>(4)),
      ROW("{}", "4[1/3]s", duration<int, std::ratio<2, 6>>(4)),  // in lowest terms
      ROW("{}", "-9223372036854775808ns", nanoseconds(LLONG_MIN)),
      ROW("{}", "18446744073709551615s", duration<unsigned long long>(ULLONG_MAX)),
      ROW("{}", "-128s", duration<signed char>(-128)),
      ROW("{}", "65535s", duration<unsigned short>(65535)),
      ROW("{}", "0.1s", duration<float>(0.1f)),
      ROW("{}", "0.1s", duration<double>(0.1)),
      ROW("{}", "1e+100s", duration<double>(1e100)),
      ROW("{}", "-0.0s", duration<double>(-0.0)),
      ROW("{}", "2.0s", duration<double>(2.0)),
      ROW("{}", "nans", duration<double>(not_a_number)),
      ROW("{}", "-infs", duration<double>(-infinity)),
      ROW("{}", "0.1s", duration<long double>(0.1L)),
      // A precision is the number of decimals of a floating count.
      ROW("{:.2}", "1.50s", duration<double>(1.5)),
      ROW("{:.0}", "2s", duration<double>(1.5)),
      ROW("{:.3}", "-0.125ms", duration<float, std::milli>(-0.125f)),
      ROW("{:.{}}", "1.2500s", duration<double>(1.25), 4),
      ROW("{:.2}", "infs", duration<double>(infinity)),
      // Fill, alignment and width: left by default, as for other non-numbers.
      ROW("{:8}|", "42ms    |", milliseconds(42)),
      ROW("{:>8}|", "    42ms|", milliseconds(42)),
      ROW("{:*^9}|", "**42ms***|", milliseconds(42)),
      ROW("{:2}", "42ms", milliseconds(42)),
      ROW("{:>{}}", "   -7s", seconds(-7), 6),
  });
}

// Widths count code units: the micro sign is two of them in UTF-8, one in UTF-16 and
// UTF-32.
TEST(ChronoTest, WidthsCountCodeUnits) {
  EXPECT_EQ(zant::format("{:6}|", microseconds(42)), "42\xC2\xB5s |");
  EXPECT_EQ(zant::format(L"{:6}|", microseconds(42)), L"42\u00B5s  |");
  EXPECT_EQ(zant::format(L"{:\u00E9>7%S}", seconds(5)),
            L"\u00E9\u00E9\u00E9\u00E9\u00E905");
}

TEST(ChronoTest, DurationConversions) {
  check({
      // The standard's examples of negative durations: the '-' goes before the first
      // conversion's replacement.
      ROW("{:%T}", "-02:46:40", seconds(-10000)),
      ROW("{:%H:%M:%S}", "-02:46:40", seconds(-10000)),
      ROW("minutes {:%M, hours %H, seconds %S}", "minutes -46, hours 02, seconds 40",
          seconds(-10000)),
      // The standard's hh_mm_ss examples: sub-second digits as the period needs them.
      ROW("{:%T}", "01:06:40", seconds(4000)),
      ROW("{:%T}", "18:15:45.123", milliseconds(65745123)),
      ROW("{:%T}", "-18:15:45.123", milliseconds(-65745123)),
      ROW("{:%T}", "00:00:00.25", duration<int, std::ratio<1, 4>>(1)),
      ROW("{:%T}", "00:00:00.333333", duration<int, std::ratio<1, 3>>(1)),
      ROW("{:%T}", "01:02:05.042", milliseconds(3725042)),
      ROW("{:%S}", "01.000000001", nanoseconds(1000000001)),
      ROW("{:%S}", "05.000000", microseconds(5000000)),
      ROW("{:%S}", "05", seconds(65)),
      ROW("{:%T}", "01:30:00", minutes(90)),
      ROW("{:%S}", "00.5", duration<int, std::ratio<1, 2>>(1)),
      ROW("{:%T}", "00:00:01.5", duration<int, std::ratio<3, 2>>(1)),
      // A 2^-60 s period has no exact decimals: six, truncated.
      ROW("{:%S}", "00.000000", duration<long long, std::ratio<1, (1LL << 60)>>(1)),
      // Hours are the duration's whole hours, not the hour of a day.
      ROW("{:%H}", "30", hours(30)),
      ROW("{:%R}", "100:00", hours(100)),
      ROW("{:%I %p}", "01 PM", hours(13)),
      ROW("{:%I %p}", "12 AM", hours(24)),
      ROW("{:%r}", "02:03:04 PM", seconds(14 * 3600 + 3 * 60 + 4)),
      ROW("{:%X}", "14:03:04", milliseconds((14 * 3600 + 3 * 60 + 4) * 1000 + 5)),
      ROW("{:%EX|%OH|%OI|%OM|%OS}", "14:03:04|14|02|03|04.005",
          milliseconds((14 * 3600 + 3 * 60 + 4) * 1000 + 5)),
      // %j of a duration: its whole days, unpadded.
      ROW("{:%j}", "4", hours(100)),
      ROW("{:%j}", "-0", hours(-23)),
      ROW("{:%j}", "-1", hours(-24)),
      ROW("{:%Q %q}", "42 ms", milliseconds(42)),
      ROW("{:%Q%q}", "-5s", seconds(-5)),
      ROW("{:%Q}", "-9223372036854775808", nanoseconds(LLONG_MIN)),
      ROW("{:%Q:%q}", "7:[2]s", duration<int, std::ratio<2>>(7)),
      ROW("{:%q}", "\xC2\xB5s", microseconds(1)),
      ROW("{:%n|%t|%%}", "\n|\t|%", seconds(1)),
      ROW("{:>12%T}", "    01:02:03", seconds(3723)),
      ROW("{:-^12%T}", "--01:02:03--", seconds(3723)),
      ROW("{:{}%T}|", "01:02:03  |", seconds(3723), 10),
      ROW("{0:{1}%T}|{0}", "01:02:03  |3723s", seconds(3723), 10),
      // Values beyond 64 bits of seconds or hours.
      ROW("{:%T}", "9223372036854775807:00:00", hours(LLONG_MAX)),
      ROW("{:%T|%j}", "221360928884514619368:00:00|9223372036854775807",
          day_count(LLONG_MAX)),
      ROW("{:%H:%M:%S|%j}", "80850419068102330864516:44:24|3368767461170930452688",
          duration<long long, std::ratio<31556952>>(LLONG_MAX)),
      ROW("{:%T}", "-2562047788015:12:55.808", milliseconds(LLONG_MIN)),
      ROW("{:%T}", "5124095576030431:00:15", duration<unsigned long long>(ULLONG_MAX)),
  });
}

// A floating count: the sub-second digits are those of the period, or as many as the
// precision asks for, truncated as those of an integral count are.
TEST(ChronoTest, FloatingDurations) {
  check({
      ROW("{:%S}", "01", duration<double>(1.5)),
      ROW("{:.3%S}", "01.234", duration<double>(1.23456)),
      ROW("{:.1%S}", "59.9", duration<double>(59.99)),
      ROW("{:.3%T}", "01:02:05.042", duration<double>(3725.0425)),
      ROW("{:%T}", "00:00:00.001", duration<double, std::milli>(1.5)),
      ROW("{:%T}", "-00:01:30", duration<double, std::ratio<60>>(-1.5)),
      ROW("{:.{}%S}", "00.10000000000000000555", duration<double>(0.1), 20),
      ROW("{:.0%S}", "02", duration<float>(2.75f)),
      ROW("{:.2%T}", "00:00:00.25", duration<long double>(0.25L)),
      ROW("{:%Q}", "-2.5", duration<double>(-2.5)),
      ROW("{:.2%Q %q}", "2.50 s", duration<double>(2.5)),
      ROW("{:%Q%q}", "infs", duration<double>(infinity)),
      ROW("{:%Q}", "nan", duration<double>(not_a_number)),
      ROW("{:%T}", "error: chrono value out of range", duration<double>(not_a_number)),
      ROW("{:%T}", "error: chrono value out of range", duration<double>(-infinity)),
      ROW("{:%H}", "error: chrono value out of range", duration<double>(1e30)),
      ROW("{:%H}", "5124095576030430", duration<double>(18446744073709549568.0)),
  });
}

// The standard's examples of system_clock time points and the sub-second digits of
// the usual clocks; times before the epoch are floored to those digits.
TEST(ChronoTest, TimePointDefaultForm) {
  check({
      ROW("{}", "1970-01-01 00:00:00", sys_seconds(seconds(0))),
      ROW("{}", "2000-01-01 00:00:00", sys_seconds(seconds(946684800))),
      ROW("{}", "2000-01-01 01:02:03", sys_seconds(seconds(946688523))),
      ROW("{}", "1970-01-01 00:00:00.000", sys_time<milliseconds>(milliseconds(0))),
      ROW("{}", "1969-12-31 23:59:59.999", sys_time<milliseconds>(milliseconds(-1))),
      ROW("{}", "1969-12-31 23:59:59.666666",
          sys_time<duration<int, std::ratio<1, 3>>>(duration<int, std::ratio<1, 3>>(-1))),
      ROW("{}", "1970-01-02 00:00:00", sys_time<day_count>(day_count(1))),
      ROW("{}", "1969-12-31 23:59:00", sys_time<minutes>(minutes(-1))),
      ROW("{}", "2106-02-07 06:28:15",
          sys_time<duration<unsigned>>(duration<unsigned>(UINT_MAX))),
      ROW("{}", "1970-01-01 00:00:01", sys_time<duration<double>>(duration<double>(1.5))),
      ROW("{}", "1969-12-31 23:59:59.999",
          sys_time<duration<double, std::milli>>(duration<double, std::milli>(-0.5))),
      ROW("{}", "1969-12-31 23:59:59.999",
          sys_time<duration<double, std::milli>>(duration<double, std::milli>(-1.0))),
      ROW("{}", "error: chrono value out of range",
          sys_time<duration<double>>(duration<double>(not_a_number))),
      // The ends of the 64-bit clocks.
      ROW("{}", "292277026596-12-04 15:30:07", sys_seconds(seconds(LLONG_MAX))),
      ROW("{}", "-292277022657-01-27 08:29:52", sys_seconds(seconds(LLONG_MIN))),
      ROW("{}", "2262-04-11 23:47:16.854775807",
          sys_time<nanoseconds>(nanoseconds(LLONG_MAX))),
      ROW("{}", "1677-09-21 00:12:43.145224192",
          sys_time<nanoseconds>(nanoseconds(LLONG_MIN))),
      // Day counts that do not fit in 64 bits.
      ROW("{}", "error: chrono value out of range",
          sys_time<duration<long long, std::ratio<2 * 86400>>>(
              duration<long long, std::ratio<2 * 86400>>(LLONG_MAX))),
      ROW("{}", "error: chrono value out of range",
          sys_time<duration<unsigned long long, std::ratio<86400>>>(
              duration<unsigned long long, std::ratio<86400>>(ULLONG_MAX))),
      ROW("{:>25}|", "      1970-01-01 00:00:00|", sys_seconds(seconds(0))),
  });
}

// Every conversion of one instant, 2009-02-13 23:31:30 UTC, a Friday: the values of
// the standard's table, in the classic locale.
TEST(ChronoTest, EveryConversionOfATimePoint) {
  sys_seconds t(seconds(1234567890));
  std::tm tm = make_tm(2009, 2, 13, 23, 31, 30);
  const struct {
    int line;
    const char* spec;
    const char* expected;
  } rows[] = {
      {__LINE__, "%a", "Fri"},
      {__LINE__, "%A", "Friday"},
      {__LINE__, "%b", "Feb"},
      {__LINE__, "%B", "February"},
      {__LINE__, "%c", "Fri Feb 13 23:31:30 2009"},
      {__LINE__, "%Ec", "Fri Feb 13 23:31:30 2009"},
      {__LINE__, "%C", "20"},
      {__LINE__, "%EC", "20"},
      {__LINE__, "%d", "13"},
      {__LINE__, "%Od", "13"},
      {__LINE__, "%D", "02/13/09"},
      {__LINE__, "%e", "13"},
      {__LINE__, "%Oe", "13"},
      {__LINE__, "%F", "2009-02-13"},
      {__LINE__, "%g", "09"},
      {__LINE__, "%G", "2009"},
      {__LINE__, "%h", "Feb"},
      {__LINE__, "%H", "23"},
      {__LINE__, "%OH", "23"},
      {__LINE__, "%I", "11"},
      {__LINE__, "%OI", "11"},
      {__LINE__, "%j", "044"},
      {__LINE__, "%m", "02"},
      {__LINE__, "%Om", "02"},
      {__LINE__, "%M", "31"},
      {__LINE__, "%OM", "31"},
      {__LINE__, "%n", "\n"},
      {__LINE__, "%p", "PM"},
      {__LINE__, "%r", "11:31:30 PM"},
      {__LINE__, "%R", "23:31"},
      {__LINE__, "%S", "30"},
      {__LINE__, "%OS", "30"},
      {__LINE__, "%t", "\t"},
      {__LINE__, "%T", "23:31:30"},
      {__LINE__, "%u", "5"},
      {__LINE__, "%Ou", "5"},
      {__LINE__, "%U", "06"},
      {__LINE__, "%OU", "06"},
      {__LINE__, "%V", "07"},
      {__LINE__, "%OV", "07"},
      {__LINE__, "%w", "5"},
      {__LINE__, "%Ow", "5"},
      {__LINE__, "%W", "06"},
      {__LINE__, "%OW", "06"},
      {__LINE__, "%x", "02/13/09"},
      {__LINE__, "%Ex", "02/13/09"},
      {__LINE__, "%X", "23:31:30"},
      {__LINE__, "%EX", "23:31:30"},
      {__LINE__, "%y", "09"},
      {__LINE__, "%Ey", "09"},
      {__LINE__, "%Oy", "09"},
      {__LINE__, "%Y", "2009"},
      {__LINE__, "%EY", "2009"},
      {__LINE__, "%z", "+0000"},
      {__LINE__, "%Ez", "+00:00"},
      {__LINE__, "%Oz", "+00:00"},
      {__LINE__, "%Z", "UTC"},
      {__LINE__, "%%", "%"},
      {__LINE__, "%Y-%m-%dT%H:%M:%S%Ez", "2009-02-13T23:31:30+00:00"},
  };
  for (const auto& r : rows) {
    std::string format = std::string("{:") + r.spec + "}";
    SCOPED_TRACE(testing::Message() << "row at line " << r.line << ": " << format);
    EXPECT_EQ(outcome<char>(format, t), r.expected);
    EXPECT_EQ(outcome<wchar_t>(format, t), r.expected);
    bool zone = std::string(r.spec).find('z') != std::string::npos ||
                std::string(r.spec).find('Z') != std::string::npos;
    std::string tm_expected =
        zone ? "error: chrono conversion not applicable to this type" : r.expected;
    EXPECT_EQ(outcome<char>(format, tm), tm_expected) << "std::tm";
    EXPECT_EQ(outcome<wchar_t>(format, tm), tm_expected) << "std::tm";
  }
}

// Years outside 1000..9999, by the standard's rules: %Y and %G have at least four
// digits, %C at least two, %C and %y split a year by floored division (so that the
// year is 100 * %C + %y), and a negative year has its sign before the digits.
TEST(ChronoTest, ExtremeYears) {
  check({
      ROW("{:%Y|%C|%y|%G|%F}", "0999|09|99|0999|0999-06-15",
          make_tm(999, 6, 15, 0, 0, 0)),
      ROW("{:%Y|%C|%y|%D}", "0005|00|05|07/04/05", make_tm(5, 7, 4, 0, 0, 0)),
      ROW("{:%Y|%C|%y}", "0000|00|00", make_tm(0, 1, 1, 0, 0, 0)),
      ROW("{:%Y|%C|%y|%F}", "-0001|-01|99|-0001-12-31", make_tm(-1, 12, 31, 0, 0, 0)),
      ROW("{:%Y|%C|%y}", "-0100|-01|00", make_tm(-100, 3, 1, 0, 0, 0)),
      ROW("{:%Y|%C|%y}", "-0101|-02|99", make_tm(-101, 3, 1, 0, 0, 0)),
      ROW("{:%Y|%C|%y|%c}", "10000|100|00|Sat Jan  1 00:00:00 10000",
          make_tm(10000, 1, 1, 0, 0, 0)),
      // 10000-01-01 is a Saturday: it belongs to the last ISO week of 9999.
      ROW("{:%G-W%V-%u|%g}", "9999-W52-6|99", make_tm(10000, 1, 1, 0, 0, 0)),
      // 0000-01-01 is a Saturday too: the ISO year is -1.
      ROW("{:%G-W%V-%u|%g}", "-0001-W52-6|99", make_tm(0, 1, 1, 0, 0, 0)),
      // 0001-01-01 is a Monday: ISO week 1 of year 1.
      ROW("{:%G-W%V-%u|%a|%j}", "0001-W01-1|Mon|001", make_tm(1, 1, 1, 0, 0, 0)),
      ROW("{}", "-4713-11-24 12:00:00",
          sys_seconds(seconds(-210866760000LL))),  // the start of the Julian Day count
      ROW("{:%Y|%a %b %e}", "1600|Sat Jan  1", sys_seconds(seconds(-11676096000LL))),
      ROW("{:%c}", "Wed Dec 31 23:59:59 1969", sys_seconds(seconds(-1))),
      ROW("{:%C|%y|%G|%V|%U|%W}", "2922770265|96|292277026596|48|49|48",
          sys_seconds(seconds(LLONG_MAX))),
      ROW("{:%Y|%C|%y}", "-292277022657|-2922770227|43", sys_seconds(seconds(LLONG_MIN))),
  });
}

// A std::tm formats with the same conversions; its fields are checked, and the weekday
// and day of the year come from the date.
TEST(ChronoTest, BrokenDownTime) {
  std::tm leap_day = make_tm(2024, 2, 29, 13, 5, 9);
  std::tm wrong_weekday = leap_day;
  wrong_weekday.tm_wday = 0;
  wrong_weekday.tm_yday = 200;
  std::tm leap_second = make_tm(2016, 12, 31, 23, 59, 60);
  std::tm max_year = make_tm(2000, 1, 1, 0, 0, 0);
  max_year.tm_year = INT_MAX;
  std::tm min_year = make_tm(2000, 1, 1, 0, 0, 0);
  min_year.tm_year = INT_MIN;
  auto with = [](std::tm t, int std::tm::*field, int value) {
    t.*field = value;
    return t;
  };
  const char* out_of_range = "error: chrono value out of range";
  check({
      ROW("{}", "2024-02-29 13:05:09", leap_day),
      ROW("{:%a %j %U %W %V %u %w}", "Thu 060 08 09 09 4 4", leap_day),
      ROW("{:%a %j}", "Thu 060", wrong_weekday),
      ROW("{:%T}", "23:59:60", leap_second),
      ROW("{:%Y}", "2147485547", max_year),
      ROW("{:%Y}", "-2147481748", min_year),
      ROW("{:>21}|", "  2024-02-29 13:05:09|", leap_day),
      ROW("{}", out_of_range, with(leap_day, &std::tm::tm_sec, 61)),
      ROW("{}", out_of_range, with(leap_day, &std::tm::tm_sec, -1)),
      ROW("{}", out_of_range, with(leap_day, &std::tm::tm_min, 60)),
      ROW("{}", out_of_range, with(leap_day, &std::tm::tm_min, -1)),
      ROW("{}", out_of_range, with(leap_day, &std::tm::tm_hour, 24)),
      ROW("{}", out_of_range, with(leap_day, &std::tm::tm_hour, -1)),
      ROW("{}", out_of_range, with(leap_day, &std::tm::tm_mday, 0)),
      ROW("{}", out_of_range, with(leap_day, &std::tm::tm_mday, 30)),
      ROW("{}", out_of_range, make_tm(2023, 2, 29, 0, 0, 0)),
      ROW("{}", out_of_range, make_tm(2023, 4, 31, 0, 0, 0)),
      ROW("{}", out_of_range, make_tm(1900, 2, 29, 0, 0, 0)),
      ROW("{}", "2000-02-29 00:00:00", make_tm(2000, 2, 29, 0, 0, 0)),
      ROW("{}", out_of_range, with(leap_day, &std::tm::tm_mon, 12)),
      ROW("{}", out_of_range, with(leap_day, &std::tm::tm_mon, -1)),
      ROW("{}", out_of_range, with(leap_day, &std::tm::tm_mon, INT_MIN)),
      ROW("{}", out_of_range, with(leap_day, &std::tm::tm_wday, 7)),
      ROW("{}", out_of_range, with(leap_day, &std::tm::tm_wday, -1)),
      ROW("{}", out_of_range, with(leap_day, &std::tm::tm_yday, 366)),
      ROW("{}", out_of_range, with(leap_day, &std::tm::tm_yday, -1)),
      ROW("{:%H}", out_of_range, with(leap_day, &std::tm::tm_mday, INT_MAX)),
      ROW("{:%z}", "error: chrono conversion not applicable to this type", leap_day),
      ROW("{:%Ez}", "error: chrono conversion not applicable to this type", leap_day),
      ROW("{:%Z}", "error: chrono conversion not applicable to this type", leap_day),
  });
}

// Every kind of fault of a chrono spec, each with its message.
TEST(ChronoTest, SpecErrors) {
  seconds d(1);
  sys_seconds t(seconds(0));
  std::tm tm = make_tm(2000, 1, 1, 0, 0, 0);
  duration<double> f(1.5);
  check({
      ROW("{:%k}", "error: unknown chrono conversion", d),
      ROW("{:%Ek}", "error: unknown chrono conversion", t),
      ROW("{:%EE}", "error: unknown chrono conversion", t),
      ROW("{:%{}", "error: unknown chrono conversion", t),
      ROW("{:%Ed}", "error: invalid chrono modifier", t),
      ROW("{:%Oa}", "error: invalid chrono modifier", tm),
      ROW("{:%EZ}", "error: invalid chrono modifier", t),
      ROW("{:%OQ}", "error: invalid chrono modifier", d),
      ROW("{:%E%}", "error: invalid chrono modifier", d),
      ROW("{:%EH}", "error: invalid chrono modifier", d),
      ROW("{:%OY}", "error: invalid chrono modifier", t),
      ROW("{:%Y}", "error: chrono conversion not applicable to this type", d),
      ROW("{:%EY}", "error: chrono conversion not applicable to this type", d),
      ROW("{:%a}", "error: chrono conversion not applicable to this type", f),
      ROW("{:%F}", "error: chrono conversion not applicable to this type", d),
      ROW("{:%c}", "error: chrono conversion not applicable to this type", d),
      ROW("{:%z}", "error: chrono conversion not applicable to this type", d),
      ROW("{:%Q}", "error: chrono conversion not applicable to this type", t),
      ROW("{:%q}", "error: chrono conversion not applicable to this type", tm),
      ROW("{:%}", "error: missing chrono conversion after '%'", d),
      ROW("{:%E}", "error: missing chrono conversion after '%'", t),
      ROW("{:%H%}", "error: missing chrono conversion after '%'", d),
      ROW("{:%", "error: missing chrono conversion after '%'", d),
      ROW("{:%E", "error: missing chrono conversion after '%'", d),
      ROW("{:%H", "error: missing '}' in format string", d),
      ROW("{:", "error: missing '}' in format string", d),
      ROW("{:>", "error: missing '}' in format string", d),
      ROW("{:5", "error: missing '}' in format string", d),
      ROW("{:x}", "error: invalid chrono specifier", d),
      ROW("{:[%H]}", "error: invalid chrono specifier", d),  // specs start with a '%'
      ROW("{:>5[%H]}", "error: invalid chrono specifier", d),
      ROW("{:L%H}", "error: invalid chrono specifier", t),
      ROW("{:05%H}", "error: invalid chrono specifier", d),
      ROW("{:+%H}", "error: invalid chrono specifier", d),
      ROW("{:=5%H}", "error: invalid chrono specifier", d),
      ROW("{:%H{}", "error: invalid chrono specifier", d),
      ROW("{:5 %H}", "error: invalid chrono specifier", d),
      ROW("{:.2%S}", "error: precision not allowed for this argument type", d),
      ROW("{:.2}", "error: precision not allowed for this argument type", t),
      ROW("{:.0%H}", "error: precision not allowed for this argument type", tm),
      ROW("{:.%S}", "error: missing precision specifier", f),
      ROW("{:.x}", "error: missing precision specifier", f),
      ROW("{:.", "error: missing precision specifier", f),
      ROW("{:{<5%H}", "error: invalid fill character '{'", d),
      ROW("{:2147483648%H}", "error: number is too big", d),
      ROW("{:.2147483648%S}", "error: number is too big", f),
      ROW("{:{x%H}", "error: invalid format string", d),
      ROW("{:{01}%H}", "error: invalid format string", d),
      ROW("{:{%H}", "error: invalid format string", d),
      ROW("{:{}%H}", "error: argument index out of range", d),
      ROW("{:{}%H}", "error: width is not integer", d, 2.5),
      ROW("{:{}%H}", "error: negative width", d, -1),
      ROW("{:.{}%S}", "error: precision is not integer", f, 1.5),
      ROW("{:.{}%S}", "error: negative precision", f, -1),
      ROW("{:.{}%S}", "error: number is too big", f, INT_MAX),
      ROW("{} {:{2}%H}",
          "error: cannot switch from automatic to manual argument indexing", d, d, 5),
      ROW("{0} {1:{}%H}",
          "error: cannot switch from manual to automatic argument indexing", d, d, 5),
      ROW("{:{w}%H}", "error: argument not found", d),
  });
}

// Nested widths and precisions by name, and text where a count belongs.
TEST(ChronoTest, NamedAndTextCountArguments) {
  EXPECT_EQ(zant::format("{:{w}%T}|", seconds(3723), zant::arg("w", 10)), "01:02:03  |");
  EXPECT_EQ(zant::format(L"{:{w}%T}|", seconds(3723), zant::arg(L"w", 10)),
            L"01:02:03  |");
  EXPECT_EQ(zant::format("{:.{p}%S}", duration<double>(1.5), zant::arg("p", 2)), "01.50");
  EXPECT_EQ(zant::format(L"{:.{p}%S}", duration<double>(1.5), zant::arg(L"p", 2)),
            L"01.50");
  EXPECT_EQ(outcome<char>("{:{}%H}", seconds(1), "x"), "error: width is not integer");
  EXPECT_EQ(outcome<wchar_t>("{:{}%H}", seconds(1), L"x"), "error: width is not integer");
  EXPECT_EQ(outcome<char>("{:{w}%H}", seconds(1), zant::arg("v", 1)),
            "error: argument not found");
}

// A code unit outside ASCII can be fill or literal text, but no conversion letter.
TEST(ChronoTest, WideCodeUnits) {
  EXPECT_EQ(zant::format(L"{:%H\u00E9%M}", minutes(62)),
            L"01\u00E9"
            L"02");
  EXPECT_EQ(zant::format("{:%H\xC3\xA9%M}", minutes(62)),
            "01\xC3\xA9"
            "02");
  EXPECT_THROW(zant::format(zant::runtime_format(L"{:%\u00E9}"), minutes(62)),
               zant::format_error);
  EXPECT_THROW(zant::format(zant::runtime_format("{:%\xC3\xA9}"), minutes(62)),
               zant::format_error);
  // A code unit that narrows to a conversion letter is none.
  EXPECT_THROW(
      zant::format(zant::runtime_format(std::wstring(L"{:%") +
                                        static_cast<wchar_t>(0x100 + 'H') + L"}"),
                   minutes(62)),
      zant::format_error);
  // Literal text of any length, copied as it is.
  std::string long_text(600, 'x');
  EXPECT_EQ(zant::format(zant::runtime_format("{:%H" + long_text + "%M}"), minutes(62)),
            "01" + long_text + "02");
}

// However many steps (a conversion spec and the literal text after it) a spec has,
// and however long its literal runs are, it writes what its conversion specs write
// one field each, with the literal text between them: specs beyond the steps a spec
// keeps, runs beyond the length a step keeps, and the runs %Y-%m-%d and %H:%M:%S
// (which the parser takes as %F and %T) and the near misses of them.
TEST(ChronoTest, SpecsOfManyStepsAndLongRuns) {
  // A spec as its pieces: conversion specs and literal text.
  struct spec_row {
    int line;
    std::vector<std::string> pieces;
  };
  std::string run_255(255, 'a'), run_256(256, 'b'), run_700(700, 'c');
  const spec_row rows[] = {
      {__LINE__, {"%Y", "-", "%m", "-", "%d", " ", "%H", ":", "%M", ":", "%S"}},
      {__LINE__, {"%Y", "-", "%m", "-", "%d", "T", "%H", ":", "%M", ":", "%S", "%Ez"}},
      {__LINE__, {"%Y", "-", "%m", "-", "%d", "%H", ":", "%M", ":", "%S"}},
      {__LINE__, {"%H", ":", "%M", ":", "%S", "%Y", "-", "%m", "-", "%d"}},
      {__LINE__, {"%Y", "-", "%m", "-", "%e"}},
      {__LINE__, {"%Y", "/", "%m", "/", "%d"}},
      {__LINE__, {"%EY", "-", "%m", "-", "%d"}},
      {__LINE__, {"%Y", "-", "%Om", "-", "%d"}},
      {__LINE__, {"%Y", "-", "%m", "-", "%Od"}},
      {__LINE__, {"%Y", "-", "%m", "-"}},
      {__LINE__, {"%Y", "-", "%m"}},
      {__LINE__, {"%Y", "-", "%m", "%d"}},
      {__LINE__, {"%Y", "--", "%m", "-", "%d"}},
      {__LINE__, {"%OH", ":", "%M", ":", "%S"}},
      {__LINE__, {"%H", ":", "%M", ":", "%OS"}},
      {__LINE__, {"%H", ":", "%M", ":", "%S", "%S"}},
      {__LINE__, {"%H", ":", "%M", ".", "%S"}},
      {__LINE__, {"%H", ":", "%M", ":"}},
      {__LINE__, {"%%", "Y-", "%m", "-", "%d"}},
      // More steps than a spec keeps: the first eight, then the text.
      {__LINE__,
       {"%a", " ", "%b", " ", "%e", " ", "%H", ":", "%M", ":", "%S", " ", "%Z", " ",
        "%Y"}},
      {__LINE__,
       {"%j", "|",  "%U", "|",  "%W", "|",  "%V", "|",  "%G", "|",  "%g", "|",  "%u",
        "|",  "%w", "|",  "%y", "|",  "%C", "|",  "%I", "|",  "%p", "|",  "%R", "|",
        "%T", "|",  "%D", "|",  "%F", "|",  "%c", "|",  "%x", "|",  "%X", "|",  "%z"}},
      {__LINE__, {"%d", "%d", "%d", "%d", "%d", "%d", "%d", "%d"}},
      {__LINE__, {"%d", "%d", "%d", "%d", "%d", "%d", "%d", "%d", "%d"}},
      {__LINE__, {"%d", "%d", "%d", "%d", "%d", "%d", "%d", "%d",  "%Y",  "-",  "%m", "-",
                  "%d", " ",  "%H", ":",  "%M", ":",  "%S", "%Ez", "%Oz", "%S", "%T"}},
      // Literal runs at and beyond the length a step keeps.
      {__LINE__, {"%H", run_255, "%M"}},
      {__LINE__, {"%H", run_256, "%M"}},
      {__LINE__, {"%H", run_255, "%M", run_256, "%S", run_255}},
      {__LINE__, {"%a", "-", "%b", "-",     "%d", "-", "%H", "-", "%M", "-",
                  "%S", "-", "%y", run_700, "%Y", "-", "%m", "-", "%d", run_700}},
  };
  sys_time<milliseconds> time_point(milliseconds(1234567890123));
  sys_seconds before_1970(seconds(-1234567890));
  std::tm broken_down = make_tm(2024, 2, 29, 7, 5, 9);
  // The text of the spec, or of one piece, for value; a literal piece is itself.
  auto text_of = [](const std::string& spec, const auto& value, bool wide) {
    std::string format = "{:" + spec + "}";
    return wide ? outcome<wchar_t>(format, value) : outcome<char>(format, value);
  };
  for (const spec_row& r : rows) {
    std::string spec;
    for (const std::string& piece : r.pieces) spec += piece;
    SCOPED_TRACE(testing::Message() << "row at line " << r.line << ": " << spec);
    bool zone =
        spec.find('z') != std::string::npos || spec.find('Z') != std::string::npos;
    for (bool wide : {false, true}) {
      auto check_value = [&](const auto& value, const char* what) {
        std::string expected;
        for (const std::string& piece : r.pieces)
          expected += piece[0] == '%' ? text_of(piece, value, wide) : piece;
        EXPECT_EQ(text_of(spec, value, wide), expected) << what << (wide ? " wide" : "");
      };
      check_value(time_point, "milliseconds");
      check_value(before_1970, "before 1970");
      if (!zone) check_value(broken_down, "std::tm");
    }
    // Near the end of a buffer's storage the output goes piece by piece.
    std::string expected = text_of(spec, time_point, false);
    for (size_t filled : {0, 10, 39, 40}) {
      zant::basic_memory_buffer<char, 40> buf;
      std::string prefix(filled, '.');
      buf.append(prefix.data(), prefix.data() + prefix.size());
      zant::format_to(buf, zant::runtime_format("{:" + spec + "}"), time_point);
      EXPECT_EQ(zant::to_string(buf), prefix + expected) << filled;
    }
  }
  // A duration's runs, whose hours may have any number of digits and whose sign comes
  // once, before the first conversion.
  check({
      ROW("{:%H:%M:%S}", "-26:05:07.089",
          -milliseconds(((26 * 60 + 5) * 60 + 7) * 1000 + 89)),
      ROW("{:%H:%M:%S|%H:%M:%OS}", "2562047788015215:30:07|2562047788015215:30:07",
          seconds(LLONG_MAX)),
      ROW("{:%H:%M:%S%H:%M:%S}", "-01:00:0001:00:00", hours(-1)),
      ROW("{:*^20%H:%M:%S}", "******01:02:03******", seconds(3723)),
      ROW("{:%H:%M:%S}", "00:00:01", duration<double>(1.5)),
      ROW("{:.1%H:%M:%S %Q}", "00:00:01.5 1.5", duration<double>(1.5)),
      ROW("{:>{}%Y-%m-%d}|", "  2009-02-13|", sys_seconds(seconds(1234567890)), 12),
  });
  // Named nested fields, found again by the writer in the spec's text.
  EXPECT_EQ(zant::format("{:*>{width}.{precision}%H:%M:%S}|", duration<double>(1.25),
                         zant::arg("precision", 3), zant::arg("width", 14)),
            "**00:00:01.250|");
  EXPECT_EQ(zant::format(L"{:*>{width}.{precision}%H:%M:%S}|", duration<double>(1.25),
                         zant::arg(L"precision", 3), zant::arg(L"width", 14)),
            L"**00:00:01.250|");
  EXPECT_EQ(zant::format("{:>{a_rather_long_name}}|", sys_seconds(seconds(1234567890)),
                         zant::arg("a_rather_long_name", 21)),
            "  2009-02-13 23:31:30|");
}

// A failing field leaves nothing of itself in the output; the fields before it stay.
TEST(ChronoTest, NothingOfAFailingFieldIsWritten) {
  zant::memory_buffer buf;
  EXPECT_THROW(
      zant::format_to(buf, zant::runtime_format("ab{:%H}{:%Y}"), seconds(1), seconds(1)),
      zant::format_error);
  EXPECT_EQ(zant::to_string(buf), "ab00");
  buf.clear();
  EXPECT_THROW(zant::format_to(buf, "ab{:%H:%M}", duration<double>(not_a_number)),
               zant::format_error);
  EXPECT_EQ(zant::to_string(buf), "ab");
  buf.clear();
  std::tm bad = make_tm(2023, 2, 29, 0, 0, 0);
  EXPECT_THROW(zant::format_to(buf, "ab{:>30}", bad), zant::format_error);
  EXPECT_EQ(zant::to_string(buf), "ab");
  buf.clear();
  EXPECT_THROW(zant::format_to(buf, zant::runtime_format("ab{:{}%T}"), seconds(1), 2.5),
               zant::format_error);
  EXPECT_EQ(zant::to_string(buf), "ab");
}

// Output that does not surely fit in the buffer's storage goes piece by piece, and
// gives the same text.
TEST(ChronoTest, OutputNearTheEndOfTheStorage) {
  sys_time<milliseconds> t(milliseconds(1234567890123));
  duration<double> f(1.25);
  for (size_t filled = 0; filled <= 40; ++filled) {
    SCOPED_TRACE(filled);
    zant::basic_memory_buffer<char, 40> buf;
    std::string prefix(filled, '.');
    buf.append(prefix.data(), prefix.data() + prefix.size());
    zant::format_to(buf, "{:%Y-%m-%d %H:%M:%S|%T}|{}|{:.3%S %Q%q}", t, seconds(-5), f);
    EXPECT_EQ(zant::to_string(buf),
              prefix + "2009-02-13 23:31:30.123|23:31:30.123|-5s|01.250 1.250s");
    zant::basic_memory_buffer<wchar_t, 40> wide;
    std::wstring wide_prefix(filled, L'.');
    wide.append(wide_prefix.data(), wide_prefix.data() + wide_prefix.size());
    zant::format_to(wide, L"{}|{:%T}", t, seconds(-5));
    EXPECT_EQ(zant::to_string(wide), wide_prefix + L"2009-02-13 23:31:30.123|-00:00:05");
  }
}

// The chrono-spec parser runs in constant expressions, where a faulty spec fails to
// compile (the compile-time checks of format strings build on this).
TEST(ChronoTest, SpecsAreCheckedInConstantExpressions) {
  using zant::internal::check_chrono_spec;
  using zant::internal::chrono_subject;
  constexpr char timestamp[] = "%Y-%m-%d %H:%M:%S}";
  static_assert(check_chrono_spec(timestamp, timestamp + sizeof timestamp - 1,
                                  chrono_subject::sys_time),
                "a time point's spec");
  constexpr char clock[] = "*>{}%T}";
  static_assert(
      check_chrono_spec(clock, clock + sizeof clock - 1, chrono_subject::duration),
      "a duration's spec with a nested width");
  constexpr wchar_t wide[] = L".{3}%S}";
  static_assert(check_chrono_spec(wide, wide + sizeof wide / sizeof(wchar_t) - 1,
                                  chrono_subject::float_duration),
                "a wide spec with a nested precision");
  constexpr char early[] = "%H}x}";
  static_assert(!check_chrono_spec(early, early + sizeof early - 1, chrono_subject::tm),
                "the spec closes before the end");
  EXPECT_THROW(check_chrono_spec(timestamp, timestamp + sizeof timestamp - 1,
                                 chrono_subject::duration),
               zant::format_error);
  static_assert(zant::internal::chrono_fraction_width(1000) == 3 &&
                    zant::internal::chrono_fraction_width(4) == 2 &&
                    zant::internal::chrono_fraction_width(3) == 6 &&
                    zant::internal::chrono_fraction_width(1LL << 60) == 6 &&
                    zant::internal::chrono_fraction_width(1000000000000000000LL) == 18,
                "the sub-second digits of milli, quarter, third, 2^-60 and atto seconds");
}

// The parser's sizes of the conversions are upper bounds of what they write (output
// that surely fits is written straight into the buffer's storage): every conversion of
// the values whose fields are the longest.
TEST(ChronoTest, ConversionSizesBoundTheOutput) {
  using zant::internal::chrono_conversion_info;
  using text_of = std::function<std::string(const std::string&)>;
  std::vector<text_of> time_points = {
      [](const std::string& f) {
        return zant::format(zant::runtime_format(f),
                            sys_time<day_count>(day_count(LLONG_MIN)));
      },
      [](const std::string& f) {
        return zant::format(zant::runtime_format(f),
                            sys_time<day_count>(day_count(LLONG_MAX)));
      },
  };
  text_of broken_down = [](const std::string& f) {
    std::tm t = make_tm(2000, 9, 27, 23, 59, 60);
    t.tm_year = INT_MIN;
    return zant::format(zant::runtime_format(f), t);
  };
  // The most hours (2^64 * (2^63 - 1) s), and a period with six sub-second digits.
  std::vector<text_of> durations = {
      [](const std::string& f) {
        return zant::format(zant::runtime_format(f), hours(LLONG_MIN));
      },
      [](const std::string& f) {
        return zant::format(
            zant::runtime_format(f),
            duration<unsigned long long, std::ratio<LLONG_MAX>>(ULLONG_MAX));
      },
      [](const std::string& f) {
        return zant::format(
            zant::runtime_format(f),
            duration<long long, std::ratio<LLONG_MAX, LLONG_MAX - 1>>(LLONG_MIN));
      },
  };
  for (int c = 1; c < 128; ++c) {
    unsigned info = chrono_conversion_info(static_cast<char>(c));
    if ((info & zant::internal::applies_to_any) == 0 || c == 'Q') continue;
    std::string format = std::string("{:%") + static_cast<char>(c) + "}";
    SCOPED_TRACE(format);
    size_t dated_size = (info >> 8) & 0xFF, duration_size = (info >> 16) & 0xFF;
    // Left out of the sizes: the sub-second digits and their point, and the '-' of a
    // negative duration.
    size_t fraction = (info & zant::internal::shows_fraction) != 0 ? 1 + 6 : 0;
    if ((info & zant::internal::applies_to_sys_time) != 0) {
      for (auto& f : time_points) EXPECT_LE(f(format).size(), dated_size);
    }
    if ((info & zant::internal::applies_to_tm) != 0) {
      EXPECT_LE(broken_down(format).size(), dated_size);
    }
    if ((info & zant::internal::applies_to_duration) != 0) {
      for (auto& f : durations) EXPECT_LE(f(format).size(), duration_size + fraction + 1);
    }
  }
}

// The formatters keep no state between calls: threads formatting at once get what one
// thread alone gets.
TEST(ChronoTest, ConcurrentCallsAgree) {
  auto text_of = [](long long i) {
    return zant::format("{:%c|%G-W%V|%j}|{:%T}",
                        sys_seconds(seconds(i * 7919 * 86400 + i)),
                        milliseconds(i * 1000003));
  };
  std::vector<std::string> expected;
  for (long long i = 0; i < 2000; ++i) expected.push_back(text_of(i - 1000));
  std::vector<std::thread> threads;
  std::vector<int> mismatches(4, 0);
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (int round = 0; round < 5; ++round)
        for (long long i = 0; i < 2000; ++i)
          if (text_of(i - 1000) != expected[static_cast<size_t>(i)]) ++mismatches[t];
    });
  for (std::thread& t : threads) t.join();
  for (int m : mismatches) EXPECT_EQ(m, 0);
}
