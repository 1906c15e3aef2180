// The Grisu digit generator: shortest and precision digits from 64-bit integer
// arithmetic, and float_to_digits, which routes what it cannot decide to the exact
// big-number fallback (shortest) or to the C runtime's printf (precision).
#include "src/float/grisu.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "src/float/cached_powers.h"
#include "src/float/diy_fp.h"
#include "src/float/exact_shortest.h"
#include "src/float/long_double_bits.h"
#include "src/float/printf_fallback.h"
#include "src/format_data.h"

namespace zant {
inline namespace v6 {
namespace internal {
namespace {

// Adds one unit of the last digit to out[0..count), carrying; "999" becomes
// "1000" (count grows by one, the exponent of the last digit stays).
inline void increment_digits(char* out, int& count) {
  // The trailing nines become zeros and the digit before them goes up by one: one
  // pass over the run, which fixed outputs such as 1.2339999999|9 carry through.
  int i = count - 1;
  while (i >= 0 && out[i] == '9') out[i--] = '0';
  if (i >= 0) {
    ++out[i];
  } else {
    out[0] = '1';
    out[count++] = '0';
  }
}

// Writes the n decimal digits of value, which has exactly n, at out: two at a time
// from the end, through the digit-pair table.
inline void write_integral_digits(char* out, uint32_t value, int n) {
  char* p = out + n;
  while (value >= 100) {
    p -= 2;
    std::memcpy(p, &format_data::digit_pairs[(value % 100) * 2], 2);
    value /= 100;
  }
  if (value >= 10) {
    p -= 2;
    std::memcpy(p, &format_data::digit_pairs[value * 2], 2);
  } else {
    *--p = static_cast<char>('0' + value);
  }
}

// Shortest digits: generation stops at the first digit whose cut lies inside the
// unsafe interval, and round_weed moves that digit towards the value.
struct shortest_digit_handler {
  // Each integral digit may be the last (see generate_digits).
  static constexpr bool takes_integral_run = false;

  char* out;
  int count;
  uint64_t high_distance;  // scaled upper bound minus scaled value

  digit_status before_digits(uint64_t, uint64_t, uint64_t, int&) {
    return digit_status::keep_going;
  }

  digit_status after_digit(char digit, uint64_t divisor, uint64_t remainder,
                           uint64_t error, int& exp, bool integral) {
    out[count++] = static_cast<char>('0' + digit);
    if (remainder >= error) return digit_status::keep_going;
    // exp is -1, -2, ... in the fractional phase and never below -19 there: the
    // error, ten times larger per digit, exceeds the remainder (< 2^60) by then.
    uint64_t unit = integral ? 1 : format_data::powers_of_ten_u64[-exp];
    return round_weed(out[count - 1], remainder, divisor, error, high_distance, unit);
  }
};

// A given number of digits: significant digits, or in fixed style digits after the
// point (turned into a total count once the integral digits are known).
struct precision_digit_handler {
  // The digits before the precision's last one need no decision, so the integral
  // ones among them are written in one run (see generate_digits).
  static constexpr bool takes_integral_run = true;

  char* out;
  int count;
  int precision;
  int decimal_exponent;  // minus the decimal exponent of the cached power
  bool fixed;

  digit_status before_digits(uint64_t divisor, uint64_t remainder, uint64_t error,
                             int& exp) {
    if (!fixed) return digit_status::keep_going;
    precision += exp + decimal_exponent;
    if (precision > 0) return digit_status::keep_going;
    // Below half a unit of the last requested decimal: no digit at all.
    if (precision < 0) return digit_status::finished;
    // Rounds either to one unit just above the leading digit or to zero.
    round_verdict verdict = decide_rounding(divisor, remainder, error);
    if (verdict == round_verdict::undecided) return digit_status::failed;
    out[count++] = verdict == round_verdict::round_up ? '1' : '0';
    return digit_status::finished;
  }

  digit_status after_digit(char digit, uint64_t divisor, uint64_t remainder,
                           uint64_t error, int&, bool integral) {
    ZANT_ASSERT(remainder < divisor, "precision digit's remainder reached its divisor");
    out[count++] = static_cast<char>('0' + digit);
    // Checked after every fractional digit: the error is then ten times one below
    // half the divisor (at most 2^59), so neither it nor its double overflows, and
    // twice the error reaching the divisor is the error reaching half of it.
    if (!integral && 2 * error >= divisor) return digit_status::failed;
    if (count < precision) return digit_status::keep_going;
    if (integral)
      ZANT_ASSERT(error == 1 && divisor > 2,
                  "integral digit rounded with an error not 1 or a divisor not above 2");
    switch (decide_rounding(divisor, remainder, error)) {
      case round_verdict::round_down:
        return digit_status::finished;
      case round_verdict::undecided:
        return digit_status::failed;
      case round_verdict::round_up:
        break;
    }
    increment_digits(out, count);
    return digit_status::finished;
  }
};

// Needs a scaled value whose exponent lies in [-60, -32] (so its integral part is
// non-zero and has at most 32 bits) and a handler. Generates its digits, most
// significant first, until the handler says finished or failed; exp is then the
// decimal exponent, relative to the scaled value, of the last digit produced.
template <typename Handler>
digit_status generate_digits(diy_fp fp_value, uint64_t error, int& exp,
                             Handler& handler) {
  int shift = -fp_value.e;
  uint64_t one = uint64_t(1) << shift;
  uint64_t integral64 = fp_value.f >> shift;
  ZANT_ASSERT(integral64 != 0, "scaled value has no integral digit");
  ZANT_ASSERT((integral64 >> 32) == 0, "scaled value's integral part exceeds 32 bits");
  uint32_t integral = static_cast<uint32_t>(integral64);
  uint64_t fractional = fp_value.f & (one - 1);
  exp = decimal_digit_count(integral);
  // 10^(exp-1) <= integral < 2^(64 - shift), so none of the shifted powers below
  // overflows.
  digit_status status = handler.before_digits(
      format_data::powers_of_ten_u64[exp - 1] << shift, fp_value.f / 10, 10 * error, exp);
  if (status != digit_status::keep_going) return status;
  uint32_t integral_digit;
  uint64_t remainder;
  if constexpr (Handler::takes_integral_run) {
    // The handler decides nothing before its precision's last digit, so the
    // integral digits up to that one are written in one run, and the last one, if
    // it is integral, goes to after_digit as the step of its position would hand it
    // over: the same digits and verdicts as the steps below, without a call and two
    // tests per digit.
    int wanted = handler.precision - handler.count;
    if (wanted > exp) {
      write_integral_digits(handler.out + handler.count, integral, exp);
      handler.count += exp;
      exp = 0;
    } else if (wanted >= 2) {
      int below = exp - wanted;  // integral digits after the last one wanted
      uint32_t power = static_cast<uint32_t>(format_data::powers_of_ten_u64[below]);
      uint32_t head = integral / power;
      write_integral_digits(handler.out + handler.count, head, wanted);
      handler.count += wanted - 1;
      exp = below;
      remainder = (static_cast<uint64_t>(integral % power) << shift) + fractional;
      status = handler.after_digit(static_cast<char>(head % 10),
                                   static_cast<uint64_t>(power) << shift, remainder,
                                   error, exp, true);
      ZANT_ASSERT(status != digit_status::keep_going,
                  "precision digits went on past their last one");
      return status;
    }
  }
  // One jump into a run of integral digit steps, each dividing by the constant of
  // its position; exp counts down from the digit count to zero through the run (and
  // is zero already when the run above has written every integral digit).
  // clang-format off
#define ZANT_INTEGRAL_DIGIT(n, p)                                              \
  case n:                                                                      \
    integral_digit = integral / p;                                             \
    integral %= p;                                                             \
    exp = n - 1;                                                               \
    remainder = (static_cast<uint64_t>(integral) << shift) + fractional;       \
    status = handler.after_digit(static_cast<char>(integral_digit),            \
                                 static_cast<uint64_t>(p) << shift, remainder, \
                                 error, exp, true);                            \
    if (status != digit_status::keep_going) return status
  switch (exp) {
    ZANT_INTEGRAL_DIGIT(10, 1000000000u); [[fallthrough]];
    ZANT_INTEGRAL_DIGIT(9, 100000000u); [[fallthrough]];
    ZANT_INTEGRAL_DIGIT(8, 10000000u); [[fallthrough]];
    ZANT_INTEGRAL_DIGIT(7, 1000000u); [[fallthrough]];
    ZANT_INTEGRAL_DIGIT(6, 100000u); [[fallthrough]];
    ZANT_INTEGRAL_DIGIT(5, 10000u); [[fallthrough]];
    ZANT_INTEGRAL_DIGIT(4, 1000u); [[fallthrough]];
    ZANT_INTEGRAL_DIGIT(3, 100u); [[fallthrough]];
    ZANT_INTEGRAL_DIGIT(2, 10u); [[fallthrough]];
    ZANT_INTEGRAL_DIGIT(1, 1u);
    break;
    case 0:
      break;
    default:
      ZANT_ASSERT(false, "integral digit count outside 1..10");
  }
#undef ZANT_INTEGRAL_DIGIT
  // clang-format on
  for (;;) {
    // fractional < one <= 2^60 and error < one here, so ten times either fits.
    fractional *= 10;
    error *= 10;
    char digit = static_cast<char>(fractional >> shift);
    fractional &= one - 1;
    --exp;
    status = handler.after_digit(digit, one, fractional, error, exp, false);
    if (status != digit_status::keep_going) return status;
  }
}

// Decimal text of digits * 10^exp10, for strtold.
int digits_to_text(const char* digits, int count, int exp10, char* text, size_t size) {
  return std::snprintf(text, size, "%.*se%d", count, digits, exp10);
}

// Whether the correctly rounded text of value with count significant digits (from
// the C runtime) reads back to value; if so, leaves its digits in buf and their
// exponent in exp10.
bool long_double_reads_back(long double value, int count, float_spec spec,
                            buffer<char>& buf, int& exp10) {
  buf.clear();
  exp10 = printf_float_digits(value, count, spec, buf);
  char text[std::numeric_limits<long double>::max_digits10 + 16];
  digits_to_text(buf.data(), static_cast<int>(buf.size()), exp10, text, sizeof text);
  return std::strtold(text, nullptr) == value;
}

// The shortest digits of a long double wider than double: the fewest significant
// digits whose correctly rounded text reads back to the value. Where the value's
// neighbours lie at the same distance on both sides, reading back is monotonic in
// the digit count: a text of one digit more is at least as close to the value (the
// shorter one with a zero appended is among its candidates), so it stays inside a
// rounding interval that is symmetric about the value. A binary search finds the
// count there. A significand that is a power of two has its lower neighbour at half
// the distance of the upper one, and there a text above the value can read back
// while the closer one of a digit more, below it, does not (2^-412 reads back with
// 18 digits, not with 19); every count below the one found is tried there.
int long_double_shortest(long double value, float_spec spec, buffer<char>& buf) {
  spec.style = float_style::exponent;
  constexpr int max_digits = std::numeric_limits<long double>::max_digits10;
  char best[max_digits + 1];
  int best_count = 0, best_exp = 0;
  auto keep = [&](int exp10) {
    best_count = static_cast<int>(buf.size());
    best_exp = exp10;
    std::memcpy(best, buf.data(), buf.size());
  };
  int exp10 = 0;
  int lo = 1, hi = max_digits;
  while (lo <= hi) {
    int mid = lo + (hi - lo) / 2;
    if (long_double_reads_back(value, mid, spec, buf, exp10)) {
      keep(exp10);
      hi = mid - 1;
    } else {
      lo = mid + 1;
    }
  }
  // max_digits10 digits always read back.
  ZANT_ASSERT(best_count > 0, "no digit string reads back to the value");
  int binary_exponent = 0;
  if (std::frexp(value, &binary_exponent) == 0.5L) {
    // best_count may have lost trailing zeros: lo is the count that was asked for.
    for (int count = 1; count < lo; ++count) {
      if (long_double_reads_back(value, count, spec, buf, exp10)) {
        keep(exp10);
        break;
      }
    }
  }
  buf.clear();
  buf.append(best, best + best_count);
  return best_exp;
}

}  // namespace

round_verdict decide_rounding(uint64_t divisor, uint64_t remainder, uint64_t error) {
  ZANT_ASSERT(remainder < divisor, "rounding remainder not below the divisor");
  ZANT_ASSERT(error < divisor, "rounding error not below the divisor");
  ZANT_ASSERT(error < divisor - error, "rounding error not below half the divisor");
  // Written so that nothing overflows, whatever the divisor.
  if (remainder <= divisor - remainder && (divisor - remainder) - remainder >= 2 * error)
    return round_verdict::round_down;
  if (remainder >= error) {
    uint64_t low = remainder - error, rest = divisor - remainder;
    if (low >= rest && low - rest >= error) return round_verdict::round_up;
  }
  return round_verdict::undecided;
}

digit_status round_weed(char& last_digit, uint64_t remainder, uint64_t ten_kappa,
                        uint64_t delta, uint64_t diff, uint64_t unit) {
  // The value lies within diff -+ 1 (times unit) below the upper bound: small and
  // big are the nearest and farthest places it can be.
  uint64_t small = (diff - 1) * unit;
  uint64_t big = (diff + 1) * unit;
  // remainder < delta on entry and delta - remainder >= ten_kappa is tested before
  // each remainder + ten_kappa, so no sum below overflows.
  while (remainder < small && delta - remainder >= ten_kappa &&
         (remainder + ten_kappa < small ||
          small - remainder >= remainder + ten_kappa - small)) {
    --last_digit;
    remainder += ten_kappa;
  }
  if (remainder < big && delta - remainder >= ten_kappa &&
      (remainder + ten_kappa < big || big - remainder > remainder + ten_kappa - big))
    return digit_status::failed;
  if (2 * unit <= remainder && remainder <= delta && delta - remainder >= 4 * unit)
    return digit_status::finished;
  return digit_status::failed;
}

bool grisu_shortest(double value, bool single_precision, char* out, int& count,
                    int& exp10, int& first_exp10) {
  diy_fp v = left_justify(diy_fp_from_double(value));
  boundary_pair b =
      single_precision ? boundaries_of_binary32(value) : boundaries_of_double(value);
  int k = 0;
  diy_fp c = cached_power_of_ten(grisu_min_exp - (v.e + 64), k);
  diy_fp sv = multiply_rounded(v, c);
  diy_fp lo = multiply_rounded({b.lower, v.e}, c);
  diy_fp hi = multiply_rounded({b.upper, v.e}, c);
  ZANT_ASSERT(grisu_min_exp <= hi.e && hi.e <= grisu_max_exp,
              "scaled upper bound's exponent outside [grisu_min_exp, grisu_max_exp]");
  // Widened by one unit on each side for the rounding of the products. hi.f + 1
  // cannot wrap: both factors are below 2^64 - 2^10, so their product's top half
  // is below 2^64 - 2^11.
  diy_fp fp_value = {hi.f + 1, hi.e};
  uint64_t delta = fp_value.f - lo.f + 1;
  shortest_digit_handler handler{out, 0, fp_value.f - sv.f};
  int exp = 0;
  digit_status status = generate_digits(fp_value, delta, exp, handler);
  count = handler.count;
  if (status == digit_status::failed) {
    first_exp10 = exp + count - 1 - k;
    return false;
  }
  exp10 = exp - k;
  return true;
}

bool grisu_precision(double value, int precision, bool fixed, char* out, int& count,
                     int& exp10) {
  diy_fp v = left_justify(diy_fp_from_double(value));
  int k = 0;
  diy_fp c = cached_power_of_ten(grisu_min_exp - (v.e + 64), k);
  diy_fp s = multiply_rounded(v, c);
  precision_digit_handler handler{out, 0, precision, -k, fixed};
  int exp = 0;
  digit_status status = generate_digits(s, 1, exp, handler);
  count = handler.count;
  if (status == digit_status::failed) return false;
  exp10 = exp - k;
  return true;
}

int float_to_digits(double value, int precision, float_spec spec, buffer<char>& buf) {
  ZANT_ASSERT(value >= 0, "value is negative");
  bool fixed = spec.style == float_style::fixed;
  if (value == 0) {
    if (precision > 0 && fixed) {
      buf.resize(to_unsigned_checked(precision));
      std::memset(buf.data(), '0', buf.size());
      return -precision;
    }
    buf.push_back('0');
    return 0;
  }
  if (!spec.use_fast_path) return printf_float_digits(value, precision, spec, buf);
  if (precision > 17) return printf_float_digits(value, precision, spec, buf);
  if (buf.capacity() < static_cast<size_t>(grisu_max_digits))
    buf.enlarge(grisu_max_digits);
  int count = 0, exp10 = 0;
  if (precision < 0) {
    int first_exp10 = 0;
    if (grisu_shortest(value, spec.single_precision, buf.data(), count, exp10,
                       first_exp10)) {
      buf.resize(static_cast<size_t>(count));
      return exp10;
    }
    exact_shortest_digits(value, spec.single_precision, buf, first_exp10);
    return first_exp10;
  }
  if (!grisu_precision(value, precision, fixed, buf.data(), count, exp10))
    return printf_float_digits(value, precision, spec, buf);
  if (!fixed) {
    while (count > 0 && buf[static_cast<size_t>(count - 1)] == '0') {
      --count;
      ++exp10;
    }
  }
  buf.resize(static_cast<size_t>(count));
  return exp10;
}

int float_to_digits(long double value, int precision, float_spec spec,
                    buffer<char>& buf) {
  if (std::numeric_limits<long double>::digits == std::numeric_limits<double>::digits)
    return float_to_digits(static_cast<double>(value), precision, spec, buf);
  // A wider long double: the decompositions above are those of a 64-bit double, so
  // everything goes through the C runtime, which formats any width exactly, once the
  // encoding is one that every C runtime reads alike.
  value = canonical_long_double(value);
  ZANT_ASSERT(value >= 0, "value is negative");
  if (value == 0) return float_to_digits(0.0, precision, spec, buf);
  if (precision < 0 && spec.use_fast_path) return long_double_shortest(value, spec, buf);
  return printf_float_digits(value, precision, spec, buf);
}

}  // namespace internal
}  // namespace v6
}  // namespace zant
