// Chrono values written by their conversion specs: a duration, time point or std::tm
// taken apart into clock and calendar fields, and the writer of each conversion.
#include <cmath>
#include <cstring>

#include "src/chrono/civil.h"
#include "src/chrono/uint128.h"
#include "src/engine/counts.h"
#include "src/engine/float_writer.h"
#include "src/engine/output_writer.h"
#include "src/float/grisu.h"
#include "src/format_data.h"
#include "zant/chrono.h"

// The steps of the common calls (a time point of a usual clock) are inlined into one
// function: each call saved is a dozen instructions of a path of a few hundred.
#if defined(__GNUC__) || defined(__clang__)
#define ZANT_CHRONO_INLINE inline __attribute__((always_inline))
#define ZANT_CHRONO_NOINLINE __attribute__((noinline))
#else
#define ZANT_CHRONO_INLINE inline
#define ZANT_CHRONO_NOINLINE
#endif

namespace zant {
inline namespace v6 {
namespace internal {
namespace {

// 10^0 to 10^18: the scales of the sub-second digits of a period, at most 18 of them.
constexpr uint64_t powers_of_ten[19] = {1ULL,
                                        10ULL,
                                        100ULL,
                                        1000ULL,
                                        10000ULL,
                                        100000ULL,
                                        1000000ULL,
                                        10000000ULL,
                                        100000000ULL,
                                        1000000000ULL,
                                        10000000000ULL,
                                        100000000000ULL,
                                        1000000000000ULL,
                                        10000000000000ULL,
                                        100000000000000ULL,
                                        1000000000000000ULL,
                                        10000000000000000ULL,
                                        100000000000000000ULL,
                                        1000000000000000000ULL};

// 2^64 as a long double (exact): every magnitude in seconds below it has its whole
// seconds in a uint64_t.
constexpr long double two_to_the_64 = 18446744073709551616.0L;

// A magnitude in seconds: its whole seconds and the first `width` decimals after
// them, truncated; inexact when the decimals past those are not all zero.
struct seconds_split {
  uint128 seconds;
  uint64_t fraction;  // below 10^width
  bool inexact;
};

// Splits magnitude * num / den seconds (num, den > 0 in lowest terms; width at most
// 18). num * magnitude needs at most 127 bits, the remainder times 10^width at most
// 123; only the first division takes the slow path, and only above 2^64.
seconds_split split_integer_count(uint64_t magnitude, long long num, long long den,
                                  int width) {
  uint128 product =
      num == 1 ? to_uint128(magnitude) : multiply(magnitude, static_cast<uint64_t>(num));
  uint64_t d = static_cast<uint64_t>(den);
  uint128_division whole = d == 1 ? uint128_division{product, 0} : divide(product, d);
  seconds_split s{whole.quotient, 0, false};
  if (whole.remainder != 0) {
    uint64_t scale = powers_of_ten[width];
    if (scale % d == 0) {
      s.fraction = whole.remainder * (scale / d);
    } else {
      uint128_division f = divide(multiply(whole.remainder, scale), d);
      s.fraction = f.quotient.lo;
      s.inexact = f.remainder != 0;
    }
  }
  return s;
}

// Splits v * 10^-shift seconds (v finite and >= 0, shift 0 to 18, whole seconds below
// 2^64) into its whole seconds and the first width decimals after them, truncated, as
// ASCII digits in fraction (which it replaces); returns whether the decimals past
// those are not all zero. The digits come from the exact fixed-point expansion of v:
// a value of 64 significant bits whose lowest one is worth 2^(e - 64) has at most
// 64 - e decimals, so asking for that many leaves nothing to round, and the shift
// only moves the point.
bool split_floating_seconds(long double v, int shift, int width, uint64_t& seconds,
                            buffer<char>& fraction) {
  int exponent = 0;
  std::frexp(v, &exponent);
  int exact_decimals = v == 0 || exponent >= 64 ? 0 : 64 - exponent;
  int decimals = width - shift > exact_decimals ? width - shift : exact_decimals;
  basic_memory_buffer<char> digits;
  float_spec fs{};
  fs.style = float_style::fixed;
  fs.use_fast_path = true;
  // v is digits * 10^x: digit i (of n) is worth 10^(x + n - 1 - i) units of 10^-shift
  // seconds.
  int x = float_to_digits(v, decimals, fs, digits);
  fraction.resize(to_unsigned_checked(width));
  if (width != 0) std::memset(fraction.data(), '0', fraction.size());
  seconds = 0;
  bool inexact = false;
  int n = static_cast<int>(digits.size());
  for (int i = 0; i < n; ++i) {
    int power = x + (n - 1 - i) - shift;  // of ten, in seconds
    if (power >= 0)
      seconds = seconds * 10 + static_cast<unsigned>(digits[i] - '0');
    else if (-power <= width)
      fraction[static_cast<size_t>(-power - 1)] = digits[i];
    else if (digits[i] != '0')
      inexact = true;
  }
  for (int i = shift; i < x; ++i) seconds *= 10;
  return inexact;
}

// Writes the width decimal digits of fraction (below 10^width) at out.
void fraction_digits(uint64_t fraction, int width, char* out) {
  for (int i = width - 1; i >= 0; --i) {
    out[i] = static_cast<char>('0' + fraction % 10);
    fraction /= 10;
  }
}

// floor_divide(a, 10^width) for width 0 to 18, each with a constant divisor (a
// multiplication, where a division by a variable costs tens of cycles).
civil::floor_division floor_divide_by_power_of_ten(int64_t a, int width) {
  switch (width) {
    case 0:
      return {a, 0};
    case 1:
      return civil::floor_divide(a, 10);
    case 2:
      return civil::floor_divide(a, 100);
    case 3:
      return civil::floor_divide(a, 1000);
    case 4:
      return civil::floor_divide(a, 10000);
    case 5:
      return civil::floor_divide(a, 100000);
    case 6:
      return civil::floor_divide(a, 1000000);
    case 7:
      return civil::floor_divide(a, 10000000);
    case 8:
      return civil::floor_divide(a, 100000000);
    case 9:
      return civil::floor_divide(a, 1000000000);
    default:
      return civil::floor_divide(a, static_cast<int64_t>(powers_of_ten[width]));
  }
}

// A value taken apart for the conversions that read its fields.
struct chrono_fields {
  // The date of a time point or std::tm.
  int64_t year = 1970;
  int month = 1;    // 1 to 12
  int day = 1;      // 1 to 31
  int weekday = 4;  // 0 for Sunday
  int yday = 0;     // 0 for January 1
  // The time of day, or for a duration the whole magnitude: hours may then be any
  // number, the rest keep their ranges.
  uint128 hours{0, 0};
  int hour_of_day = 0;  // hours % 24, for the 12-hour clock
  int minute = 0;
  int second = 0;      // 0 to 60 (a std::tm may hold a leap second)
  uint128 days{0, 0};  // a duration's whole days
  // The sub-second digits that %S and %T show, ASCII.
  const char* fraction = nullptr;
  size_t fraction_size = 0;
  // Zeros after those digits: the decimals of a precision past the exact ones of a
  // floating duration, which are counted rather than made.
  size_t fraction_zeros = 0;
  size_t fraction_length() const { return fraction_size + fraction_zeros; }
  bool negative = false;  // a negative duration: written as its magnitude after a '-'
  // What a calendar value lets its conversions read: its weekday (false for the
  // weekday of a date that is not valid), its day (false for the day of a
  // year_month_weekday that names none), its date as a whole (the day of the year and
  // the weeks: false for a date that is not valid). Every other subject has them all.
  bool weekday_known = true;
  bool day_known = true;
  bool date_known = true;
};

void set_clock_from_seconds(uint128 seconds, chrono_fields& f) {
  if (seconds.fits_64()) {  // all time points, and durations below 584 billion years
    uint64_t s = seconds.lo;
    f.second = static_cast<int>(s % 60);
    f.minute = static_cast<int>(s / 60 % 60);
    uint64_t hours = s / 3600;
    f.hours = to_uint128(hours);
    f.hour_of_day = static_cast<int>(hours % 24);
    f.days = to_uint128(hours / 24);
    return;
  }
  uint128_division minutes = divide(seconds, 60);
  uint128_division hours = divide(minutes.quotient, 60);
  uint128_division days = divide(hours.quotient, 24);
  f.second = static_cast<int>(minutes.remainder);
  f.minute = static_cast<int>(hours.remainder);
  f.hours = hours.quotient;
  f.hour_of_day = static_cast<int>(days.remainder);
  f.days = days.quotient;
}

bool is_negative(const chrono_value& v) {
  switch (v.kind) {
    case chrono_count_kind::signed_integer:
      return v.signed_count < 0;
    case chrono_count_kind::unsigned_integer:
      return false;
    default:
      return v.floating_count < 0;  // false for a NaN and for -0.0
  }
}

bool is_integral(const chrono_value& v) {
  return v.kind == chrono_count_kind::signed_integer ||
         v.kind == chrono_count_kind::unsigned_integer;
}

// The magnitude of an integral count.
uint64_t integer_magnitude(const chrono_value& v) {
  if (v.kind == chrono_count_kind::unsigned_integer) return v.unsigned_count;
  uint64_t bits = static_cast<uint64_t>(v.signed_count);
  return v.signed_count < 0 ? 0 - bits : bits;  // 2^63 for LLONG_MIN
}

// The magnitude of a floating count as v * 10^-shift seconds. A period that is a
// decimal fraction of a second (milli, micro, ...) only moves the decimal point, which
// keeps the digits exact; any other is converted to seconds in long double arithmetic,
// rounding once. format_error "chrono value out of range" when the value is not finite
// or its whole seconds would not fit in 64 bits (NaN fails the comparison).
long double floating_magnitude(const chrono_value& v, int& shift) {
  long double s = std::fabs(v.floating_count);
  shift = 0;
  if (v.num == 1 && powers_of_ten[v.fraction_width] == static_cast<uint64_t>(v.den)) {
    shift = v.fraction_width;
  } else {
    if (v.num != 1) s *= static_cast<long double>(v.num);
    if (v.den != 1) s /= static_cast<long double>(v.den);
  }
  if (!(s < two_to_the_64 * static_cast<long double>(powers_of_ten[shift])))
    format_fault::chrono_value_out_of_range();
  return s;
}

// An integral duration's clock fields and its fraction_width sub-second digits, which
// go to digits (room for 18).
void split_integer_duration(const chrono_value& v, chrono_fields& f, char* digits) {
  seconds_split s =
      split_integer_count(integer_magnitude(v), v.num, v.den, v.fraction_width);
  set_clock_from_seconds(s.seconds, f);
  fraction_digits(s.fraction, v.fraction_width, digits);
  f.fraction = digits;
  f.fraction_size = static_cast<size_t>(v.fraction_width);
}

// A floating duration's clock fields and sub-second digits: precision decimals when
// one is given, otherwise the period's fractional width. The digits go to fraction.
void split_floating_duration(const chrono_value& v, int precision, chrono_fields& f,
                             buffer<char>& fraction) {
  int shift = 0;
  long double magnitude = floating_magnitude(v, shift);
  int width = precision >= 0 ? precision : v.fraction_width;
  // The decimals of the seconds past those of the exact expansion of magnitude (see
  // split_floating_seconds) and its shift are zeros.
  int exponent = 0;
  std::frexp(magnitude, &exponent);
  int exact = (magnitude == 0 || exponent >= 64 ? 0 : 64 - exponent) + shift;
  int made = width > exact ? exact : width;
  uint64_t whole = 0;
  split_floating_seconds(magnitude, shift, made, whole, fraction);
  set_clock_from_seconds(to_uint128(whole), f);
  f.fraction = fraction.data();
  f.fraction_size = fraction.size();
  f.fraction_zeros = static_cast<size_t>(width - made);
}

ZANT_CHRONO_INLINE void set_date_from_days(int64_t days, chrono_fields& f) {
  civil::day_fields d = civil::fields_from_days(days);
  f.year = d.year;
  f.month = d.month;
  f.day = d.day;
  f.weekday = d.weekday;
  f.yday = d.yday;
}

// A time point's date and time of day from its floored seconds, given as a magnitude
// and a sign; format_error "chrono value out of range" when the day count does not fit
// in an int64_t (possible only for periods longer than a day).
void set_date_and_time(uint128 seconds, bool negative, chrono_fields& f) {
  uint128_division day = divide(seconds, 86400);
  uint64_t second_of_day = day.remainder;
  int64_t days = 0;
  constexpr uint64_t int64_limit = 1ULL << 63;
  if (negative) {
    if (second_of_day != 0) {
      day.quotient = add(day.quotient, 1);
      second_of_day = 86400 - second_of_day;
    }
    if (!day.quotient.fits_64() || day.quotient.lo > int64_limit)
      format_fault::chrono_value_out_of_range();
    days = day.quotient.lo == int64_limit ? INT64_MIN
                                          : -static_cast<int64_t>(day.quotient.lo);
  } else {
    if (!day.quotient.fits_64() || day.quotient.lo >= int64_limit)
      format_fault::chrono_value_out_of_range();
    days = static_cast<int64_t>(day.quotient.lo);
  }
  set_date_from_days(days, f);
  set_clock_from_seconds(to_uint128(second_of_day), f);
}

// A time point's date, time of day and its fraction_width sub-second digits, which go
// to digits (room for 18); f.fraction is set by the caller. A time before the epoch is
// floored to those digits: it shows the day and the time of day it falls in (-1 ms is
// 1969-12-31 23:59:59.999). format_error "chrono value out of range" when its day count
// does not fit in an int64_t or, for a floating count, when its magnitude in seconds is
// not finite or not below 2^64.
ZANT_CHRONO_NOINLINE void split_any_time_point(const chrono_value& v, chrono_fields& f,
                                               char* digits) {
  int width = v.fraction_width;
  bool negative = is_negative(v);
  seconds_split s{{0, 0}, 0, false};
  if (is_integral(v)) {
    s = split_integer_count(integer_magnitude(v), v.num, v.den, width);
  } else {
    basic_memory_buffer<char, 32> fraction;
    uint64_t whole = 0;
    int shift = 0;
    long double magnitude = floating_magnitude(v, shift);
    s.inexact = split_floating_seconds(magnitude, shift, width, whole, fraction);
    s.seconds = to_uint128(whole);
    for (size_t i = 0; i < fraction.size(); ++i)
      s.fraction = s.fraction * 10 + static_cast<unsigned>(fraction[i] - '0');
  }
  if (negative) {
    // -(seconds + fraction / scale + more): floored to the next lower multiple of
    // 1 / scale, that is, one unit further from zero and complemented.
    uint64_t scale = powers_of_ten[width];
    if (s.inexact && ++s.fraction == scale) {
      s.fraction = 0;
      s.seconds = add(s.seconds, 1);
    }
    if (s.fraction != 0) {
      s.seconds = add(s.seconds, 1);
      s.fraction = scale - s.fraction;
    }
  }
  set_date_and_time(s.seconds, negative, f);
  fraction_digits(s.fraction, width, digits);
}

// split_any_time_point, with the usual clocks (seconds, milli-, micro-, nanoseconds)
// done here: floored divisions of the count, which cannot overflow.
ZANT_CHRONO_INLINE void split_time_point(const chrono_value& v, chrono_fields& f,
                                         char* digits) {
  int width = v.fraction_width;
  f.fraction = digits;
  f.fraction_size = static_cast<size_t>(width);
  if (v.kind != chrono_count_kind::signed_integer || v.num != 1 ||
      powers_of_ten[width] != static_cast<uint64_t>(v.den)) {
    split_any_time_point(v, f, digits);
    return;
  }
  civil::floor_division s = width == 0
                                ? civil::floor_division{v.signed_count, 0}
                                : floor_divide_by_power_of_ten(v.signed_count, width);
  civil::floor_division day = civil::floor_divide(s.quotient, 86400);
  set_date_from_days(day.quotient, f);
  // Below 86400: 32-bit arithmetic.
  uint32_t second_of_day = static_cast<uint32_t>(day.remainder);
  uint32_t minute_of_day = second_of_day / 60;
  f.second = static_cast<int>(second_of_day - minute_of_day * 60);
  f.minute = static_cast<int>(minute_of_day % 60);
  f.hour_of_day = static_cast<int>(minute_of_day / 60);
  f.hours = to_uint128(static_cast<uint64_t>(f.hour_of_day));
  if (width != 0) fraction_digits(static_cast<uint64_t>(s.remainder), width, digits);
}

// A std::tm's fields, each checked against its range (a leap second allowed, the day
// against the month's length): format_error "chrono value out of range" otherwise. The
// weekday and the day of the year are worked out from the date, so that a std::tm
// filled by hand needs only the date and the time.
void fields_from_tm(const std::tm& t, chrono_fields& f) {
  if (t.tm_sec < 0 || t.tm_sec > 60 || t.tm_min < 0 || t.tm_min > 59 || t.tm_hour < 0 ||
      t.tm_hour > 23 || t.tm_mon < 0 || t.tm_mon > 11 || t.tm_wday < 0 || t.tm_wday > 6 ||
      t.tm_yday < 0 || t.tm_yday > 365)
    format_fault::chrono_value_out_of_range();
  int64_t year = static_cast<int64_t>(t.tm_year) + 1900;
  if (t.tm_mday < 1 || t.tm_mday > civil::days_in_month(year, t.tm_mon + 1))
    format_fault::chrono_value_out_of_range();
  f.year = year;
  f.month = t.tm_mon + 1;
  f.day = t.tm_mday;
  f.weekday = civil::weekday_from_days(civil::days_from_civil(year, f.month, f.day));
  f.yday = civil::day_of_year(year, f.month, f.day);
  f.hours = to_uint128(static_cast<uint64_t>(t.tm_hour));
  f.hour_of_day = t.tm_hour;
  f.minute = t.tm_min;
  f.second = t.tm_sec;
}

// A calendar value's fields, and what of them its conversions may read. The day of a
// year_month_day_last, year_month_weekday and year_month_weekday_last, and the
// weekday and day of the year of a date, are worked out here by the library's own
// calendar arithmetic; a date is valid when its year is in the range of
// std::chrono::year (-32767 to 32767), its month 1 to 12 and its day in that month.
void fields_from_calendar(const chrono_value& v, chrono_fields& f) {
  const chrono_calendar& c = v.calendar;
  f.year = c.year;
  f.month = static_cast<int>(c.month);
  f.day = static_cast<int>(c.day);
  f.weekday = static_cast<int>(c.weekday);
  bool year_ok = c.year >= -32767 && c.year <= 32767;
  bool month_ok = c.month >= 1 && c.month <= 12;
  bool weekday_ok = c.weekday <= 6;
  int length = month_ok ? civil::days_in_month(c.year, f.month) : 0;
  bool valid = false;
  switch (v.subject) {
    case chrono_subject::year_month_day:
      valid = year_ok && month_ok && c.day >= 1 && static_cast<int>(c.day) <= length;
      f.weekday_known = valid;
      break;
    case chrono_subject::year_month_day_last:
      valid = year_ok && month_ok;
      f.day = length;
      f.day_known = valid;
      f.weekday_known = valid;
      break;
    case chrono_subject::year_month_weekday:
    case chrono_subject::year_month_weekday_last:
      if (year_ok && month_ok && weekday_ok) {
        if (v.subject == chrono_subject::year_month_weekday) {
          // The index-th such weekday of the month, counted from its first.
          int first =
              civil::weekday_from_days(civil::days_from_civil(c.year, f.month, 1));
          f.day = 1 + (f.weekday - first + 7) % 7 + 7 * (static_cast<int>(c.index) - 1);
          valid = c.index >= 1 && c.index <= 5 && f.day <= length;
        } else {
          int last =
              civil::weekday_from_days(civil::days_from_civil(c.year, f.month, length));
          f.day = length - (last - f.weekday + 7) % 7;
          valid = true;
        }
      }
      f.day_known = valid;
      break;
    default:  // the types that hold no whole date
      f.date_known = false;
      return;
  }
  f.date_known = valid;
  if (valid) {
    int64_t days = civil::days_from_civil(f.year, f.month, f.day);
    f.weekday = civil::weekday_from_days(days);
    f.yday = civil::day_of_year(f.year, f.month, f.day);
  }
}

// Checks that a calendar value has what each conversion of the checked text [text,
// end) reads, before anything is written: a weekday's or month's name needs a valid
// one, and the conversions of a date's day, weekday, day of the year or weeks need
// them known. format_error "chrono value out of range" otherwise.
template <typename Char>
void check_calendar_conversions(const chrono_fields& f, const Char* text,
                                const Char* end) {
  while (text != end) {
    if (*text++ != Char('%')) continue;
    if (*text == Char('E') || *text == Char('O')) ++text;
    bool ok = true;
    switch (static_cast<char>(*text++)) {
      case 'a':
      case 'A':
        ok = f.weekday_known && f.weekday >= 0 && f.weekday <= 6;
        break;
      case 'u':
      case 'w':
        ok = f.weekday_known;
        break;
      case 'b':
      case 'h':
      case 'B':
        ok = f.month >= 1 && f.month <= 12;
        break;
      case 'd':
      case 'e':
      case 'D':
      case 'F':
      case 'x':
        ok = f.day_known;
        break;
      case 'j':
      case 'U':
      case 'W':
      case 'V':
      case 'g':
      case 'G':
        ok = f.date_known;
        break;
      default:
        break;
    }
    if (!ok) format_fault::chrono_value_out_of_range();
  }
}

// The names of the classic locale; the abbreviations are their first three letters.
constexpr const char* weekday_names[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                          "Thursday", "Friday", "Saturday"};
// What %Z names for chrono_value::zone.
constexpr const char* zone_names[3] = {"UTC", "TAI", "GPS"};
constexpr const char* month_names[12] = {"January",   "February", "March",    "April",
                                         "May",       "June",     "July",     "August",
                                         "September", "October",  "November", "December"};

// The unit suffixes of the standard's duration output for the periods that have one,
// num / den in lowest terms; null for the others (and for micro, written apart).
const char* unit_suffix(long long num, long long den) {
  if (num == 1) {
    switch (den) {
      case 1:
        return "s";
      case 10:
        return "ds";
      case 100:
        return "cs";
      case 1000:
        return "ms";
      case 1000000000LL:
        return "ns";
      case 1000000000000LL:
        return "ps";
      case 1000000000000000LL:
        return "fs";
      case 1000000000000000000LL:
        return "as";
    }
  } else if (den == 1) {
    switch (num) {
      case 10:
        return "das";
      case 100:
        return "hs";
      case 1000:
        return "ks";
      case 1000000:
        return "Ms";
      case 1000000000LL:
        return "Gs";
      case 1000000000000LL:
        return "Ts";
      case 1000000000000000LL:
        return "Ps";
      case 1000000000000000000LL:
        return "Es";
      case 60:
        return "min";
      case 3600:
        return "h";
      case 86400:
        return "d";
    }
  }
  return nullptr;
}

// The most code units one conversion writes besides the sub-second digits: %T of a
// duration, whose hours may have 39 digits (2^128 has 39), then ":MM:SS"; a unit
// suffix 43; %c at most 40.
constexpr size_t max_conversion_size = 64;

// The writers of the pieces of a conversion. Each writes at p, into room made
// beforehand, and returns the position after what it wrote: the position travels in
// a register from piece to piece.
template <typename Char>
inline Char* write_char(Char* p, char c) {
  *p = static_cast<Char>(c);
  return p + 1;
}
template <typename Char>
inline Char* write_ascii(Char* p, const char* s, size_t n) {
  for (size_t i = 0; i < n; ++i) p[i] = static_cast<Char>(s[i]);
  return p + n;
}
// v in 0..99, two digits.
template <typename Char>
inline Char* write2(Char* p, int v) {
  const char* pair = format_data::digit_pairs + 2 * static_cast<unsigned>(v);
  if constexpr (sizeof(Char) == 1) {
    std::memcpy(p, pair, 2);
  } else {
    p[0] = static_cast<Char>(pair[0]);
    p[1] = static_cast<Char>(pair[1]);
  }
  return p + 2;
}
// v in decimal, zeros in front up to min_digits (at most 39).
template <typename Char>
Char* write_unsigned(Char* p, uint128 v, int min_digits) {
  Char digits[40];
  Char* first = write_decimal_backwards(digits + 40, v, min_digits);
  size_t n = static_cast<size_t>(digits + 40 - first);
  std::memcpy(p, first, n * sizeof(Char));
  return p + n;
}
// v with its sign and at least min_digits digits ("-0005" for -5 and 4).
template <typename Char>
inline Char* write_signed(Char* p, int64_t v, int min_digits) {
  if (v >= 0 && v < 10000 && min_digits == 4)  // the years of everyday dates
    return write2(write2(p, static_cast<int>(v / 100)), static_cast<int>(v % 100));
  uint64_t magnitude = static_cast<uint64_t>(v);
  if (v < 0) {
    p = write_char(p, '-');
    magnitude = 0 - magnitude;
  }
  return write_unsigned(p, to_uint128(magnitude), min_digits);
}

// chrono_step_text_size for every code, for one load a step.
struct step_text_size_table {
  unsigned char sizes[256];
};
constexpr step_text_size_table make_step_text_size_table() {
  step_text_size_table t{};
  for (int c = 0; c < 256; ++c)
    t.sizes[c] =
        static_cast<unsigned char>(chrono_step_text_size(static_cast<unsigned char>(c)));
  return t;
}
constexpr step_text_size_table step_text_sizes = make_step_text_size_table();

// The steps of a field's conversions (see chrono_spec): count of them, their codes
// and literal runs, whose text starts at text, and the text up to end that they leave
// out, if any.
template <typename Char>
struct chrono_steps {
  const unsigned char* codes;
  const unsigned char* literals;
  int count;
  const Char* text;
  const Char* end;
};

// Writes the conversions of checked chrono specs, and the default forms. Nothing here
// fails but the growth of the output: the value's fields are ready.
template <typename Char>
class chrono_writer {
 public:
  chrono_writer(const chrono_fields& f, const chrono_value& v, int precision) noexcept
      : f_(f), v_(v), precision_(precision) {}

  // Writes the steps s, parsed from text that parse_chrono_spec accepted for v's
  // subject, at p, where there is room for all of it (no %Q among them, see
  // room_for); returns the end of what it wrote.
  ZANT_CHRONO_INLINE Char* write_unchecked(Char* p, const chrono_steps<Char>& s) const {
    // The standard puts the '-' of a negative duration before the replacement of its
    // first conversion spec, with which a spec always starts.
    if (f_.negative) p = write_char(p, '-');
    const Char* text = s.text;
    p = write_steps(p, s, text);
    if (text != s.end) p = write_text(p, text, s.end);
    return p;
  }

  // The room write_unchecked needs for spec: what it writes, and one code unit more,
  // which a step's literal copy may write past the end.
  size_t room_for(const chrono_spec<Char>& spec) const {
    return spec.max_size +
           static_cast<size_t>(spec.fraction_fields) * (1 + f_.fraction_length()) +
           (f_.negative ? 1 : 0) + 1;
  }

  // The same output as write_unchecked, appended to out piece by piece, and %Q too:
  // for output that may not fit in out's storage, which grows no more than it needs.
  void append_checked(buffer<Char>& out, const chrono_steps<Char>& s) const {
    if (f_.negative) out.push_back(Char('-'));
    const Char* text = s.text;
    append_steps(out, s, text);
    append_text(out, text, s.end);
  }

  // A duration's default form: its count (with its own sign) and unit suffix.
  void append_duration_default(buffer<Char>& out) const {
    put_count(out, false);
    Char scratch[max_conversion_size];
    out.append(scratch, write_unit_suffix(scratch));
  }

 private:
  // Writes the steps s at p, their text from text on, which it leaves after them. Each
  // step's literal run starts with a copy of one code unit, made whether the run is
  // empty or not (the text goes on at least to the field's closing '}', and the room
  // has one code unit to spare), which spares a test in the usual runs of 0 and 1.
  ZANT_CHRONO_INLINE Char* write_steps(Char* p, const chrono_steps<Char>& s,
                                       const Char*& text) const {
    const Char* t = text;
    for (int i = 0; i < s.count; ++i) {
      unsigned char code = s.codes[i];
      size_t n = s.literals[i];
      t += step_text_sizes.sizes[code];
      char letter = static_cast<char>(code & 0x7F);
      p = convert<true>(p, letter, (code & chrono_modified) != 0);
      *p = *t;
      if (n > 1) std::memcpy(p + 1, t + 1, (n - 1) * sizeof(Char));
      p += n;
      t += n;
    }
    text = t;
    return p;
  }

  // Writes the checked conversion text [text, end) at p, as write_steps writes its steps:
  // for what the kept steps of a spec leave out.
  ZANT_CHRONO_NOINLINE Char* write_text(Char* p, const Char* text,
                                        const Char* end) const {
    while (text != end) {
      Char c = *text++;
      if (c != Char('%')) {
        *p++ = c;
        continue;
      }
      bool modified = *text == Char('E') || *text == Char('O');
      if (modified) ++text;
      char letter = static_cast<char>(*text++);
      p = convert<true>(p, letter, modified);
    }
    return p;
  }

  // One conversion appended to out, %Q and the sub-second digits of %S and %T too.
  void append_conversion(buffer<Char>& out, char letter, bool modified) const {
    if (letter == 'Q') {
      put_count(out, true);
      return;
    }
    Char scratch[max_conversion_size];
    out.append(scratch, convert<false>(scratch, letter, modified));
    if ((letter == 'S' || letter == 'T') && f_.fraction_length() != 0) {
      out.push_back(Char('.'));
      out.append(f_.fraction, f_.fraction + f_.fraction_size);
      append_fill_units(out, f_.fraction_zeros, Char('0'));
    }
  }

  // write_steps, appended to out.
  void append_steps(buffer<Char>& out, const chrono_steps<Char>& s,
                    const Char*& text) const {
    for (int i = 0; i < s.count; ++i) {
      unsigned char code = s.codes[i];
      text += step_text_sizes.sizes[code];
      append_conversion(out, static_cast<char>(code & 0x7F),
                        (code & chrono_modified) != 0);
      out.append(text, text + s.literals[i]);
      text += s.literals[i];
    }
  }

  // write_text, appended to out.
  void append_text(buffer<Char>& out, const Char* text, const Char* end) const {
    while (text != end) {
      Char c = *text++;
      if (c != Char('%')) {
        out.push_back(c);
        continue;
      }
      bool modified = *text == Char('E') || *text == Char('O');
      if (modified) ++text;
      append_conversion(out, static_cast<char>(*text++), modified);
    }
  }

  bool dated() const { return !chrono_is_clock_subject(v_.subject); }
  int year_in_century() const {
    return static_cast<int>(civil::floor_divide(f_.year, 100).remainder);
  }
  int twelve_hour() const {
    int h = f_.hour_of_day % 12;
    return h == 0 ? 12 : h;
  }
  const char* am_pm() const { return f_.hour_of_day < 12 ? "AM" : "PM"; }
  civil::iso_week_date iso() const {
    return civil::iso_week(f_.year, f_.yday, f_.weekday);
  }

  Char* write_fraction(Char* p) const {
    p = write_char(p, '.');  // the classic locale's decimal point
    p = write_ascii(p, f_.fraction, f_.fraction_size);
    fill_units(p, f_.fraction_zeros, Char('0'));
    return p + f_.fraction_zeros;
  }
  Char* write_hours(Char* p) const {
    if (f_.hours.fits_64() && f_.hours.lo < 100)
      return write2(p, static_cast<int>(f_.hours.lo));
    return write_unsigned(p, f_.hours, 2);
  }
  // %H:%M:%S, without the sub-second digits.
  Char* write_time(Char* p) const {
    p = write_char(write_hours(p), ':');
    p = write_char(write2(p, f_.minute), ':');
    return write2(p, f_.second);
  }
  Char* write_date(Char* p) const {  // %F
    p = write_char(write_signed(p, f_.year, 4), '-');
    p = write_char(write_field(p, f_.month), '-');
    return write_field(p, f_.day);
  }
  Char* write_month_day_year(Char* p) const {  // %D
    p = write_char(write_field(p, f_.month), '/');
    p = write_char(write_field(p, f_.day), '/');
    return write2(p, year_in_century());
  }
  Char* write_day_space_padded(Char* p) const {  // %e
    if (f_.day >= 10) return write_field(p, f_.day);
    return write_char(write_char(p, ' '), static_cast<char>('0' + f_.day));
  }
  // A month or day: 2 digits, or 3 for the values above 99 that a calendar type may
  // hold.
  static Char* write_field(Char* p, int v) {
    if (ZANT_LIKELY(v < 100)) return write2(p, v);
    return write_unsigned(p, to_uint128(static_cast<uint64_t>(v)), 1);
  }
  // A weekday's number: 1 digit, or as many as a calendar type's weekday holds.
  static Char* write_weekday(Char* p, int v) {
    if (ZANT_LIKELY(v < 10)) return write_char(p, static_cast<char>('0' + v));
    return write_unsigned(p, to_uint128(static_cast<uint64_t>(v)), 1);
  }
  Char* write_name(Char* p, const char* name, bool abbreviated) const {
    return write_ascii(p, name, abbreviated ? 3 : std::strlen(name));
  }

  // The count as a field "{}" writes it (or "{:.Pf}" with a precision P, for floating
  // counts), through the library's writers; without its sign when magnitude is set.
  void put_count(buffer<Char>& out, bool magnitude) const {
    output_writer<Char> w(out);
    switch (v_.kind) {
      case chrono_count_kind::signed_integer:
        if (magnitude && v_.signed_count < 0)
          w.put_integer(static_cast<unsigned long long>(integer_magnitude(v_)), nullptr);
        else
          w.put_integer(v_.signed_count, nullptr);
        return;
      case chrono_count_kind::unsigned_integer:
        w.put_integer(v_.unsigned_count, nullptr);
        return;
      default:
        break;
    }
    long double c = v_.floating_count;
    if (magnitude && c < 0) c = -c;
    field_spec<Char> spec;
    spec.type = 'f';
    spec.precision = precision_;
    field_spec<Char>* fixed = precision_ < 0 ? nullptr : &spec;
    if (v_.kind == chrono_count_kind::float_value)
      put_float_arg(w, static_cast<float>(c), fixed);
    else if (v_.kind == chrono_count_kind::double_value)
      put_float_arg(w, static_cast<double>(c), fixed);
    else
      put_float_arg(w, c, fixed);
  }

  Char* write_unit_suffix(Char* p) const {
    if (v_.num == 1 && v_.den == 1000000) {
      // "µs": U+00B5 MICRO SIGN, as UTF-8 in narrow text and as one code unit in wide
      // text (UTF-16 and UTF-32 alike).
      if constexpr (sizeof(Char) == 1) {
        return write_ascii(p, "\xC2\xB5s", 3);
      } else {
        *p++ = static_cast<Char>(0xB5);
        return write_char(p, 's');
      }
    }
    if (const char* s = unit_suffix(v_.num, v_.den))
      return write_ascii(p, s, std::strlen(s));
    p = write_char(p, '[');
    p = write_unsigned(p, to_uint128(static_cast<uint64_t>(v_.num)), 1);
    if (v_.den != 1) {
      p = write_char(p, '/');
      p = write_unsigned(p, to_uint128(static_cast<uint64_t>(v_.den)), 1);
    }
    return write_ascii(p, "]s", 2);
  }

  // One conversion but %Q, into room for max_conversion_size code units, and with
  // fraction the sub-second digits of %S and %T too (they may be many more). The E and
  // O modifiers (modified) change nothing in the classic locale but the colon of %Ez
  // and %Oz.
  template <bool fraction>
  ZANT_CHRONO_INLINE Char* convert(Char* p, char c, bool modified) const {
    switch (c) {
      case 'a':
      case 'A':
        return write_name(p, weekday_names[f_.weekday], c == 'a');
      case 'b':
      case 'h':
      case 'B':
        return write_name(p, month_names[f_.month - 1], c != 'B');
      case 'c':  // the classic locale's "%a %b %e %H:%M:%S %Y"
        p = write_char(write_name(p, weekday_names[f_.weekday], true), ' ');
        p = write_char(write_name(p, month_names[f_.month - 1], true), ' ');
        p = write_char(write_day_space_padded(p), ' ');
        p = write_char(write_time(p), ' ');
        return write_signed(p, f_.year, 4);
      case 'C':
        return write_signed(p, civil::floor_divide(f_.year, 100).quotient, 2);
      case 'd':
        return write_field(p, f_.day);
      case 'D':
      case 'x':  // the classic locale's date is "%m/%d/%y"
        return write_month_day_year(p);
      case 'e':
        return write_day_space_padded(p);
      case 'F':
        return write_date(p);
      case 'g':
        return write2(p,
                      static_cast<int>(civil::floor_divide(iso().year, 100).remainder));
      case 'G':
        return write_signed(p, iso().year, 4);
      case 'H':
        return write_hours(p);
      case 'I':
        return write2(p, twelve_hour());
      case 'j':
        if (dated())
          return write_unsigned(p, to_uint128(static_cast<uint64_t>(f_.yday + 1)), 3);
        return write_unsigned(p, f_.days, 1);
      case 'm':
        return write_field(p, f_.month);
      case 'M':
        return write2(p, f_.minute);
      case 'n':
        return write_char(p, '\n');
      case 'p':
        return write_ascii(p, am_pm(), 2);
      case 'q':
        return write_unit_suffix(p);
      case 'r':  // the classic locale's "%I:%M:%S %p"
        p = write_char(write2(p, twelve_hour()), ':');
        p = write_char(write2(p, f_.minute), ':');
        p = write_char(write2(p, f_.second), ' ');
        return write_ascii(p, am_pm(), 2);
      case 'R':
        p = write_char(write_hours(p), ':');
        return write2(p, f_.minute);
      case 'S':
        p = write2(p, f_.second);
        return fraction && f_.fraction_length() != 0 ? write_fraction(p) : p;
      case 't':
        return write_char(p, '\t');
      case 'T':
        p = write_time(p);
        return fraction && f_.fraction_length() != 0 ? write_fraction(p) : p;
      case 'X':  // the classic locale's time is "%H:%M:%S", without sub-second digits
        return write_time(p);
      case 'u':
        return write_weekday(p, f_.weekday == 0 ? 7 : f_.weekday);
      case 'U':
        return write2(p, civil::sunday_based_week(f_.yday, f_.weekday));
      case 'V':
        return write2(p, iso().week);
      case 'w':
        return write_weekday(p, f_.weekday);
      case 'W':
        return write2(p, civil::monday_based_week(f_.yday, f_.weekday));
      case 'y':
        return write2(p, year_in_century());
      case 'Y':
        return write_signed(p, f_.year, 4);
      case 'z':  // UTC; %Ez and %Oz put a colon between hours and minutes
        return modified ? write_ascii(p, "+00:00", 6) : write_ascii(p, "+0000", 5);
      case 'Z':
        return write_ascii(p, zone_names[v_.zone], 3);
      case '%':
        return write_char(p, '%');
      default:  // %Q is written by append_steps
        ZANT_ASSERT(false, "unchecked chrono conversion");
        return p;
    }
  }

  const chrono_fields& f_;
  const chrono_value& v_;
  int precision_;  // -1 for none
};

// The default forms of the calendar types, which are what the standard's operator<<
// of each writes: its parts joined by '/', each part in its own default form, which
// says so when it is not valid ("13 is not a valid month"). Written as ASCII into
// text, which has room for the longest (about 120 characters).
class calendar_text {
 public:
  calendar_text(const chrono_value& v, const chrono_fields& f) : v_(v), f_(f) {}

  const char* data() const { return text_; }
  size_t size() const { return static_cast<size_t>(end_ - text_); }

  void write() {
    const chrono_calendar& c = v_.calendar;
    switch (v_.subject) {
      case chrono_subject::day:
        return day();
      case chrono_subject::month:
        return month();
      case chrono_subject::year:
        return year();
      case chrono_subject::weekday:
        return weekday();
      case chrono_subject::weekday_indexed:
        return weekday_indexed();
      case chrono_subject::weekday_last:
        return weekday_last();
      case chrono_subject::month_day:
        month();
        put("/");
        return day();
      case chrono_subject::month_day_last:
        month();
        return put("/last");
      case chrono_subject::month_weekday:
        month();
        put("/");
        return weekday_indexed();
      case chrono_subject::month_weekday_last:
        month();
        put("/");
        return weekday_last();
      case chrono_subject::year_month:
        year();
        put("/");
        return month();
      case chrono_subject::year_month_day:  // %F, and whether it is a valid date
        signed_number(c.year, 4);
        put("-");
        number(c.month, 2);
        put("-");
        number(c.day, 2);
        if (!f_.date_known) put(" is not a valid date");
        return;
      case chrono_subject::year_month_day_last:
        year();
        put("/");
        month();
        return put("/last");
      case chrono_subject::year_month_weekday:
        year();
        put("/");
        month();
        put("/");
        return weekday_indexed();
      case chrono_subject::year_month_weekday_last:
        year();
        put("/");
        month();
        put("/");
        return weekday_last();
      default:
        ZANT_ASSERT(false, "not a calendar subject");
        return;
    }
  }

 private:
  void put(const char* s) {
    size_t n = std::strlen(s);
    std::memcpy(end_, s, n);
    end_ += n;
  }
  // n in decimal, at least min_digits of it.
  void number(unsigned n, int min_digits) {
    char digits[12];
    int count = 0;
    do {
      digits[count++] = static_cast<char>('0' + n % 10);
      n /= 10;
    } while (n != 0);
    while (count < min_digits) digits[count++] = '0';
    while (count > 0) *end_++ = digits[--count];
  }
  void signed_number(int n, int min_digits) {
    if (n < 0) *end_++ = '-';
    number(n < 0 ? 0u - static_cast<unsigned>(n) : static_cast<unsigned>(n), min_digits);
  }
  // The standard's day, month, year and weekday forms: %d, %b, %Y and %a, or the value
  // and what it is not.
  void day() {
    number(v_.calendar.day, 2);
    if (v_.calendar.day < 1 || v_.calendar.day > 31) put(" is not a valid day");
  }
  void month() {
    unsigned m = v_.calendar.month;
    if (m >= 1 && m <= 12) {
      std::memcpy(end_, month_names[m - 1], 3);
      end_ += 3;
    } else {
      number(m, 1);
      put(" is not a valid month");
    }
  }
  void year() {
    int y = v_.calendar.year;
    signed_number(y, 4);
    if (y < -32767 || y > 32767) put(" is not a valid year");
  }
  void weekday() {
    unsigned w = v_.calendar.weekday;
    if (w <= 6) {
      std::memcpy(end_, weekday_names[w], 3);
      end_ += 3;
    } else {
      number(w, 1);
      put(" is not a valid weekday");
    }
  }
  void weekday_indexed() {  // "Mon[2]", or "Mon[7 is not a valid index]"
    weekday();
    put("[");
    number(v_.calendar.index, 1);
    put(v_.calendar.index >= 1 && v_.calendar.index <= 5 ? "]"
                                                         : " is not a valid index]");
  }
  void weekday_last() {
    weekday();
    put("[last]");
  }

  const chrono_value& v_;
  const chrono_fields& f_;
  char text_[160];
  char* end_ = text_;
};

// Pads what was written from start on to width with spec's fill: after it for left
// (the default) alignment, before it for right, split for center (the extra fill
// character on the right). The text's code units and each fill character count as
// one.
template <typename Char>
void pad_chrono_field(buffer<Char>& out, size_t start, int width,
                      const chrono_spec<Char>& spec) {
  size_t size = out.size() - start;
  size_t w = to_unsigned_checked(width);
  if (w <= size) return;
  size_t fill_count = w - size;
  size_t before = spec.align == alignment::right    ? fill_count
                  : spec.align == alignment::center ? fill_count / 2
                                                    : 0;
  if (spec.fill_size == 1) {
    Char fill = spec.fill[0];
    out.resize(start + w);
    Char* p = out.data() + start;
    if (before != 0) {
      std::memmove(p + before, p, size * sizeof(Char));
      output_writer<Char>::fill_n(p, before, fill);
    }
    output_writer<Char>::fill_n(p + before + size, fill_count - before, fill);
    return;
  }
  size_t unit = spec.fill_size;
  out.resize(start + size + fill_count * unit);
  Char* p = out.data() + start;
  if (before != 0) std::memmove(p + before * unit, p, size * sizeof(Char));
  fill_sequences(p, before, spec.fill, unit);
  fill_sequences(p + before * unit + size, fill_count - before, spec.fill, unit);
}

template <typename Char>
void put_fields_in_pieces(buffer<Char>& out, const chrono_spec<Char>& spec,
                          const chrono_value& value, const chrono_fields& fields,
                          int width, int precision);

// Writes the value whose fields are ready by spec (its conversions, or the default
// form) at the end of out, padded to width.
template <typename Char>
ZANT_CHRONO_INLINE void put_fields(buffer<Char>& out, const chrono_spec<Char>& spec,
                                   const chrono_value& value, const chrono_fields& fields,
                                   int width, int precision) {
  // Padding reads back the text from start, which a bounded buffer may have handed
  // on already.
  if (width != 0 && ZANT_UNLIKELY(out.claim_limit() != SIZE_MAX)) {
    put_fields_in_pieces(out, spec, value, fields, width, precision);
    return;
  }
  size_t start = out.size();
  chrono_writer<Char> writer(fields, value, precision);
  chrono_steps<Char> steps{spec.step_codes, spec.step_literals, spec.step_count,
                           spec.conversions, spec.conversions_end};
  size_t room = 0;
  bool counts_written = spec.counts_written;
  // A time point and a std::tm default to "%F %T", a duration to its count and unit.
  // The text ends in the '}' of a field, which write_steps may read.
  static constexpr Char default_form[] = {Char('%'), Char('F'), Char(' '),
                                          Char('%'), Char('T'), Char('}')};
  static constexpr unsigned char default_codes[] = {'F', 'T'};
  static constexpr unsigned char default_literals[] = {1, 0};
  if (steps.text != steps.end) {
    room = writer.room_for(spec);
  } else {
    switch (value.subject) {
      case chrono_subject::duration:
      case chrono_subject::float_duration:
        counts_written = true;
        break;
      case chrono_subject::sys_time:
      case chrono_subject::tm:
      case chrono_subject::local_time:
        steps = {default_codes, default_literals, 2, default_form, default_form + 5};
        room = 28 + 1 + 8 + 1 + fields.fraction_length() + 1;  // "%F %T.fraction" and 1
        break;
      case chrono_subject::hh_mm_ss:
        // "%T", after the '-' of a negative value: hours of up to 39 digits.
        steps = {default_codes + 1, default_literals + 1, 1, default_form + 3,
                 default_form + 5};
        room = 1 + 39 + 6 + 1 + fields.fraction_length() + 1;
        break;
      default: {  // the calendar types
        calendar_text text(value, fields);
        text.write();
        out.append(text.data(), text.data() + text.size());
        if (width != 0) pad_chrono_field(out, start, width, spec);
        return;
      }
    }
  }
  if (!counts_written && out.capacity() - start >= room) {
    // The output surely fits: written straight into the storage.
    Char* end = writer.write_unchecked(out.data() + start, steps);
    ZANT_ASSERT(end <= out.data() + start + room, "chrono output beyond its room");
    out.resize(static_cast<size_t>(end - out.data()));
  } else if (steps.text != steps.end) {
    writer.append_checked(out, steps);
  } else {
    writer.append_duration_default(out);
  }
  if (width != 0) pad_chrono_field(out, start, width, spec);
}

// The text of a value whose fields are ready, unpadded, as a field body: written
// anew where it goes, through the window of a bounded buffer where that is room
// already claimed, so that it is never held whole (a precision may make it long).
template <typename Char>
struct chrono_text_body {
  const chrono_spec<Char>* spec;
  const chrono_value* value;
  const chrono_fields* fields;
  int precision;
  size_t length;

  size_t size() const noexcept { return length; }
  void write(Char* p) const {
    struct to_place {
      Char* p;
      void operator()(const Char* q, size_t n) noexcept { p = copy_units(q, n, p); }
    };
    bounded_buffer<Char, to_place> window{to_place{p}};
    put_fields(window, *spec, *value, *fields, 0, precision);
    window.finish();
  }
  void append_to(buffer<Char>& out) const {
    put_fields(out, *spec, *value, *fields, 0, precision);
  }
};

// put_fields into a bounded buffer: the text is counted first, then placed in its
// padded field as a text is, the fill in pieces.
template <typename Char>
ZANT_NOINLINE void put_fields_in_pieces(buffer<Char>& out, const chrono_spec<Char>& spec,
                                        const chrono_value& value,
                                        const chrono_fields& fields, int width,
                                        int precision) {
  bounded_buffer<Char, count_sink<Char>> counter{count_sink<Char>()};
  put_fields(counter, spec, value, fields, 0, precision);
  chrono_text_body<Char> text{&spec, &value, &fields, precision, counter.finish()};
  field_spec<Char> field;
  field.width = width;
  field.set_fill(spec.fill, spec.fill_size);
  field.align = spec.align;
  output_writer<Char>(out).emit_field(field, text, alignment::none);
}

// A floating duration taken apart: its sub-second digits may be many (a precision),
// so this path has storage of its own for them.
template <typename Char>
void put_floating_duration(buffer<Char>& out, const chrono_spec<Char>& spec,
                           const chrono_value& value, chrono_fields& fields, int width,
                           int precision) {
  basic_memory_buffer<char, 32> fraction;
  split_floating_duration(value, precision, fields, fraction);
  put_fields(out, spec, value, fields, width, precision);
}

// The nested width or precision field of spec whose code (see chrono_spec::width_arg)
// is not -1.
template <typename Char>
count_ref<Char> chrono_count_ref(const chrono_spec<Char>& spec, int code) {
  count_ref<Char> ref;
  if (code >= 0) {
    ref.source = count_source::index;
    ref.index = code;
    return ref;
  }
  const Char* name = spec.conversions - (-2 - static_cast<ptrdiff_t>(code));
  const Char* end = name;
  while (*end != Char('}')) ++end;  // a checked name
  ref.source = count_source::name;
  ref.name = basic_string_view<Char>(name, static_cast<size_t>(end - name));
  return ref;
}

template <typename Char>
void put_chrono(buffer_context<Char>& ctx, const chrono_spec<Char>& spec,
                const chrono_value& value) {
  int width = spec.width;
  if (spec.width_arg != -1)
    width = width_from_arg(count_arg(ctx, chrono_count_ref(spec, spec.width_arg)));
  int precision = spec.precision;
  if (spec.precision_arg != -1)
    precision =
        precision_from_arg(count_arg(ctx, chrono_count_ref(spec, spec.precision_arg)));
  // The float writer's limit, tested here so that nothing of the field is written
  // when it fails.
  if (precision > max_float_precision) format_fault::number_is_too_big();

  chrono_fields fields;
  char digits[18];  // the sub-second digits of a period
  switch (value.subject) {
    case chrono_subject::duration:
    case chrono_subject::float_duration:
      fields.negative = is_negative(value);
      if (spec.splits_value) {
        if (!is_integral(value)) {
          put_floating_duration(ctx.out().container(), spec, value, fields, width,
                                precision);
          return;
        }
        split_integer_duration(value, fields, digits);
      }
      break;
    case chrono_subject::hh_mm_ss:
      fields.negative = is_negative(value);
      if (!is_integral(value)) {
        put_floating_duration(ctx.out().container(), spec, value, fields, width,
                              precision);
        return;
      }
      split_integer_duration(value, fields, digits);
      break;
    case chrono_subject::sys_time:
    case chrono_subject::local_time:
      split_time_point(value, fields, digits);
      // The second before a leap second, which is shown instead.
      if (value.leap_second) fields.second = 60;
      break;
    case chrono_subject::tm:
      fields_from_tm(*value.tm, fields);
      break;
    default:  // the calendar types
      fields_from_calendar(value, fields);
      if (spec.conversions != spec.conversions_end)
        check_calendar_conversions(fields, spec.conversions, spec.conversions_end);
      break;
  }
  put_fields(ctx.out().container(), spec, value, fields, width, precision);
}

}  // namespace

void format_chrono(buffer_context<char>& ctx, const chrono_spec<char>& spec,
                   const chrono_value& value) {
  put_chrono(ctx, spec, value);
}
void format_chrono(buffer_context<wchar_t>& ctx, const chrono_spec<wchar_t>& spec,
                   const chrono_value& value) {
  put_chrono(ctx, spec, value);
}

}  // namespace internal
}  // namespace v6
}  // namespace zant
