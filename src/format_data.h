// The read-only tables shared by every call (format_data: digit pairs, hexadecimal
// digits, sign characters, powers of ten) and the digit counts built on them.
#ifndef ZANT_SRC_FORMAT_DATA_H_
#define ZANT_SRC_FORMAT_DATA_H_

#include <cstdint>
#include <type_traits>

#include "zant/internal/config.h"

namespace zant {
inline namespace v6 {
namespace internal {

// clang-format off
// Read-only tables shared by every call. Defined here, in the open, so that the code
// using them sees the values (a constant index folds to its entry).
struct format_data {
  // The two digits of n (0 to 99) at positions 2n and 2n + 1.
  static constexpr char digit_pairs[200] = {
  '0','0', '0','1', '0','2', '0','3', '0','4', '0','5', '0','6', '0','7', '0','8', '0','9',
  '1','0', '1','1', '1','2', '1','3', '1','4', '1','5', '1','6', '1','7', '1','8', '1','9',
  '2','0', '2','1', '2','2', '2','3', '2','4', '2','5', '2','6', '2','7', '2','8', '2','9',
  '3','0', '3','1', '3','2', '3','3', '3','4', '3','5', '3','6', '3','7', '3','8', '3','9',
  '4','0', '4','1', '4','2', '4','3', '4','4', '4','5', '4','6', '4','7', '4','8', '4','9',
  '5','0', '5','1', '5','2', '5','3', '5','4', '5','5', '5','6', '5','7', '5','8', '5','9',
  '6','0', '6','1', '6','2', '6','3', '6','4', '6','5', '6','6', '6','7', '6','8', '6','9',
  '7','0', '7','1', '7','2', '7','3', '7','4', '7','5', '7','6', '7','7', '7','8', '7','9',
  '8','0', '8','1', '8','2', '8','3', '8','4', '8','5', '8','6', '8','7', '8','8', '8','9',
  '9','0', '9','1', '9','2', '9','3', '9','4', '9','5', '9','6', '9','7', '9','8', '9','9',
  };
  static constexpr char lower_hex_chars[17] = "0123456789abcdef";
  // By sign_mode: none (NUL), minus, plus, space.
  static constexpr char sign_chars[4] = {'\0', '-', '+', ' '};
  // For the values of bit length i + 1 (and 0 for i = 0): (n + entry i) >> 32 is
  // the digit count of n. The entry is the count times 2^32 where all of them have
  // the same count d, else (d + 1) * 2^32 - 10^d, which carries into the count from
  // n = 10^d on.
  static constexpr uint64_t two32 = uint64_t(1) << 32;
  static constexpr uint64_t digit_count_steps_u32[32] = {
    1 * two32, 1 * two32, 1 * two32, 2 * two32 - 10,
    2 * two32, 2 * two32, 3 * two32 - 100, 3 * two32,
    3 * two32, 4 * two32 - 1000, 4 * two32, 4 * two32,
    4 * two32, 5 * two32 - 10000, 5 * two32, 5 * two32,
    6 * two32 - 100000, 6 * two32, 6 * two32, 7 * two32 - 1000000,
    7 * two32, 7 * two32, 7 * two32, 8 * two32 - 10000000,
    8 * two32, 8 * two32, 9 * two32 - 100000000, 9 * two32,
    9 * two32, 10 * two32 - 1000000000, 10 * two32, 10 * two32,
  };
  // Entry 0 is 0, entry i is 10^i: decimal_digit_count's bounds.
  static constexpr uint64_t digit_count_bounds_u64[20] = {
    0, 10ULL, 100ULL, 1000ULL, 10000ULL,
    100000ULL, 1000000ULL, 10000000ULL, 100000000ULL, 1000000000ULL,
    10000000000ULL, 100000000000ULL, 1000000000000ULL, 10000000000000ULL,
    100000000000000ULL, 1000000000000000ULL, 10000000000000000ULL,
    100000000000000000ULL, 1000000000000000000ULL, 10000000000000000000ULL,
  };
  // Entry i is 10^i.
  static constexpr uint64_t powers_of_ten_u64[20] = {
    1ULL, 10ULL, 100ULL, 1000ULL, 10000ULL,
    100000ULL, 1000000ULL, 10000000ULL, 100000000ULL, 1000000000ULL,
    10000000000ULL, 100000000000ULL, 1000000000000ULL, 10000000000000ULL,
    100000000000000ULL, 1000000000000000ULL, 10000000000000000ULL,
    100000000000000000ULL, 1000000000000000000ULL, 10000000000000000000ULL,
  };
};
// clang-format on

// Used for type 'X'.
constexpr const char upper_hex_chars[] = "0123456789ABCDEF";

// Number of significant bits of n | 1 (so 1 for 0): 1 to 32.
inline int bit_length(uint32_t n) {
  n |= 1;
#if defined(__GNUC__) || defined(__clang__)
  return 32 - __builtin_clz(n);
#else
  int b = 0;
  while (n != 0) ++b, n >>= 1;
  return b;
#endif
}
// Number of significant bits of n | 1: 1 to 64.
inline int bit_length(uint64_t n) {
  n |= 1;
#if defined(__GNUC__) || defined(__clang__)
  return 64 - __builtin_clzll(n);
#else
  int b = 0;
  while (n != 0) ++b, n >>= 1;
  return b;
#endif
}

// Number of decimal digits of n, at least 1: one table addition by bit length (see
// digit_count_steps_u32).
inline int decimal_digit_count(uint32_t n) {
  return static_cast<int>((n + format_data::digit_count_steps_u32[bit_length(n) - 1]) >> 32);
}
// The same for 64 bits: (b * 1233) >> 12 is floor(b * log10 2) for every bit length
// b in 1..64 (1233 / 4096 lies just below log10 2), which is the digit count minus
// one or two; one table comparison settles it.
inline int decimal_digit_count(uint64_t n) {
  int t = (bit_length(n) * 1233) >> 12;
  return t + 1 - (n < format_data::digit_count_bounds_u64[t] ? 1 : 0);
}
#if ZANT_HAS_INT128
__extension__ typedef unsigned __int128 uint128_t;
// A magnitude above 2^64 - 1 has at least 20 digits, and divided by 10^20 it fits in
// 64 bits (2^128 / 10^20 < 3.5 * 10^18).
inline int decimal_digit_count(uint128_t n) {
  if (n <= UINT64_MAX) return decimal_digit_count(static_cast<uint64_t>(n));
  uint64_t high = static_cast<uint64_t>(
      n / (static_cast<uint128_t>(10000000000ULL) * 10000000000ULL));
  return high == 0 ? 20 : 20 + decimal_digit_count(high);
}
#endif
// Where unsigned long long is not uint64_t's type (uint64_t is unsigned long on LP64).
template <typename T,
          typename = std::enable_if_t<std::is_same<T, unsigned long long>::value &&
                                      !std::is_same<T, uint64_t>::value>>
inline int decimal_digit_count(T n) {
  return decimal_digit_count(static_cast<uint64_t>(n));
}

}  // namespace internal
}  // namespace v6
}  // namespace zant

#endif  // ZANT_SRC_FORMAT_DATA_H_
