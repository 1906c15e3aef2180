// diy_fp: a 64-bit significand with a binary exponent, and the decompositions of
// doubles and binary32 values into it that the Grisu digit generator runs on.
#ifndef ZANT_SRC_FLOAT_DIY_FP_H_
#define ZANT_SRC_FLOAT_DIY_FP_H_

#include <cstdint>
#include <cstring>
#include <limits>

namespace zant {
inline namespace v6 {
namespace internal {

static_assert(std::numeric_limits<double>::is_iec559 &&
                  std::numeric_limits<double>::digits == 53,
              "the fast float path needs IEEE-754 binary64 doubles");

// The value f * 2^e. Left-justified when bit 63 of f is set.
struct diy_fp {
  uint64_t f;
  int32_t e;
};

// Significands of the lower and upper rounding boundaries of a value, both at the
// binary exponent of the left-justified value itself.
struct boundary_pair {
  uint64_t lower;
  uint64_t upper;
};

constexpr int double_significand_bits = 52;      // explicit fraction bits
constexpr int double_exponent_bias = 1023 + 52;  // value = f * 2^(be - 1075)
constexpr uint64_t double_hidden_bit = uint64_t(1) << 52;
constexpr uint64_t double_fraction_mask = double_hidden_bit - 1;

inline uint64_t bits_of(double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return bits;
}

// Needs a finite double (the sign bit is ignored). Returns it exactly as f * 2^e
// with f < 2^53; a subnormal keeps its leading zeros and the exponent -1074.
inline diy_fp diy_fp_from_double(double v) {
  uint64_t bits = bits_of(v);
  uint64_t m = bits & double_fraction_mask;
  int be = static_cast<int>((bits >> double_significand_bits) & 0x7ff);
  if (be != 0) return {m + double_hidden_bit, be - double_exponent_bias};
  return {m, 1 - double_exponent_bias};
}

// Needs f != 0 with no bit above 52 set (the form diy_fp_from_double gives).
// Returns the same value with bit 63 of f set.
inline diy_fp left_justify(diy_fp v) {
  while ((v.f & double_hidden_bit) == 0) {
    v.f <<= 1;
    --v.e;
  }
  return {v.f << 11, v.e - 11};
}

// Needs a finite double v > 0. Returns the midpoints between v and its neighbouring
// doubles, at the exponent of left_justify(diy_fp_from_double(v)).
inline boundary_pair boundaries_of_double(double v) {
  uint64_t bits = bits_of(v);
  uint64_t m = bits & double_fraction_mask;
  int be = static_cast<int>((bits >> double_significand_bits) & 0x7ff);
  diy_fp x = diy_fp_from_double(v);
  // A power of two above the smallest normal has its lower neighbour half as far
  // away as its upper one.
  bool closer = m == 0 && be > 1;
  diy_fp upper = {(x.f << 1) + 1, x.e - 1};
  diy_fp lower =
      closer ? diy_fp{(x.f << 2) - 1, x.e - 2} : diy_fp{(x.f << 1) - 1, x.e - 1};
  while ((upper.f & (double_hidden_bit << 1)) == 0) {
    upper.f <<= 1;
    --upper.e;
  }
  upper.f <<= 10;
  upper.e -= 10;
  lower.f <<= lower.e - upper.e;
  return {lower.f, upper.f};
}

// Needs a finite double v > 0 that holds a value of type float. Returns the
// midpoints between v and its neighbouring floats, at the exponent of
// left_justify(diy_fp_from_double(v)).
inline boundary_pair boundaries_of_binary32(double v) {
  diy_fp x = diy_fp_from_double(v);
  // Half a float ulp is 2^28 units of the double's 2^e (52 - 23 - 1 = 28); below
  // the smallest normal float (2^-126, where e = -178) the float ulp stops
  // shrinking while the double's keeps going.
  constexpr int min_normal_float_e = -178;
  uint64_t half = uint64_t(1) << 28;
  if (x.e < min_normal_float_e) half <<= min_normal_float_e - x.e;
  diy_fp upper = left_justify({x.f + half, x.e});
  bool closer = x.f == double_hidden_bit && x.e > min_normal_float_e;
  uint64_t lower = closer ? x.f - half / 2 : x.f - half;
  lower <<= x.e - upper.e;
  return {lower, upper.f};
}

// The upper 64 bits of the 128-bit product of the significands, rounded to nearest
// with ties upward; the exponent is a.e + b.e + 64. The result is not re-justified.
inline diy_fp multiply_rounded(diy_fp a, diy_fp b) {
#if defined(__SIZEOF_INT128__)
  __uint128_t p = static_cast<__uint128_t>(a.f) * b.f;
  uint64_t f = static_cast<uint64_t>(p >> 64) + ((static_cast<uint64_t>(p) >> 63) & 1);
  return {f, a.e + b.e + 64};
#else
  constexpr uint64_t mask32 = 0xffffffff;
  uint64_t ah = a.f >> 32, al = a.f & mask32, bh = b.f >> 32, bl = b.f & mask32;
  uint64_t hl = ah * bl, lh = al * bh;
  uint64_t mid = ((al * bl) >> 32) + (hl & mask32) + (lh & mask32) + (uint64_t(1) << 31);
  return {ah * bh + (hl >> 32) + (lh >> 32) + (mid >> 32), a.e + b.e + 64};
#endif
}

}  // namespace internal
}  // namespace v6
}  // namespace zant

#endif  // ZANT_SRC_FLOAT_DIY_FP_H_
