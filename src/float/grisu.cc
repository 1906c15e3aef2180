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
#if (defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__) || \
    defined(_WIN32)
  // Eight digits at a time while there are eight: a long run of nines is the near
  // miss of a short decimal, common in fixed output. In the word loaded from
  // out[i - 7..i], out[i] is the top byte, so the nines that end the word are its
  // top bytes equal to those of nines, the leading zero bytes of their difference.
  constexpr uint64_t nines = 0x3939393939393939, zeros = 0x3030303030303030;
  while (i >= 7) {
    uint64_t word;
    std::memcpy(&word, out + i - 7, 8);
    uint64_t difference = word ^ nines;
    if (difference == 0) {
      std::memcpy(out + i - 7, &zeros, 8);
      i -= 8;
      continue;
    }
    int run = (64 - bit_length(difference)) / 8;  // 0..7
    if (run != 0) {
      uint64_t top = ~uint64_t(0) << (64 - 8 * run);
      word = (word & ~top) | (zeros & top);
      std::memcpy(out + i - 7, &word, 8);
      i -= run;
    }
    ++out[i];
    return;
  }
#endif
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

// Writes value, which is below 10^n (n <= 9), as exactly n decimal digits at out, leading
// zeros included: two at a time from the end, through the digit-pair table.
inline void write_padded_digits(char* out, uint32_t value, int n) {
  char* p = out + n;
  for (; n >= 2; n -= 2) {
    p -= 2;
    std::memcpy(p, &format_data::digit_pairs[(value % 100) * 2], 2);
    value /= 100;
  }
  if (n != 0) *--p = static_cast<char>('0' + value);
}

// The fraction of a scaled value times a power of ten, split at the binary point.
struct fraction_product {
  uint32_t digits;  // the integral part: the next decimal digits of the fraction
  uint64_t rest;    // what stays below the point
};

// Needs fractional < 2^shift, shift in [32, 60] and power < 2^32. Returns
// fractional * power split at bit shift, exactly, on 64-bit products: the fraction's
// halves are multiplied apart and the product's low 32 bits are never added into.
inline fraction_product multiply_fraction(uint64_t fractional, uint32_t power,
                                          int shift) {
  constexpr uint64_t mask32 = 0xffffffff;
  uint64_t low = (fractional & mask32) * power;
  // (fractional >> 32) < 2^28, so top < 2^60 + 2^32: fractional * power is
  // top * 2^32 + the low 32 bits of low.
  uint64_t top = (fractional >> 32) * power + (low >> 32);
  int s = shift - 32;
  // The integral part is below power, so it fits in 32 bits.
  return {static_cast<uint32_t>(top >> s),
          ((top & ((uint64_t(1) << s) - 1)) << 32) | (low & mask32)};
}

// Fractional digits are produced in blocks of at most this many.
constexpr int fraction_block_digits = 9;

// Needs fractional < 2^shift, shift in [32, 60] and n in [1, fraction_block_digits].
// Writes the next n decimal digits of the fraction fractional / 2^shift at out and
// leaves in fractional what they leave below them, in the same units. While a
// hundred times the fraction fits in 64 bits the digits come two at a time, each
// pair the integral part of a multiplication by 100 (an index into the digit-pair
// table); wider fractions take the block at once through multiply_fraction.
inline void write_fraction_digits(char* out, uint64_t& fractional, int n, int shift) {
  uint64_t mask = (uint64_t(1) << shift) - 1;
  if (shift <= 57) {
    for (; n >= 2; n -= 2, out += 2) {
      fractional *= 100;
      std::memcpy(out, &format_data::digit_pairs[(fractional >> shift) * 2], 2);
      fractional &= mask;
    }
    if (n != 0) {
      fractional *= 10;
      *out = static_cast<char>('0' + (fractional >> shift));
      fractional &= mask;
    }
    return;
  }
  fraction_product product = multiply_fraction(
      fractional, static_cast<uint32_t>(format_data::powers_of_ten_u64[n]), shift);
  write_padded_digits(out, product.digits, n);
  fractional = product.rest;
}

