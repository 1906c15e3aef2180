// A portable 128-bit unsigned integer with the few operations the chrono code needs:
// the product of two 64-bit values, division by a 64-bit value, and decimal digits.
#ifndef ZANT_SRC_CHRONO_UINT128_H_
#define ZANT_SRC_CHRONO_UINT128_H_

#include <cstdint>

namespace zant {
inline namespace v6 {
namespace internal {

// hi * 2^64 + lo. Written with 64-bit operations only, so that it behaves the same
// with every compiler (MSVC has no 128-bit integer type).
struct uint128 {
  uint64_t hi;
  uint64_t lo;

  constexpr bool fits_64() const { return hi == 0; }
  friend constexpr bool operator==(uint128 a, uint128 b) {
    return a.hi == b.hi && a.lo == b.lo;
  }
  friend constexpr bool operator!=(uint128 a, uint128 b) { return !(a == b); }
  friend constexpr bool operator<(uint128 a, uint128 b) {
    return a.hi != b.hi ? a.hi < b.hi : a.lo < b.lo;
  }
};

constexpr uint128 to_uint128(uint64_t v) { return {0, v}; }

// a + b; needs a result below 2^128.
constexpr uint128 add(uint128 a, uint64_t b) {
  uint64_t lo = a.lo + b;
  return {a.hi + (lo < b ? 1 : 0), lo};
}

// The exact product of two 64-bit values, from four 32-bit partial products.
constexpr uint128 multiply(uint64_t a, uint64_t b) {
  uint64_t a_lo = a & 0xFFFFFFFF, a_hi = a >> 32;
  uint64_t b_lo = b & 0xFFFFFFFF, b_hi = b >> 32;
  uint64_t lo_lo = a_lo * b_lo, hi_lo = a_hi * b_lo;
  uint64_t lo_hi = a_lo * b_hi, hi_hi = a_hi * b_hi;
  // The middle column: three terms below 2^32 each; its carry goes to the high word.
  uint64_t middle = (lo_lo >> 32) + (hi_lo & 0xFFFFFFFF) + (lo_hi & 0xFFFFFFFF);
  return {hi_hi + (hi_lo >> 32) + (lo_hi >> 32) + (middle >> 32),
          (middle << 32) | (lo_lo & 0xFFFFFFFF)};
}

struct uint128_division {
  uint128 quotient;
  uint64_t remainder;
};

// n / d and n % d for d > 0. The high word is divided natively; the low word then
// goes bit by bit (64 steps), which serves the rare values above 2^64 well enough.
constexpr uint128_division divide(uint128 n, uint64_t d) {
  if (n.hi == 0) return {{0, n.lo / d}, n.lo % d};
  uint64_t q_hi = n.hi / d;
  uint64_t r = n.hi % d;
  uint64_t q_lo = 0;
  for (int bit = 63; bit >= 0; --bit) {
    // r < d before the shift; the bit shifted out of r is the 2^64 of r * 2 + bit,
    // and with it the value is certainly >= d (the subtraction wraps to the right r).
    bool overflow = (r >> 63) != 0;
    r = (r << 1) | ((n.lo >> bit) & 1);
    q_lo <<= 1;
    if (overflow || r >= d) {
      r -= d;
      q_lo |= 1;
    }
  }
  return {{q_hi, q_lo}, r};
}

// Writes the decimal digits of n, at least min_digits of them (zeros in front),
// ending before end; returns the position of the first. end must have room for 39
// digits (2^128 has 39) or min_digits, whichever is more.
template <typename Char>
Char* write_decimal_backwards(Char* end, uint128 n, int min_digits) {
  Char* p = end;
  while (!n.fits_64()) {
    // 10^19 is the largest power of ten below 2^64: nineteen digits at a time.
    uint128_division step = divide(n, 10000000000000000000ULL);
    uint64_t low = step.remainder;
    for (int i = 0; i < 19; ++i) {
      *--p = static_cast<Char>('0' + low % 10);
      low /= 10;
    }
    n = step.quotient;
  }
  uint64_t v = n.lo;
  do {
    *--p = static_cast<Char>('0' + v % 10);
    v /= 10;
  } while (v != 0);
  while (end - p < min_digits) *--p = Char('0');
  return p;
}

}  // namespace internal
}  // namespace v6
}  // namespace zant

#endif  // ZANT_SRC_CHRONO_UINT128_H_
