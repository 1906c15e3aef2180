// The chrono formatters against the C library on random times, on all hardware
// threads (Linux; glibc's gmtime_r and strftime in the C locale are the reference):
//   chrono_sweep [COUNT [SEED]]     COUNT random times (default 1000000)
// For each time in the years 1000 to 9999 every conversion spec, with and without its
// E and O modifiers, is formatted for a system_clock time point and for the std::tm
// that gmtime_r gives, narrow and wide, and compared with strftime; so are the
// sub-second digits of %S, %T and the default form for milli-, micro- and nanosecond
// time points, and one random spec of several conversions and literal text. A second
// time anywhere in the range of a 64-bit time_t where gmtime_r has a year for it
// checks the date and time fields against gmtime_r's, written by the standard's
// padding rules.
//
// Where the standard and strftime differ on these years, the standard's text is what
// is expected, and the tool says so:
//   %Z          "UTC" (strftime: the zone name of the std::tm, "GMT" from gmtime_r);
//   %Ez, %Oz    "+00:00" (strftime ignores the modifier: "+0000");
//   %z %Z %Ez %Oz of a std::tm, which has no time zone: format_error.
// Outside 1000..9999 the padding rules differ (%Y of year 999 is "0999" by the
// standard, "999" by strftime), which the second check and the unit tests cover.
//
// Built as C++20, it checks the calendar types too, on a random day of the years of
// std::chrono::year (-32767 to 32767) for each time: a year_month_day, the
// year_month_weekday and year_month_weekday_last of the same day and the parts of it
// (month_day, year_month, weekday, year) with every conversion each takes, against
// strftime where the day is in the years 1000 to 9999, and everywhere against
// std::chrono's own calendar arithmetic (the date of a day count, the weekday, the
// day of the year, the last day of the month, the n-th weekday of a month).
#include <atomic>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "zant/chrono.h"

