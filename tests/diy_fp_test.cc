// Tests of the binary decomposition, boundaries and rounded multiplication.
#include "src/float/diy_fp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace zant {
namespace internal {
namespace {

constexpr uint64_t two_to(int n) { return uint64_t(1) << n; }

double from_bits(uint64_t bits) {
  double v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

TEST(DiyFpTest, decomposes_exactly) {
  struct row {
    int line;
    double value;
    uint64_t f;
    int e;
  };
  const row rows[] = {
      {__LINE__, 1.0, two_to(52), -52},
      {__LINE__, 2.0, two_to(52), -51},
      {__LINE__, 1.5, two_to(52) + two_to(51), -52},
      {__LINE__, 5e-324, 1, -1074},
      {__LINE__, std::numeric_limits<double>::min(), two_to(52), -1074},
      {__LINE__, std::numeric_limits<double>::max(), two_to(53) - 1, 971},
      {__LINE__, from_bits(0x000fffffffffffff), two_to(52) - 1, -1074},
      {__LINE__, -3.0, 3 * two_to(51), -51},  // the sign bit is ignored
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.line);
    diy_fp d = diy_fp_from_double(r.value);
    EXPECT_EQ(d.f, r.f);
    EXPECT_EQ(d.e, r.e);
  }
}

TEST(DiyFpTest, left_justifies_normals_and_subnormals) {
  diy_fp one = left_justify(diy_fp_from_double(1.0));
  EXPECT_EQ(one.f, two_to(63));
  EXPECT_EQ(one.e, -63);
  diy_fp tiny = left_justify(diy_fp_from_double(5e-324));
  EXPECT_EQ(tiny.f, two_to(63));
  EXPECT_EQ(tiny.e, -1137);
  // Random values: bit 63 set and the same value (f * 2^e compared via ldexp).
  std::mt19937_64 rng(42);
  for (int i = 0; i < 20000; ++i) {
    double v = std::fabs(from_bits(rng()));
    if (!std::isfinite(v) || v == 0) continue;
    diy_fp d = left_justify(diy_fp_from_double(v));
    ASSERT_EQ(d.f >> 63, 1u);
    // The low 11 bits are the shift's zeros, so f >> 11 is exact in a double.
    ASSERT_EQ(std::ldexp(static_cast<double>(d.f >> 11), d.e + 11), v);
  }
}

// The exact boundaries, as f * 2^e with a common exponent, from the neighbours.
TEST(DiyFpTest, double_boundaries_are_the_midpoints_to_the_neighbours) {
  struct row {
    int line;
    double value;
    uint64_t lower, upper;
    int e;
  };
  const row rows[] = {
      // 1.0: a power of two, the lower neighbour is half as far.
      {__LINE__, 1.0, two_to(63) - 512, two_to(63) + 1024, -63},
      {__LINE__, 5e-324, two_to(62), 3 * two_to(62), -1137},
      // The smallest normal has its subnormal neighbour a full ulp away.
      {__LINE__, std::numeric_limits<double>::min(), two_to(63) - 1024, two_to(63) + 1024,
       -1085},
      {__LINE__, 2.0, two_to(63) - 512, two_to(63) + 1024, -62},
      {__LINE__, 3.0, 3 * two_to(62) - 1024, 3 * two_to(62) + 1024, -62},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.line);
    boundary_pair b = boundaries_of_double(r.value);
    EXPECT_EQ(b.lower, r.lower);
    EXPECT_EQ(b.upper, r.upper);
    EXPECT_EQ(left_justify(diy_fp_from_double(r.value)).e, r.e);
  }
  // Random values: each boundary lies halfway to the neighbour (long double holds
  // the midpoints exactly on x87; elsewhere compare in units of the exponent).
  std::mt19937_64 rng(7);
  for (int i = 0; i < 20000; ++i) {
    double v = std::fabs(from_bits(rng()));
    if (!std::isfinite(v) || v == 0 || v == std::numeric_limits<double>::max()) continue;
    diy_fp x = left_justify(diy_fp_from_double(v));
    boundary_pair b = boundaries_of_double(v);
    double up = std::nextafter(v, INFINITY), down = std::nextafter(v, 0.0);
    diy_fp xu = left_justify(diy_fp_from_double(up));
    diy_fp xd = left_justify(diy_fp_from_double(down));
    // In units of 2^(x.e - 1): upper = 2x + (up - x), lower = 2x - (x - down).
    auto units = [&](diy_fp y) {  // y in units of 2^(x.e) as a 128-bit value
      int shift = y.e - x.e;
      return shift >= 0 ? static_cast<__uint128_t>(y.f) << shift
                        : static_cast<__uint128_t>(y.f) >> -shift;
    };
    __uint128_t ux = units(x), uu = units(xu), ud = units(xd);
    ASSERT_EQ(static_cast<__uint128_t>(b.upper) * 2, ux + uu);
    ASSERT_EQ(static_cast<__uint128_t>(b.lower) * 2, ux + ud);
  }
}

TEST(DiyFpTest, binary32_boundaries_are_the_midpoints_to_the_float_neighbours) {
  struct row {
    int line;
    float value;
    uint64_t lower, upper;
    int e;
  };
  const row rows[] = {
      {__LINE__, 1.0f, two_to(63) - two_to(38), two_to(63) + two_to(39), -63},
      {__LINE__, std::numeric_limits<float>::denorm_min(), two_to(62), 3 * two_to(62),
       -212},
      // 2^-126 (the smallest normal float) is not closer below; 2^-125 is.
      {__LINE__, std::ldexp(1.0f, -126), two_to(63) - two_to(39), two_to(63) + two_to(39),
       -189},
      {__LINE__, std::ldexp(1.0f, -125), two_to(63) - two_to(38), two_to(63) + two_to(39),
       -188},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.line);
    boundary_pair b = boundaries_of_binary32(r.value);
    EXPECT_EQ(b.lower, r.lower);
    EXPECT_EQ(b.upper, r.upper);
    EXPECT_EQ(left_justify(diy_fp_from_double(r.value)).e, r.e);
  }
  std::mt19937 rng(9);
  for (int i = 0; i < 20000; ++i) {
    uint32_t bits = static_cast<uint32_t>(rng()) & 0x7fffffff;
    float v;
    std::memcpy(&v, &bits, sizeof v);
    if (!std::isfinite(v) || v == 0 || v == std::numeric_limits<float>::max()) continue;
    diy_fp x = left_justify(diy_fp_from_double(v));
    boundary_pair b = boundaries_of_binary32(v);
    float up = std::nextafter(v, INFINITY), down = std::nextafter(v, 0.0f);
    // Midpoints are exact in double: compare b * 2^x.e with them.
    ASSERT_EQ(std::ldexp(static_cast<double>(b.upper >> 11), x.e + 11),
              (static_cast<double>(v) + up) / 2);
    double mid_down = (static_cast<double>(v) + down) / 2;
    ASSERT_EQ(std::ldexp(static_cast<double>(b.lower), x.e), mid_down);
  }
}