// The final correction of a shortest digit string generated from the upper bound of
// the rounding interval: walks the last digit down towards the value while that
// brings it closer. remainder is what the digits leave below the upper bound,
// ten_kappa the weight of the last digit, delta the width of the unsafe interval,
// diff the distance from the value to the upper bound (in the units before the
// fractional digits), unit the scale of those units now. finished when the result
// is provably the closest shortest candidate, failed when it cannot be decided.
// Inlined into the one place of the shortest path that ends in it.
ZANT_ALWAYS_INLINE digit_status round_weed(char& last_digit, uint64_t remainder,
                                           uint64_t ten_kappa, uint64_t delta,
                                           uint64_t diff, uint64_t unit) {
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

// The shortest digits of the scaled upper bound fp_value (exponent in [-60, -32]):
// the digits up to the first position where what they leave below them falls
// inside delta, the width of the unsafe interval, then moved towards the value by
// round_weed. What the digits leave below their last position only shrinks as
// positions are added, so the stop need not be tested at every digit: within the
// integral part it is found from the trailing digits up and the digits before it
// are written in one run, and past it the digits come two at a time with one test
// a pair. Returns the verdict of round_weed with count digits in out and exp the
// decimal exponent, relative to the scaled value, of the last one.
digit_status shortest_digits(diy_fp fp_value, uint64_t delta, uint64_t high_distance,
                             char* out, int& digit_count, int& exp) {
  // Kept in locals, which the stores of digits cannot alias, until the end.
  int count = 0, last_exp = 0;
  int shift = -fp_value.e;
  uint64_t one = uint64_t(1) << shift;
  uint64_t integral64 = fp_value.f >> shift;
  ZANT_ASSERT(integral64 != 0, "scaled value has no integral digit");
  ZANT_ASSERT((integral64 >> 32) == 0, "scaled value's integral part exceeds 32 bits");
  uint32_t integral = static_cast<uint32_t>(integral64);
  uint64_t fractional = fp_value.f & (one - 1);
  int integral_count = decimal_digit_count(integral);
  // What round_weed takes for the last digit: what the digits leave below the upper
  // bound, the last digit's weight, delta in the units of the two, and the scale
  // of those units.
  uint64_t rest, ten_kappa, error, unit;
  if (fractional < delta) {
    // The stop is integral: the most integral digits p left off (at least one digit
    // kept) such that ((integral mod 10^p) << shift) + fractional < delta, that is
    // integral mod 10^p <= limit.
    uint64_t limit = (delta - fractional - 1) >> shift;
    int p = 0;
    uint32_t head = integral;
    uint64_t below = 0, power = 1;  // integral mod 10^p, and 10^p
    if (limit == 0) {
      // Only zeros may be left off (always so for a double, whose delta is far
      // below one): the trailing zeros, found 8, 4, 2 and 1 at a time. The
      // leading digit is not zero, so at least one digit stays.
      if (head % 100000000 == 0) head /= 100000000, p += 8;
      if (head % 10000 == 0) head /= 10000, p += 4;
      if (head % 100 == 0) head /= 100, p += 2;
      if (head % 10 == 0) head /= 10, p += 1;
      power = format_data::powers_of_ten_u64[p];
    }
    while (limit != 0 && p + 1 < integral_count) {
      uint64_t next = below + (head % 10) * power;
      if (next > limit) break;
      below = next;
      head /= 10;
      power *= 10;
      ++p;
    }
    count = integral_count - p;
    write_integral_digits(out, head, count);
    last_exp = p;
    rest = (below << shift) + fractional;
    ten_kappa = power << shift;
    error = delta;
    unit = 1;
  } else {
    write_integral_digits(out, integral, integral_count);
    count = integral_count;
    // delta <= fractional < one. Each fractional digit multiplies what is left and
    // delta by ten; the stop is certain once delta reaches one, so before it delta
    // stays below one.
    uint64_t mask = one - 1;
    int done = 0;  // fractional digits written
    error = delta;
    rest = fractional;
    if (shift <= 57) {
      // A hundred times what is left fits: two digits a step, an index into the
      // digit-pair table, and one test for the pair. When what the pair leaves falls
      // inside delta the stop is at its second digit, or at its first if what that
      // one leaves (the second digit in units of one plus what it leaves, over
      // ten) falls inside delta already.
      for (;;) {
        rest *= 100;
        error *= 100;
        uint64_t pair = rest >> shift;
        std::memcpy(out + count, &format_data::digit_pairs[pair * 2], 2);
        rest &= mask;
        count += 2;
        done += 2;
        if (rest >= error) continue;
        uint64_t up_rest = (((pair % 10) << shift) + rest) / 10;
        if (up_rest < error / 10) {
          rest = up_rest;
          error /= 10;
          --count;
          --done;
        }
        break;
      }
    } else {
      do {
        // rest < one <= 2^60 and error < one here, so ten times either fits.
        rest *= 10;
        error *= 10;
        out[count++] = static_cast<char>('0' + (rest >> shift));
        rest &= mask;
        ++done;
      } while (rest >= error);
    }
    last_exp = -done;
    ten_kappa = one;
    unit = format_data::powers_of_ten_u64[done];
  }
  digit_count = count;
  exp = last_exp;
  return round_weed(out[count - 1], rest, ten_kappa, error, high_distance, unit);
}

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

  // The rounding of the last digit on what the digits leave below it.
  digit_status round_last(uint64_t divisor, uint64_t remainder, uint64_t error) {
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

  // An integral digit (the fractional ones come in blocks, see generate_digits).
  digit_status after_digit(char digit, uint64_t divisor, uint64_t remainder,
                           uint64_t error, int&, bool) {
    ZANT_ASSERT(remainder < divisor, "precision digit's remainder reached its divisor");
    out[count++] = static_cast<char>('0' + digit);
    if (count < precision) return digit_status::keep_going;
    ZANT_ASSERT(error == 1 && divisor > 2,
                "integral digit rounded with an error not 1 or a divisor not above 2");
    return round_last(divisor, remainder, error);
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
  // The fractional digits, in blocks. error is still 1, and ten times larger per
  // digit; the verdict needs twice it below one, so twice 10^wanted, after the last
  // digit, settles the check of every digit before it.
  ZANT_ASSERT(error == 1, "precision digits' error grew in the integral part");
  int wanted = handler.precision - handler.count;
  ZANT_ASSERT(wanted >= 1, "precision digits ended before the fraction");
  if (wanted >= 19 || format_data::powers_of_ten_u64[wanted] >= one / 2)
    return digit_status::failed;
  error = format_data::powers_of_ten_u64[wanted];
  exp = -wanted;
  while (wanted > 0) {
    int n = wanted < fraction_block_digits ? wanted : fraction_block_digits;
    write_fraction_digits(handler.out + handler.count, fractional, n, shift);
    handler.count += n;
    wanted -= n;
  }
  return handler.round_last(one, fractional, error);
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

bool grisu_shortest(double value, bool single_precision, char* out, int& count,
                    int& exp10, int& first_exp10) {
  diy_fp v = left_justify(diy_fp_from_double(value));
  int k = 0;
  diy_fp c = cached_power_of_ten(grisu_min_exp - (v.e + 64), k);
  diy_fp sv, lo, hi;
#if ZANT_HAS_INT128
  uint64_t bits = bits_of(value);
  int biased_exponent = static_cast<int>(bits >> double_significand_bits);  // value > 0
  if (!single_precision && biased_exponent != 0) {
    // A normal double's boundaries lie 2^10 units of v above it and 2^10 (2^9 for
    // a power of two above the smallest normal) below it (see
    // boundaries_of_double), so their exact products with c are that of v plus or
    // minus c shifted: one multiplication instead of three, and the same three
    // roundings. (A subnormal's left justification moves its boundaries further.)
    bool closer = (bits & double_fraction_mask) == 0 && biased_exponent > 1;
    uint128_t product = static_cast<uint128_t>(v.f) * c.f;
    uint128_t above = static_cast<uint128_t>(c.f) << 10;
    uint128_t below = closer ? above >> 1 : above;
    auto rounded = [&](uint128_t p) {
      return diy_fp{
          static_cast<uint64_t>(p >> 64) + ((static_cast<uint64_t>(p) >> 63) & 1),
          v.e + c.e + 64};
    };
    sv = rounded(product);
    lo = rounded(product - below);
    hi = rounded(product + above);
  } else
#endif
  {
    boundary_pair b =
        single_precision ? boundaries_of_binary32(value) : boundaries_of_double(value);
    sv = multiply_rounded(v, c);
    lo = multiply_rounded({b.lower, v.e}, c);
    hi = multiply_rounded({b.upper, v.e}, c);
  }
  ZANT_ASSERT(grisu_min_exp <= hi.e && hi.e <= grisu_max_exp,
              "scaled upper bound's exponent outside [grisu_min_exp, grisu_max_exp]");
  // Widened by one unit on each side for the rounding of the products. hi.f + 1
  // cannot wrap: both factors are below 2^64 - 2^10, so their product's top half
  // is below 2^64 - 2^11.
  diy_fp fp_value = {hi.f + 1, hi.e};
  uint64_t delta = fp_value.f - lo.f + 1;
  int exp = 0;
  digit_status status =
      shortest_digits(fp_value, delta, fp_value.f - sv.f, out, count, exp);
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
