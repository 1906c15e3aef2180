// The non-canonical encodings of the x87 80-bit long double, mapped to the values
// the x87 itself gives them before anything formats them.
#ifndef ZANT_SRC_FLOAT_LONG_DOUBLE_BITS_H_
#define ZANT_SRC_FLOAT_LONG_DOUBLE_BITS_H_

#include <cfloat>
#include <cstdint>
#include <cstring>

// Whether long double is the x87 extended type: a 64-bit significand with an
// explicit integer bit (bit 63), then 15 exponent bits and the sign, little-endian
// (Linux and mingw-w64 on x86; MSVC's long double is double).
#if (defined(__x86_64__) || defined(__i386__)) && LDBL_MANT_DIG == 64
#define ZANT_X87_LONG_DOUBLE 1
#else
#define ZANT_X87_LONG_DOUBLE 0
#endif

namespace zant {
inline namespace v6 {
namespace internal {

// The x87 long double lets its integer bit disagree with its exponent. No
// arithmetic produces such an encoding, but binary input can hold one, and the C
// runtimes read them differently (glibc's %Le drops the integer bit of a
// pseudo-denormal that its %La keeps; mingw-w64's formatter has readings of its
// own). So they are made canonical first, as the x87 reads them:
// - a pseudo-denormal (exponent 0, integer bit set) is worth significand * 2^-16445,
//   like any denormal, which is the normal number with the same significand and
//   exponent 1;
// - an unnormal (exponent neither 0 nor all ones, integer bit clear), a
//   pseudo-infinity and a pseudo-NaN (exponent all ones, integer bit clear) are
//   invalid operands, so they become a quiet NaN, with their sign bit.
// Returns value unchanged for a canonical encoding and where long double is not
// the x87 type.
inline long double canonical_long_double(long double value) {
#if ZANT_X87_LONG_DOUBLE
  uint64_t significand;
  uint16_t sign_exponent;
  std::memcpy(&significand, &value, sizeof significand);
  std::memcpy(&sign_exponent, reinterpret_cast<const char*>(&value) + 8,
              sizeof sign_exponent);
  unsigned exponent = sign_exponent & 0x7fffu;
  bool integer_bit = (significand >> 63) != 0;
  if (exponent == 0 ? !integer_bit : integer_bit) return value;
  if (exponent == 0) {
    sign_exponent = static_cast<uint16_t>(sign_exponent | 1u);
  } else {
    significand = uint64_t(3) << 62;  // the integer bit and the quiet bit
    sign_exponent = static_cast<uint16_t>(sign_exponent | 0x7fffu);
  }
  long double result = 0;
  std::memcpy(&result, &significand, sizeof significand);
  std::memcpy(reinterpret_cast<char*>(&result) + 8, &sign_exponent, sizeof sign_exponent);
  return result;
#else
  return value;
#endif
}

}  // namespace internal
}  // namespace v6
}  // namespace zant

#endif  // ZANT_SRC_FLOAT_LONG_DOUBLE_BITS_H_