TEST(DiyFpTest, multiply_rounded_rounds_half_up) {
  diy_fp p = multiply_rounded({two_to(63), -63}, {0x9C40000000000000, -50});
  EXPECT_EQ(p.f, 0x4E20000000000000u);  // exactly 10000 * 2^49
  EXPECT_EQ(p.e, -49);
  // 2^63 * 1 = 2^63: the top half is 0 and the rounding bit (bit 63) is set.
  EXPECT_EQ(multiply_rounded({two_to(63), 0}, {1, 0}).f, 1u);
  EXPECT_EQ(multiply_rounded({two_to(63) - 1, 0}, {1, 0}).f, 0u);
  EXPECT_EQ(multiply_rounded({~uint64_t(0), 0}, {~uint64_t(0), 0}).f, ~uint64_t(0) - 1);
  // Against the 32-bit-halves formula on random operands.
  std::mt19937_64 rng(3);
  for (int i = 0; i < 20000; ++i) {
    uint64_t a = rng(), b = rng();
    __uint128_t exact =
        static_cast<__uint128_t>(a) * b + (static_cast<__uint128_t>(1) << 63);
    ASSERT_EQ(multiply_rounded({a, 0}, {b, 0}).f, static_cast<uint64_t>(exact >> 64));
  }
}

}  // namespace
}  // namespace internal
}  // namespace zant
