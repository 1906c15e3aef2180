// Tests of the cached powers of ten: every row against exact big-integer arithmetic,
// and the choice of the power over the whole range of double exponents.
#include "src/float/cached_powers.h"

#include <gtest/gtest.h>

#include <cmath>

#include "src/float/bignum.h"

namespace zant {
namespace internal {
namespace {

TEST(CachedPowersTest, telling_rows) {
  struct row {
    int line;
    int index;
    uint64_t significand;
    int exponent;
  };
  const row rows[] = {
      {__LINE__, 0, 0xFA8FD5A0081C0288, -1220}, {__LINE__, 1, 0xBAAEE17FA23EBF76, -1193},
      {__LINE__, 43, 0xD1B71758E219652C, -77},  {__LINE__, 44, 0x9C40000000000000, -50},
      {__LINE__, 45, 0xE8D4A51000000000, -24},  {__LINE__, 86, 0xAF87023B9BF0EE6B, 1066},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.line);
    EXPECT_EQ(cached_power_significands[r.index], r.significand);
    EXPECT_EQ(cached_power_exponents[r.index], r.exponent);
  }
}

// Row i must be 10^k (k = -348 + 8 i) rounded to nearest: with the approximation
// a = f * 2^e, |a - 10^k| < 2^e / 2, strictly (no row is a tie). Both sides are
// scaled to integers: by 2^t with t = max(0, -e) + 1 and by 10^m with m = max(0, -k).
TEST(CachedPowersTest, every_row_is_the_nearest_64_bit_approximation) {
  for (int i = 0; i < cached_power_count; ++i) {
    SCOPED_TRACE(i);
    int k = cached_power_first_exponent + cached_power_step * i;
    uint64_t f = cached_power_significands[i];
    int e = cached_power_exponents[i];
    ASSERT_EQ(f >> 63, 1u) << "not left-justified";
    int t = (e < 0 ? -e : 0) + 1;
    int m = k < 0 ? -k : 0;
    bignum approx, exact, half;
    approx.set_pow10(m);  // f * 2^(e + t) * 10^m
    approx.multiply(f);
    approx.shift_left(e + t);
    exact.set_pow10(k + m);  // 10^(k + m) * 2^t
    exact.shift_left(t);
    half.set_pow10(m);  // 2^(e + t - 1) * 10^m
    half.shift_left(e + t - 1);
    EXPECT_GT(compare_sum(exact, half, approx), 0) << "approximation too large";
    EXPECT_GT(compare_sum(approx, half, exact), 0) << "approximation too small";
  }
}

// Over every binary exponent a left-justified double can have, the chosen power
// brings the product into the window.
TEST(CachedPowersTest, choice_lands_every_double_in_the_window) {
  int lowest = 1 << 30, highest = -(1 << 30);
  for (int e = -1137; e <= 960; ++e) {
    SCOPED_TRACE(e);
    int k = 0;
    diy_fp c = cached_power_of_ten(grisu_min_exp - (e + 64), k);
    // Smallest and largest left-justified significands.
    for (uint64_t f : {uint64_t(1) << 63, ~uint64_t(0) << 11}) {
      diy_fp p = multiply_rounded({f, e}, c);
      ASSERT_GE(p.e, grisu_min_exp);
      ASSERT_LE(p.e, grisu_max_exp);
      if (p.e < lowest) lowest = p.e;
      if (p.e > highest) highest = p.e;
      // The integral part is non-zero and fits in 32 bits.
      uint64_t integral = p.f >> -p.e;
      ASSERT_NE(integral, 0u);
      ASSERT_EQ(integral >> 32, 0u);
    }
  }
  EXPECT_GE(lowest, -60);
  EXPECT_LE(highest, -34);
  int k = 0;
  cached_power_of_ten(
      grisu_min_exp - (left_justify(diy_fp_from_double(1.7976931348623157e308)).e + 64),
      k);
  EXPECT_EQ(k, -300);
  cached_power_of_ten(grisu_min_exp - (left_justify(diy_fp_from_double(5e-324)).e + 64),
                      k);
  EXPECT_EQ(k, 324);
  cached_power_of_ten(grisu_min_exp - (left_justify(diy_fp_from_double(1.0)).e + 64), k);
  EXPECT_EQ(k, 4);
}

}  // namespace
}  // namespace internal
}  // namespace zant
