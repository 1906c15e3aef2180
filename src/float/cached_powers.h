// The table of cached powers of ten and the rule that picks the power which brings
// a left-justified value into the exponent window of the Grisu digit generator.
#ifndef ZANT_SRC_FLOAT_CACHED_POWERS_H_
#define ZANT_SRC_FLOAT_CACHED_POWERS_H_

#include <cstdint>

#include "src/float/diy_fp.h"
#include "zant/core.h"

namespace zant {
inline namespace v6 {
namespace internal {

// Entry i is 10^(cached_power_first_exponent + cached_power_step * i): its
// significand is the power scaled into [2^63, 2^64) and rounded to nearest, and
// significand * 2^exponent approximates the power within half a unit of the
// significand's last place.
constexpr int cached_power_count = 87;
constexpr int cached_power_first_exponent = -348;
constexpr int cached_power_step = 8;
extern const uint64_t cached_power_significands[cached_power_count];
extern const int16_t cached_power_exponents[cached_power_count];

// The window the scaled value's binary exponent must land in: then its integral
// part has at most 32 bits and its fraction at least 32.
constexpr int grisu_min_exp = -60;
constexpr int grisu_max_exp = -32;

// Needs min_exponent = grisu_min_exp - (v.e + 64) for a left-justified value v of a
// finite positive double (so min_exponent is in [-1057, 1077]). Returns the cached
// power c whose product with v has a binary exponent in [grisu_min_exp,
// grisu_max_exp], and sets k to c's decimal exponent (c ~ 10^k).
inline diy_fp cached_power_of_ten(int min_exponent, int& k) {
  // 0x4D104D42 / 2^32 is log10(2) rounded up by less than 2^-33, so k0 is
  // ceil(t log10 2) over the range above; tests/cached_powers_test.cc checks the
  // resulting window for every exponent a double can have.
  constexpr int64_t log10_2_times_2_32 = 0x4D104D42;
  int64_t t = min_exponent + 63;
  int k0 = static_cast<int>((t * log10_2_times_2_32 + 0xFFFFFFFF) >> 32);
  // The dividend stays positive over the range above, so truncating division
  // floors.
  int index = (k0 - cached_power_first_exponent - 1) / cached_power_step + 1;
  ZANT_ASSERT(index >= 0 && index < cached_power_count, "cached power out of range");
  k = cached_power_first_exponent + cached_power_step * index;
  return {cached_power_significands[index], cached_power_exponents[index]};
}

}  // namespace internal
}  // namespace v6
}  // namespace zant

#endif  // ZANT_SRC_FLOAT_CACHED_POWERS_H_