namespace {

using namespace std::chrono;
#if __cplusplus < 202002L  // C++20 has it in std::chrono
template <typename D>
using sys_time = time_point<system_clock, D>;
#endif

// Every conversion and modified conversion of the standard, and what strftime's
// output needs to become the standard's for the years 1000 to 9999 (null: nothing).
struct conversion {
  const char* spec;
  const char* standard_text;  // the fixed text the standard gives instead, or null
};
const conversion conversions[] = {
    {"%a", nullptr},  {"%A", nullptr},   {"%b", nullptr},  {"%B", nullptr},
    {"%c", nullptr},  {"%C", nullptr},   {"%d", nullptr},  {"%D", nullptr},
    {"%e", nullptr},  {"%F", nullptr},   {"%g", nullptr},  {"%G", nullptr},
    {"%h", nullptr},  {"%H", nullptr},   {"%I", nullptr},  {"%j", nullptr},
    {"%m", nullptr},  {"%M", nullptr},   {"%n", nullptr},  {"%p", nullptr},
    {"%r", nullptr},  {"%R", nullptr},   {"%S", nullptr},  {"%t", nullptr},
    {"%T", nullptr},  {"%u", nullptr},   {"%U", nullptr},  {"%V", nullptr},
    {"%w", nullptr},  {"%W", nullptr},   {"%x", nullptr},  {"%X", nullptr},
    {"%y", nullptr},  {"%Y", nullptr},   {"%z", nullptr},  {"%Z", "UTC"},
    {"%%", nullptr},  {"%Ec", nullptr},  {"%EC", nullptr}, {"%Ex", nullptr},
    {"%EX", nullptr}, {"%Ey", nullptr},  {"%EY", nullptr}, {"%Ez", "+00:00"},
    {"%Od", nullptr}, {"%Oe", nullptr},  {"%OH", nullptr}, {"%OI", nullptr},
    {"%Om", nullptr}, {"%OM", nullptr},  {"%OS", nullptr}, {"%Ou", nullptr},
    {"%OU", nullptr}, {"%OV", nullptr},  {"%Ow", nullptr}, {"%OW", nullptr},
    {"%Oy", nullptr}, {"%Oz", "+00:00"},
};
constexpr int conversion_count = sizeof conversions / sizeof conversions[0];

bool is_zone(const char* spec) {
  char letter = spec[std::strlen(spec) - 1];
  return letter == 'z' || letter == 'Z';
}

// The seconds of 1000-01-01 and 10000-01-01 00:00:00 UTC.
constexpr long long first_second = -30610224000LL;
constexpr long long end_second = 253402300800LL;

struct counters {
  std::atomic<unsigned long long> times{0}, checks{0}, mismatches{0}, range_checks{0},
      range_mismatches{0}, range_skipped{0}, calendar_checks{0}, calendar_mismatches{0};
};

std::mutex report_lock;
std::atomic<int> reports{0};

void report(const std::string& what) {
  if (reports.fetch_add(1) >= 20) return;
  std::lock_guard<std::mutex> lock(report_lock);
  std::fprintf(stderr, "%s\n", what.c_str());
}

std::string strftime_text(const char* spec, const std::tm& tm) {
  char buf[128];
  size_t n = std::strftime(buf, sizeof buf, spec, &tm);
  return std::string(buf, n);
}

std::string narrow(const std::wstring& s) {
  std::string r;
  for (wchar_t c : s) r += c < 0x80 ? static_cast<char>(c) : '?';
  return r;
}

template <typename... T>
std::string zant_text(const std::string& format, const T&... values) {
  try {
    return zant::format(zant::runtime_format(format), values...);
  } catch (const zant::format_error& e) {
    return std::string("format_error: ") + e.what();
  }
}
template <typename... T>
std::string zant_wide_text(const std::string& format, const T&... values) {
  try {
    const std::wstring wide_format(format.begin(), format.end());
    return narrow(zant::format(zant::runtime_format(wide_format), values...));
  } catch (const zant::format_error& e) {
    return std::string("format_error: ") + e.what();
  }
}

void compare(counters& c, const std::string& what, const std::string& got,
             const std::string& expected) {
  ++c.checks;
  if (got == expected) return;
  ++c.mismatches;
  report(what + ": expected \"" + expected + "\", got \"" + got + "\"");
}

// Sub-second digits of a count of 10^-digits seconds, floored as a time of day.
std::string fraction_of(long long count, long long scale, int digits) {
  long long f = count % scale;
  if (f < 0) f += scale;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%0*lld", digits, f);
  return buf;
}

void check_time(long long t, long long nanos, std::mt19937_64& rng, counters& c) {
  std::time_t tt = static_cast<std::time_t>(t);
  std::tm tm;
  if (!gmtime_r(&tt, &tm)) {
    report("gmtime_r failed for " + std::to_string(t));
    ++c.mismatches;
    return;
  }
  sys_time<seconds> tp{seconds(t)};
  for (const conversion& conv : conversions) {
    std::string format = std::string("{:") + conv.spec + "}";
    std::string expected =
        conv.standard_text ? conv.standard_text : strftime_text(conv.spec, tm);
    std::string where = std::to_string(t) + " " + conv.spec;
    compare(c, where + " (time point)", zant_text(format, tp), expected);
    compare(c, where + " (time point, wide)", zant_wide_text(format, tp), expected);
    std::string tm_expected = is_zone(conv.spec)
                                  ? "format_error: chrono conversion not applicable "
                                    "to this type"
                                  : expected;
    compare(c, where + " (std::tm)", zant_text(format, tm), tm_expected);
    compare(c, where + " (std::tm, wide)", zant_wide_text(format, tm), tm_expected);
  }

  // Sub-second digits: the strftime text of the second, a point and the digits.
  std::string second = strftime_text("%S", tm), clock = strftime_text("%T", tm);
  std::string date_time = strftime_text("%Y-%m-%d %H:%M:%S", tm);
  long long ms = t * 1000 + nanos / 1000000, us = t * 1000000 + nanos / 1000;
  std::string f3 = fraction_of(ms, 1000, 3), f6 = fraction_of(us, 1000000, 6);
  sys_time<milliseconds> tp_ms{milliseconds(ms)};
  sys_time<microseconds> tp_us{microseconds(us)};
  std::string where = std::to_string(t) + "+" + std::to_string(nanos) + "ns";
  compare(c, where + " %S (ms)", zant_text("{:%S}", tp_ms), second + "." + f3);
  compare(c, where + " %T (us)", zant_text("{:%T}", tp_us), clock + "." + f6);
  compare(c, where + " {} (ms)", zant_text("{}", tp_ms), date_time + "." + f3);
  compare(c, where + " {} (us, wide)", zant_wide_text("{}", tp_us), date_time + "." + f6);
  if (t > -9223372036LL && t < 9223372036LL) {  // nanoseconds in 64 bits
    long long ns_count = t * 1000000000 + nanos;
    std::string f9 = fraction_of(ns_count, 1000000000, 9);
    sys_time<nanoseconds> tp_ns{nanoseconds(ns_count)};
    compare(c, where + " %OS (ns)", zant_text("{:%OS}", tp_ns), second + "." + f9);
    compare(c, where + " {} (ns)", zant_text("{}", tp_ns), date_time + "." + f9);
  }

  // One spec of several conversions and literal text, as one field.
  std::string spec, strftime_spec;
  int parts = 1 + static_cast<int>(rng() % 6);
  const char literals[] = " -:/,.T|x";
  for (int i = 0; i < parts; ++i) {
    const conversion& conv = conversions[rng() % conversion_count];
    if (conv.standard_text) continue;
    if (!spec.empty() || i > 0) {
      char lit = literals[rng() % (sizeof literals - 1)];
      spec += lit;
      strftime_spec += lit;
    }
    spec += conv.spec;
    strftime_spec += conv.spec;
  }
  if (spec.empty() || spec[0] != '%') {  // a spec starts with a conversion
    spec = "%Y" + spec;
    strftime_spec = "%Y" + strftime_spec;
  }
  compare(c, std::to_string(t) + " " + spec, zant_text("{:" + spec + "}", tp),
          strftime_text(strftime_spec.c_str(), tm));
}

// The standard's rendering of a signed year: its sign and at least four digits.
std::string year_text(long long year) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%s%04llu", year < 0 ? "-" : "",
                year < 0 ? 0ULL - static_cast<unsigned long long>(year)
                         : static_cast<unsigned long long>(year));
  return buf;
}

