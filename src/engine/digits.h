// Digits and the integer bodies: decimal and radix digits written backwards from the
// end of their room, the locale's digit groups, and the field body of an integer.
#ifndef ZANT_SRC_ENGINE_DIGITS_H_
#define ZANT_SRC_ENGINE_DIGITS_H_

#include <climits>
#include <cstddef>
#include <cstring>

#include "src/engine/units.h"
#include "src/format_data.h"
#include "zant/core.h"

namespace zant {
inline namespace v6 {
namespace internal {

// Writes the two digits at pair in front of p and returns the new front (narrow
// output: one 2-byte copy).
template <typename Char>
inline Char* write_digit_pair(Char* p, const char* pair) {
  p -= 2;
  if constexpr (sizeof(Char) == 1) {
    std::memcpy(p, pair, 2);
  } else {
    p[0] = static_cast<Char>(pair[0]);
    p[1] = static_cast<Char>(pair[1]);
  }
  return p;
}

// Writes the two digits at pair at p (the forward form of write_digit_pair).
template <typename Char>
inline void put_digit_pair(Char* p, const char* pair) {
  if constexpr (sizeof(Char) == 1) {
    std::memcpy(p, pair, 2);
  } else {
    p[0] = static_cast<Char>(pair[0]);
    p[1] = static_cast<Char>(pair[1]);
  }
}

// The writer of 32-bit values below needs a 64 x 64 -> 128-bit product; without
// __int128 they take the general writer after it.
#if defined(__SIZEOF_INT128__)
// Entry n (3 to 10) is ceil(2^64 / 10^(2m)), m = (n - 1) / 2: write_decimal_digits'
// scale for a 32-bit value of n digits.
// clang-format off
constexpr uint64_t decimal_pair_scales[11] = {
    0, 0, 0,
    184467440737095517, 184467440737095517,  // 2^64 / 10^2
    1844674407370956, 1844674407370956,      // 2^64 / 10^4
    18446744073710, 18446744073710,          // 2^64 / 10^6
    184467440738, 184467440738,              // 2^64 / 10^8
};
// clang-format on

// Writes the n decimal digits of magnitude at p; n must be
// decimal_digit_count(magnitude). The digits come from the most significant, without
// a division: with m = (n - 1) / 2 pairs after the leading one or two digits, the
// 128-bit product magnitude * ceil(2^64 / 10^(2m)) is magnitude / 10^(2m) in fixed
// point with a 64-bit fraction. Its upper half is the leading digits, and each
// multiplication of the fraction by 100 brings the next pair into the upper half.
// The rounding up of the scale adds less than magnitude / 2^64 < 2^-32 to the
// quotient, which leaves the first 2m digits of the fraction exact while it is below
// 10^-2m >= 10^-8. (Checked for every 32-bit value against std::to_chars.)
template <typename Char>
ZANT_ALWAYS_INLINE void write_decimal_digits(Char* p, uint32_t magnitude, int n) {
  const char* pairs = format_data::digit_pairs;
  if (n <= 2) {
    if (n == 2) {
      put_digit_pair(p, pairs + magnitude * 2);
    } else {
      ZANT_ASSERT(n == 1, "invalid digit count");
      *p = static_cast<Char>('0' + magnitude);
    }
    return;
  }
  __extension__ typedef unsigned __int128 product;
  product t = static_cast<product>(magnitude) * decimal_pair_scales[n];
  // The leading digits as a pair from the table, for an odd n from one entry on:
  // its first unit is the digit, and its second is overwritten by the first pair.
  auto lead = static_cast<uint64_t>(t >> 64);
  put_digit_pair(p, pairs + (n & 1) + lead * 2);
  Char* end = p + n;
  // Pair k from the end is written at end - 2k.
#define ZANT_NEXT_PAIR(k)                                   \
  t = static_cast<product>(static_cast<uint64_t>(t)) * 100; \
  put_digit_pair(end - 2 * (k), pairs + static_cast<uint64_t>(t >> 64) * 2)
  switch (n) {
    case 10:
    case 9:
      ZANT_NEXT_PAIR(4);
      [[fallthrough]];
    case 8:
    case 7:
      ZANT_NEXT_PAIR(3);
      [[fallthrough]];
    case 6:
    case 5:
      ZANT_NEXT_PAIR(2);
      [[fallthrough]];
    default:
      ZANT_NEXT_PAIR(1);
  }
#undef ZANT_NEXT_PAIR
}

// Writes the 8 digits of value < 10^8 at p, with leading zeros: the writer above
// for n = 8, whose bound holds for every value below 10^8.
template <typename Char>
inline void write_eight_digits(Char* p, uint32_t value) {
  const char* pairs = format_data::digit_pairs;
  __extension__ typedef unsigned __int128 product;
  product t = static_cast<product>(value) * decimal_pair_scales[8];
  put_digit_pair(p, pairs + static_cast<uint64_t>(t >> 64) * 2);
  for (int k = 1; k < 4; ++k) {
    t = static_cast<product>(static_cast<uint64_t>(t)) * 100;
    put_digit_pair(p + 2 * k, pairs + static_cast<uint64_t>(t >> 64) * 2);
  }
}

// The same for 64 bits, in pieces of 8 digits from the end (a division by a
// constant each) and the 32-bit writer for the rest.
template <typename Char>
ZANT_ALWAYS_INLINE void write_decimal_digits(Char* p, uint64_t magnitude, int n) {
  if (magnitude <= UINT32_MAX) {
    write_decimal_digits(p, static_cast<uint32_t>(magnitude), n);
    return;
  }
  constexpr uint64_t e8 = 100000000;
  uint64_t high = magnitude / e8;
  write_eight_digits(p + n - 8, static_cast<uint32_t>(magnitude % e8));
  if (high > UINT32_MAX) {
    write_eight_digits(p + n - 16, static_cast<uint32_t>(high % e8));
    high /= e8;
    n -= 8;
  }
  write_decimal_digits(p, static_cast<uint32_t>(high), n - 8);
}
#endif

// Writes the n decimal digits of magnitude at p, two at a time from the end.
template <typename Char, typename UInt>
void write_decimal_digits(Char* p, UInt magnitude, int n) {
  ZANT_ASSERT(n >= 0, "invalid digit count");
  p += n;
  const char* pairs = format_data::digit_pairs;
  while (magnitude >= 100) {
    unsigned k = static_cast<unsigned>(magnitude % 100) * 2;
    magnitude /= 100;
    p = write_digit_pair(p, pairs + k);
  }
  if (magnitude >= 10) {
    p = write_digit_pair(p, pairs + static_cast<unsigned>(magnitude) * 2);
  } else {
    *--p = static_cast<Char>('0' + static_cast<unsigned>(magnitude));
  }
}

// Number of digits of magnitude in base 2^bits (bits 1, 3 or 4), at least 1.
template <typename UInt>
int radix_digit_count(UInt magnitude, int bits) {
  int n = 0;
  do {
    ++n;
    magnitude >>= bits;
  } while (magnitude != 0);
  return n;
}

template <typename Char, typename UInt>
struct decimal_digits {
  UInt magnitude;
  int count;
  void write(Char* p) const { write_decimal_digits(p, magnitude, count); }
};

template <typename Char, typename UInt>
struct radix_digits {
  UInt magnitude;
  int count;
  int bits;
  const char* chars;
  void write(Char* p) const {
    p += count;
    UInt m = magnitude;
    UInt mask = (UInt(1) << bits) - 1;
    do {
      *--p = static_cast<Char>(chars[static_cast<unsigned>(m & mask)]);
      m >>= bits;
    } while (m != 0);
  }
};

// Decides where the locale's separators go, called after every digit (written from
// the least significant) except the most significant one. Group sizes of 0 or less,
// or CHAR_MAX, end the grouping; the last group repeats.
template <typename Char>
class separator_inserter {
 public:
  separator_inserter(basic_string_view<char> groups, Char sep) noexcept
      : groups_(groups), group_(0), digit_index_(0), sep_(sep) {}

  void operator()(Char*& p) {
    int g = groups_[group_];
    if (g <= 0) return;
    ++digit_index_;
    if (digit_index_ % g != 0 || g == CHAR_MAX) return;
    if (group_ + 1 < groups_.size()) {
      ++group_;
      digit_index_ = 0;
    }
    *--p = sep_;
  }

 private:
  basic_string_view<char> groups_;
  size_t group_;
  int digit_index_;
  Char sep_;
};

// The grouped form: count code units, digits and separators. The digits are decimal
// for bits 0, else in base 2^bits (1, 3 or 4) from chars.
template <typename Char, typename UInt>
struct grouped_digits {
  UInt magnitude;
  int count;
  int digit_count;
  basic_string_view<char> groups;
  Char sep;
  int bits;
  const char* chars;
  void write(Char* p) const {
    ZANT_ASSERT(count >= 0, "invalid digit count");
    Char* q = p + count;
    separator_inserter<Char> insert(groups, sep);
    UInt m = magnitude;
    UInt mask = (UInt(1) << bits) - 1;
    for (int i = 0;; ++i) {
      if (bits == 0) {
        *--q = static_cast<Char>('0' + static_cast<unsigned>(m % 10));
        m /= 10;
      } else {
        *--q = static_cast<Char>(chars[static_cast<unsigned>(m & mask)]);
        m >>= bits;
      }
      if (i + 1 == digit_count) break;
      insert(q);
    }
    ZANT_ASSERT(q == p, "invalid digit count");
  }
};

// Code units of the grouped form of a number of n digits (see separator_inserter).
// Needs a grouping that is not empty.
inline int grouped_size(int n, basic_string_view<char> groups) {
  int size = n, remaining = n;
  size_t i = 0;
  for (; i < groups.size(); ++i) {
    int g = groups[i];
    if (g >= remaining || g <= 0 || g == CHAR_MAX) break;
    ++size;
    remaining -= g;
  }
  if (i == groups.size())
    size += (remaining - 1) / static_cast<int>(groups[groups.size() - 1]);
  return size;
}

// An integer field: prefix (sign, base prefix), pad_count pad_char for numeric
// alignment, then the digits. (A fill of several code units takes
// emit_sequence_padded_integer instead.)
template <typename Char, typename Digits>
struct integer_body {
  const char* prefix;
  int prefix_size;
  Char pad_char;
  size_t pad_count;
  size_t total;
  Digits digits;

  size_t size() const { return total; }
  void write(Char* p) const {
    for (int i = 0; i < prefix_size; ++i) *p++ = static_cast<Char>(prefix[i]);
    fill_units(p, pad_count, pad_char);
    digits.write(p + pad_count);
  }
  // The same in pieces, for a pad longer than out takes in one claim.
  void append_to(buffer<Char>& out) const {
    out.append(prefix, prefix + prefix_size);
    append_fill_units(out, pad_count, pad_char);
    size_t old = out.size();
    out.resize(old + (total - pad_count - static_cast<size_t>(prefix_size)));
    digits.write(out.data() + old);
  }
};

}  // namespace internal
}  // namespace v6
}  // namespace zant

#endif  // ZANT_SRC_ENGINE_DIGITS_H_
