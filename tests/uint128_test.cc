// Tests of the portable 128-bit unsigned integer of the chrono code: products,
// divisions and decimal digits, checked against the compiler's 128-bit type where
// there is one and against values worked out by hand everywhere.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "src/chrono/uint128.h"

using zant::internal::uint128;

namespace {

std::string decimal(uint128 v, int min_digits = 1) {
  char digits[64];
  char* first = zant::internal::write_decimal_backwards(digits + 64, v, min_digits);
  return std::string(first, digits + 64);
}

}  // namespace

TEST(Uint128Test, KnownValues) {
  const uint64_t max = UINT64_MAX;
  // (2^64 - 1)^2 = 2^128 - 2^65 + 1
  uint128 square = zant::internal::multiply(max, max);
  EXPECT_EQ(square.hi, max - 1);
  EXPECT_EQ(square.lo, 1u);
  EXPECT_EQ(decimal(square), "340282366920938463426481119284349108225");
  EXPECT_EQ(decimal(uint128{max, max}), "340282366920938463463374607431768211455");
  EXPECT_EQ(decimal(uint128{0, 0}), "0");
  EXPECT_EQ(decimal(uint128{0, 7}, 3), "007");
  EXPECT_EQ(decimal(uint128{1, 0}), "18446744073709551616");
  // 10^19 * 10^19 = 10^38: the decimal writer's step across its 19-digit blocks.
  EXPECT_EQ(
      decimal(zant::internal::multiply(10000000000000000000ULL, 10000000000000000000ULL)),
      "100000000000000000000000000000000000000");

  zant::internal::uint128_division d = zant::internal::divide(uint128{max, max}, 3600);
  EXPECT_EQ(decimal(d.quotient), "94522879700260684295381835397713392");
  EXPECT_EQ(d.remainder, 255u);
  d = zant::internal::divide(uint128{1, 0}, max);  // 2^64 = (2^64 - 1) + 1
  EXPECT_EQ(d.quotient, (uint128{0, 1}));
  EXPECT_EQ(d.remainder, 1u);
  d = zant::internal::divide(square, max);
  EXPECT_EQ(d.quotient, (uint128{0, max}));
  EXPECT_EQ(d.remainder, 0u);

  EXPECT_EQ(zant::internal::add(uint128{0, max}, 1), (uint128{1, 0}));
  EXPECT_TRUE((uint128{0, max} < uint128{1, 0}));
  EXPECT_FALSE((uint128{1, 0} < uint128{0, max}));
}

#if defined(__SIZEOF_INT128__)
// (__extension__: the type is a GNU extension, which -Wpedantic reports.)
__extension__ typedef unsigned __int128 native;

TEST(Uint128Test, AgreesWithTheCompilersType) {
  std::mt19937_64 rng(128);
  for (int i = 0; i < 200000; ++i) {
    // Divisors of every size, the small ones that the chrono code uses most.
    uint64_t a = rng(), b = rng() >> (rng() % 64);
    uint64_t d = rng() >> (rng() % 64);
    if (d == 0) d = 1;
    uint128 p = zant::internal::multiply(a, b);
    native expected = static_cast<native>(a) * b;
    ASSERT_EQ(p.hi, static_cast<uint64_t>(expected >> 64));
    ASSERT_EQ(p.lo, static_cast<uint64_t>(expected));
    zant::internal::uint128_division q = zant::internal::divide(p, d);
    native n = (static_cast<native>(p.hi) << 64) | p.lo;
    ASSERT_EQ(q.quotient.hi, static_cast<uint64_t>((n / d) >> 64))
        << a << " " << b << " " << d;
    ASSERT_EQ(q.quotient.lo, static_cast<uint64_t>(n / d)) << a << " " << b << " " << d;
    ASSERT_EQ(q.remainder, static_cast<uint64_t>(n % d)) << a << " " << b << " " << d;
    uint128 s = zant::internal::add(p, d);
    native sum = n + d;
    ASSERT_EQ(s.hi, static_cast<uint64_t>(sum >> 64));
    ASSERT_EQ(s.lo, static_cast<uint64_t>(sum));
  }
}

TEST(Uint128Test, DecimalDigitsAgreeWithTheCompilersType) {
  std::mt19937_64 rng(39);
  for (int i = 0; i < 20000; ++i) {
    uint128 v{rng() >> (rng() % 64), rng()};
    native n = (static_cast<native>(v.hi) << 64) | v.lo;
    std::string expected;
    do {
      expected.insert(expected.begin(),
                      static_cast<char>('0' + static_cast<int>(n % 10)));
      n /= 10;
    } while (n != 0);
    ASSERT_EQ(decimal(v), expected);
  }
}
#endif
