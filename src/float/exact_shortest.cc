// The exact shortest-digits algorithm: the scaled-fraction method of Steele and
// White, seeded with the decimal exponent that the fast path found.
#include "src/float/exact_shortest.h"

#include <cstring>

#include "src/float/bignum.h"
#include "src/float/diy_fp.h"

namespace zant {
inline namespace v6 {
namespace internal {

void exact_shortest_digits(double value, bool single_precision, buffer<char>& buf,
                           int& exp10) {
  // value = f * 2^e; the neighbours' midpoints lie half an ulp away, a quarter on
  // the lower side of a power of two (above the smallest normal).
  uint64_t f;
  int e;
  bool closer, even;
  if (single_precision) {
    float single = static_cast<float>(value);
    uint32_t bits;
    std::memcpy(&bits, &single, sizeof bits);
    uint32_t m = bits & 0x7fffff;
    int be = static_cast<int>((bits >> 23) & 0xff);
    f = be != 0 ? m + (uint32_t(1) << 23) : m;
    e = (be != 0 ? be : 1) - 150;  // 150 = 127 + 23
    closer = m == 0 && be > 1;
    even = (m & 1) == 0;
  } else {
    uint64_t bits = bits_of(value);
    uint64_t m = bits & double_fraction_mask;
    int be = static_cast<int>((bits >> double_significand_bits) & 0x7ff);
    f = be != 0 ? m + double_hidden_bit : m;
    e = (be != 0 ? be : 1) - double_exponent_bias;
    closer = m == 0 && be > 1;
    even = (m & 1) == 0;
  }
  int s = closer ? 2 : 1;

  // numerator / denominator = value / 10^exp10; lower / denominator and
  // upper / denominator are the distances to the midpoints, scaled the same way.
  bignum numerator, denominator, lower, upper_storage;
  bignum* upper = closer ? &upper_storage : &lower;
  if (e >= 0) {
    ZANT_ASSERT(exp10 >= 0, "negative decimal exponent for a value of 1 or more");
    numerator.assign(f);
    numerator.shift_left(s + e);
    denominator.set_pow10(exp10);
    denominator.shift_left(s);
    lower.assign(1);
    lower.shift_left(e);
    if (closer) {
      upper->assign(1);
      upper->shift_left(e + 1);
    }
  } else if (exp10 >= 0) {
    numerator.assign(f);
    numerator.shift_left(s);
    denominator.set_pow10(exp10);
    denominator.shift_left(s - e);
    lower.assign(1);
    if (closer) upper->assign(2);
  } else {
    bignum power;
    power.set_pow10(-exp10);
    numerator.copy_from(power);
    numerator.multiply(f);
    numerator.shift_left(s);
    denominator.assign(1);
    denominator.shift_left(s - e);
    lower.copy_from(power);
    if (closer) {
      upper->copy_from(power);
      upper->shift_left(1);
    }
  }

  // A first digit of ten or more would mean the estimate was one too low: move the
  // scale up by one.
  {
    bignum ten_denominators;
    ten_denominators.copy_from(denominator);
    ten_denominators.multiply(uint32_t(10));
    if (compare_bignums(numerator, ten_denominators) >= 0) {
      denominator.copy_from(ten_denominators);
      ++exp10;
    }
  }

  char* out = buf.data();
  int count = 0;
  const int bias = even ? 1 : 0;  // midpoints read back to an even significand
  for (;;) {
    int digit = numerator.take_quotient_digit(denominator);
    bool low = compare_bignums(numerator, lower) - bias < 0;
    bool high = compare_sum(numerator, *upper, denominator) + bias > 0;
    if (count == 0 && digit == 0 && !low && !high) {
      // The estimate was one too high: the value starts at the next position.
      --exp10;
    } else {
      ZANT_ASSERT(digit < 10, "exact quotient digit above 9");
      ZANT_ASSERT(count < 32, "more exact digits than the buffer holds");
      out[count++] = static_cast<char>('0' + digit);
      if (low || high) {
        bool round_up = high;
        if (low && high) {
          // Both neighbours' digit strings read back: take the closer, the even
          // one on a tie.
          int c = compare_sum(numerator, numerator, denominator);
          round_up = c > 0 || (c == 0 && digit % 2 != 0);
        }
        if (round_up) {
          // With the fast path's estimate a 9 is never rounded up (a high cut after
          // a 9 implies one a digit earlier), but a seed one too low can end in
          // 9...9 rounding up to a power of ten: carry, then drop the zeros.
          int i = count - 1;
          while (i >= 0 && out[i] == '9') out[i--] = '0';
          if (i >= 0) {
            ++out[i];
          } else {
            out[0] = '1';
            ++exp10;
          }
          while (count > 1 && out[count - 1] == '0') --count;
        }
        break;
      }
    }
    numerator.multiply(uint32_t(10));
    lower.multiply(uint32_t(10));
    if (upper != &lower) upper->multiply(uint32_t(10));
  }
  buf.resize(static_cast<size_t>(count));
  exp10 -= count - 1;
}

}  // namespace internal
}  // namespace v6
}  // namespace zant