// A time anywhere in the 64-bit range: the date and time fields against gmtime_r's,
// where its int year can hold the year.
void check_range(long long t, counters& c) {
  std::time_t tt = static_cast<std::time_t>(t);
  std::tm tm;
  if (!gmtime_r(&tt, &tm)) {
    ++c.range_skipped;
    return;
  }
  char rest[96];
  std::snprintf(rest, sizeof rest, "-%02d-%02d %02d:%02d:%02d|%03d|%d", tm.tm_mon + 1,
                tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, tm.tm_yday + 1, tm.tm_wday);
  std::string expected = year_text(static_cast<long long>(tm.tm_year) + 1900) + rest;
  ++c.range_checks;
  std::string got = zant_text("{:%F %T|%j|%w}", sys_time<seconds>{seconds(t)});
  if (got != expected) {
    ++c.range_mismatches;
    report(std::to_string(t) + " (whole range): expected \"" + expected + "\", got \"" +
           got + "\"");
  }
}

#if ZANT_HAS_CHRONO_CALENDAR
// The conversions of a date, with their modifiers, and those of its parts.
const char* const date_conversions[] = {
    "%a",  "%A",  "%b",  "%B",  "%C",  "%d",  "%D",  "%e",  "%F",  "%g",  "%G",  "%h",
    "%j",  "%m",  "%u",  "%U",  "%V",  "%w",  "%W",  "%x",  "%y",  "%Y",  "%EC", "%Ex",
    "%Ey", "%EY", "%Od", "%Oe", "%Om", "%Ou", "%OU", "%OV", "%Ow", "%OW", "%Oy"};
const char month_day_spec[] = "%b %B %h %m %d %e %Om %Od %Oe";
const char year_month_spec[] = "%C %y %Y %b %B %h %m %EC %Ey %EY %Oy %Om";
const char weekday_spec[] = "%a %A %u %w %Ou %Ow";
const char year_spec[] = "%C %y %Y %EC %Ey %EY %Oy";

void compare_calendar(counters& c, const std::string& what, const std::string& got,
                      const std::string& expected) {
  ++c.calendar_checks;
  if (got == expected) return;
  ++c.calendar_mismatches;
  report(what + ": expected \"" + expected + "\", got \"" + got + "\"");
}

std::string date_text(const year_month_day& d) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%s-%02u-%02u", year_text(int(d.year())).c_str(),
                unsigned(d.month()), unsigned(d.day()));
  return buf;
}

// A random day of the years of std::chrono::year.
void check_calendar(long long day_count, counters& c) {
  sys_days d{days(day_count)};
  year_month_day ymd(d);
  year_month_weekday ymw(d);
  year_month_weekday_last ymwl(ymd.year(), ymd.month(), weekday_last(weekday(d)));
  year_month_day_last ymdl(ymd.year(), month_day_last(ymd.month()));
  std::string where = date_text(ymd);

  // std::chrono's arithmetic, everywhere.
  char expected[64];
  std::snprintf(expected, sizeof expected, "%s|%03d|%u|%u", date_text(ymd).c_str(),
                static_cast<int>((d - sys_days(ymd.year() / January / 1d)).count()) + 1,
                weekday(d).c_encoding(), weekday(d).iso_encoding());
  compare_calendar(c, where + " year_month_day", zant_text("{}|{:%j|%w|%u}", ymd, ymd),
                   expected);
  compare_calendar(c, where + " year_month_weekday", zant_text("{:%F}", ymw),
                   date_text(year_month_day(sys_days(ymw))));
  compare_calendar(c, where + " year_month_weekday_last", zant_text("{:%F}", ymwl),
                   date_text(year_month_day(sys_days(ymwl))));
  compare_calendar(c, where + " year_month_day_last", zant_text("{:%F}", ymdl),
                   date_text(year_month_day(ymdl)));

  // strftime, for the days in the years 1000 to 9999.
  long long seconds_count = day_count * 86400;
  if (seconds_count < first_second || seconds_count >= end_second) return;
  std::time_t tt = static_cast<std::time_t>(seconds_count);
  std::tm tm;
  if (!gmtime_r(&tt, &tm)) return;
  // The last such weekday of its month is this day only in the month's last week.
  bool last_of_its_kind = sys_days(ymwl) == d;
  for (const char* spec : date_conversions) {
    std::string format = std::string("{:") + spec + "}";
    std::string reference = strftime_text(spec, tm);
    compare_calendar(c, where + " " + spec + " (year_month_day)", zant_text(format, ymd),
                     reference);
    compare_calendar(c, where + " " + spec + " (year_month_day, wide)",
                     zant_wide_text(format, ymd), reference);
    compare_calendar(c, where + " " + spec + " (year_month_weekday)",
                     zant_text(format, ymw), reference);
    if (last_of_its_kind)
      compare_calendar(c, where + " " + spec + " (year_month_weekday_last)",
                       zant_text(format, ymwl), reference);
  }
  compare_calendar(
      c, where + " month_day",
      zant_text(std::string("{:") + month_day_spec + "}", ymd.month() / ymd.day()),
      strftime_text(month_day_spec, tm));
  compare_calendar(
      c, where + " year_month",
      zant_text(std::string("{:") + year_month_spec + "}", ymd.year() / ymd.month()),
      strftime_text(year_month_spec, tm));
  compare_calendar(c, where + " weekday",
                   zant_wide_text(std::string("{:") + weekday_spec + "}", weekday(d)),
                   strftime_text(weekday_spec, tm));
  compare_calendar(c, where + " year",
                   zant_text(std::string("{:") + year_spec + "}", ymd.year()),
                   strftime_text(year_spec, tm));
}
#endif

void sweep(uint64_t count, uint64_t seed, counters& c) {
  std::mt19937_64 rng(seed);
  const uint64_t span = static_cast<uint64_t>(end_second - first_second);
  for (uint64_t i = 0; i < count; ++i) {
    long long t = first_second + static_cast<long long>(rng() % span);
    long long nanos = static_cast<long long>(rng() % 1000000000);
    check_time(t, nanos, rng, c);
    ++c.times;
    // Half of the range checks anywhere, half within the years gmtime_r can hold
    // (its int tm_year ends in 2147485547, at 67768036191676799 seconds).
    long long anywhere = static_cast<long long>(rng());
    check_range(i % 2 == 0 ? anywhere : anywhere % 67768036191676800LL, c);
#if ZANT_HAS_CHRONO_CALENDAR
    // Half of the days anywhere in the years of std::chrono::year, half in 1000..9999,
    // where strftime is a reference too.
    const long long first_day =
        (sys_days(year(-32767) / January / 1d)).time_since_epoch().count();
    const long long end_day =
        (sys_days(year(32767) / December / 31d)).time_since_epoch().count() + 1;
    long long day_count =
        i % 2 == 0
            ? first_day + static_cast<long long>(
                              rng() % static_cast<uint64_t>(end_day - first_day))
            : first_second / 86400 +
                  static_cast<long long>(rng() % static_cast<uint64_t>(span / 86400));
    check_calendar(day_count, c);
#endif
  }
}

}  // namespace

int main(int argc, char** argv) {
  uint64_t count = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1000000;
  uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
  if (count == 0) {
    std::fprintf(stderr, "usage: chrono_sweep [COUNT [SEED]]\n");
    return 2;
  }
  unsigned threads = std::thread::hardware_concurrency();
  if (threads == 0) threads = 4;
  if (count < threads) threads = 1;
  counters c;
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < threads; ++t)
    pool.emplace_back(sweep, count * (t + 1) / threads - count * t / threads,
                      seed * 1000 + t, std::ref(c));
  for (std::thread& t : pool) t.join();
  std::printf(
      "%llu random times in the years 1000 to 9999 on %u threads\n"
      "  formats compared with strftime (C locale): %llu, mismatches: %llu\n"
      "  (%%Z, %%Ez and %%Oz compared with the standard's \"UTC\" and \"+00:00\")\n"
      "  times in the whole 64-bit range against gmtime_r: %llu, mismatches: %llu "
      "(%llu beyond gmtime_r's years)\n"
      "  calendar values against std::chrono and strftime: %llu, mismatches: %llu\n",
      static_cast<unsigned long long>(c.times.load()), threads, c.checks.load(),
      c.mismatches.load(), c.range_checks.load(), c.range_mismatches.load(),
      c.range_skipped.load(), c.calendar_checks.load(), c.calendar_mismatches.load());
  return c.mismatches == 0 && c.range_mismatches == 0 && c.calendar_mismatches == 0 ? 0
                                                                                    : 1;
}
