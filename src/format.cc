// The compiled library: the shared tables, the entry points and the instantiations of
// the formatting templates for char and wchar_t.
#include <cstring>
#include <locale>
#include <string>

#include "src/float/grisu.h"
#include "zant/format-inl.h"

namespace zant {
inline namespace v6 {
namespace internal {

// clang-format off
// The two digits of n (0 to 99) at positions 2n and 2n + 1.
const char format_data::digit_pairs[200] = {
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
const char format_data::lower_hex_chars[17] = "0123456789abcdef";
const char format_data::sign_chars[4] = {'\0', '-', '+', ' '};
const uint32_t format_data::digit_count_bounds_u32[10] = {
    0, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};
const uint64_t format_data::digit_count_bounds_u64[20] = {
    0, 10ULL, 100ULL, 1000ULL, 10000ULL,
    100000ULL, 1000000ULL, 10000000ULL, 100000000ULL, 1000000000ULL,
    10000000000ULL, 100000000000ULL, 1000000000000ULL, 10000000000000ULL, 100000000000000ULL,
    1000000000000000ULL, 10000000000000000ULL, 100000000000000000ULL, 1000000000000000000ULL, 10000000000000000000ULL,
};
const uint64_t format_data::powers_of_ten_u64[20] = {
    1ULL, 10ULL, 100ULL, 1000ULL, 10000ULL,
    100000ULL, 1000000ULL, 10000000ULL, 100000000ULL, 1000000000ULL,
    10000000000ULL, 100000000000ULL, 1000000000000ULL, 10000000000000ULL, 100000000000000ULL,
    1000000000000000ULL, 10000000000000000ULL, 100000000000000000ULL, 1000000000000000000ULL, 10000000000000000000ULL,
};
// clang-format on

void throw_format_error(const char* message) { throw format_error(message); }

void append_decimal(buffer<char>& out, int value) {
  output_writer<char>(out).put_integer(value, nullptr);
}

namespace {

// One copy of the locale, one facet, all three values: each resolve() of a null
// handle copies whatever locale is global at that moment.
template <typename Char>
void read_punctuation(locale_handle loc, numeric_punctuation<Char>& out) {
  std::locale resolved = loc.resolve();
  const std::numpunct<Char>& facet = std::use_facet<std::numpunct<Char>>(resolved);
  std::string grouping = facet.grouping();
  out.thousands_sep = facet.thousands_sep();
  out.decimal_point = facet.decimal_point();
  out.grouping_size =
      grouping.size() < max_grouping_size ? grouping.size() : max_grouping_size;
  if (out.grouping_size != 0)
    std::memcpy(out.grouping, grouping.data(), out.grouping_size);
}

}  // namespace

void read_numeric_punctuation(locale_handle loc, numeric_punctuation<char>& out) {
  read_punctuation(loc, out);
}
void read_numeric_punctuation(locale_handle loc, numeric_punctuation<wchar_t>& out) {
  read_punctuation(loc, out);
}

template class output_writer<char>;
template class output_writer<wchar_t>;

namespace {

// Writes chars[0..n) widened to Char at out. With spare set (narrow output only
// looks at it), n <= 17, chars has 17 readable bytes and out has 17 writable ones:
// the copy is then of a fixed size, which the compiler turns into two moves
// instead of a call; what lands past n is overwritten or left beyond the size.
template <typename Char>
inline Char* copy_chars(const char* chars, int n, Char* out, bool spare) {
  if (std::is_same<Char, char>::value) {
    if (spare) {
      std::memcpy(out, chars, 16);
      if (n > 16) out[16] = static_cast<Char>(chars[16]);
    } else {
      std::memcpy(out, chars, static_cast<size_t>(n));
    }
  } else {
    for (int i = 0; i < n; ++i) out[i] = static_cast<Char>(chars[i]);
  }
  return out + n;
}

template <typename Char>
inline Char* fill_zeros(int n, Char* out) {
  if (std::is_same<Char, char>::value) {
    std::memset(out, '0', static_cast<size_t>(n));
  } else {
    for (int i = 0; i < n; ++i) out[i] = Char('0');
  }
  return out + n;
}

// write_shortest is inlined into both of its callers: as a call of its own it
// cost the "{}" path some 20 instructions of register saving per value.
#if defined(__GNUC__) || defined(__clang__)
#define ZANT_SHORTEST_INLINE inline __attribute__((always_inline))
#else
#define ZANT_SHORTEST_INLINE inline
#endif

// Writes n digits with the point point_pos digits after the first (point_pos < n):
// "12.34" for point_pos 2, or "0." and -point_pos zeros before the digits for
// point_pos <= 0. spare as for copy_chars.
template <typename Char>
#if defined(__GNUC__)
__attribute__((always_inline))  // each caller's constant spare must fold away
#endif
inline void
write_with_fraction(const char* digits, int n, int point_pos, Char* p, bool spare) {
  if (point_pos > 0) {
    p = copy_chars(digits, point_pos, p, spare);
    *p++ = Char('.');
    copy_chars(digits + point_pos, n - point_pos, p, spare);
  } else {
    *p++ = Char('0');
    *p++ = Char('.');
    p = fill_zeros(-point_pos, p);
    copy_chars(digits, n, p, spare);
  }
}

// The digits in a small local array and the size worked out directly, so the
// output is claimed once and written once; write_float's spec mapping, 500-char
// digit buffer and counting pass over the layout are not needed for this form.
template <typename Char>
ZANT_SHORTEST_INLINE bool write_shortest(buffer<Char>& out, double magnitude, bool single,
                                         sign_mode sign) {
  ZANT_ASSERT(magnitude >= 0, "value is negative");
  // grisu_max_digits of room, as grisu_shortest needs; at most 17 digits come back.
  char digits[grisu_max_digits];
  int n = 1, exp = 0;
  if (magnitude == 0) {
    digits[0] = '0';
  } else {
    int first_exp = 0;
    if (ZANT_UNLIKELY(!grisu_shortest(magnitude, single, digits, n, exp, first_exp)))
      return false;
  }
  ZANT_ASSERT(n <= 17, "invalid number of digits");
  // point_pos is where the point goes relative to the first digit; the general
  // style switches to an exponent outside [-3, 16] (16 is the limit without a
  // precision).
  int point_pos = n + exp;
  size_t size;
  bool exponent_form = point_pos < -3 || point_pos > 16;
  if (exponent_form) {
    size = static_cast<size_t>(n + (n > 1 ? 1 : 0) + 2) +
           exponent_digit_count(point_pos - 1);
  } else if (n <= point_pos) {
    size = static_cast<size_t>(point_pos + 2);  // digits, zeros, ".0"
  } else if (point_pos > 0) {
    size = static_cast<size_t>(n + 1);  // digits with the point inside
  } else {
    size = static_cast<size_t>(2 - point_pos + n);  // "0.", zeros, digits
  }
  bool has_sign = sign != sign_mode::none;
  size_t old = out.size();
  size_t end = old + size + (has_sign ? 1 : 0);
  out.resize(end);
  // Room for a fixed-size digit copy that starts anywhere in the field.
  constexpr size_t copy_size = 17;
  static_assert(copy_size < grisu_max_digits, "the digit array holds a whole copy");
  bool spare = out.capacity() - end >= copy_size;
  Char* p = out.data() + old;
  if (has_sign) *p++ = static_cast<Char>(format_data::sign_chars[static_cast<int>(sign)]);
  if (exponent_form) {
    *p++ = static_cast<Char>(digits[0]);
    if (n > 1) {
      *p++ = Char('.');
      p = copy_chars(digits + 1, n - 1, p, spare);
    }
    // The exponent as append_exponent writes it (at least two digits); a double's
    // lies within [-324, 308].
    int e = point_pos - 1;
    p[0] = Char('e');
    p[1] = e < 0 ? Char('-') : Char('+');
    p += 2;
    unsigned magnitude_e = static_cast<unsigned>(e < 0 ? -e : e);
    ZANT_ASSERT(magnitude_e < 1000, "exponent out of range");
    if (magnitude_e >= 100) {
      *p++ = static_cast<Char>('0' + magnitude_e / 100);
      magnitude_e %= 100;
    }
    const char* pair = &format_data::digit_pairs[2 * magnitude_e];
    p[0] = static_cast<Char>(pair[0]);
    p[1] = static_cast<Char>(pair[1]);
  } else if (n <= point_pos) {
    p = copy_chars(digits, n, p, spare);
    p = fill_zeros(point_pos - n, p);
    p[0] = Char('.');
    p[1] = Char('0');
  } else {
    write_with_fraction(digits, n, point_pos, p, spare);
  }
  return true;
}

// Like write_shortest: the digits in a local array, the size from the digit count,
// one claim and one pass over the output. Only the common form is taken here, n
// digits ending at the last requested decimal; anything else (zero, a value that
// rounds to nothing, an undecided rounding) is left to write_float.
template <typename Char>
bool write_fixed(buffer<Char>& out, double magnitude, int precision, sign_mode sign) {
  ZANT_ASSERT(magnitude >= 0, "value is negative");
  if (precision < 1 || precision > 17 || magnitude == 0) return false;
  // grisu_max_digits of room, as grisu_precision needs.
  char digits[grisu_max_digits];
  int n = 0, exp = 0;
  if (!grisu_precision(magnitude, precision, true, digits, n, exp)) return false;
  if (n <= 0 || exp != -precision) return false;
  ZANT_ASSERT(n <= grisu_max_digits, "invalid number of digits");
  // point_pos is the number of integral digits; at or below zero the value is
  // "0." with -point_pos zeros before the digits.
  int point_pos = n - precision;
  size_t size =
      point_pos > 0 ? static_cast<size_t>(n + 1) : static_cast<size_t>(precision + 2);
  bool has_sign = sign != sign_mode::none;
  size_t old = out.size();
  out.resize(old + size + (has_sign ? 1 : 0));
  Char* p = out.data() + old;
  if (has_sign) *p++ = static_cast<Char>(format_data::sign_chars[static_cast<int>(sign)]);
  write_with_fraction(digits, n, point_pos, p, false);
  return true;
}

// A float or double field without a spec. Infinities, NaNs and the values Grisu
// cannot decide (under 1% of random doubles) take write_float.
template <typename Char>
void write_plain_float(buffer<Char>& out, double value, bool single) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof(bits));
  bool negative = (bits >> 63) != 0;
  double magnitude = negative ? -value : value;
  if (ZANT_LIKELY(std::isfinite(magnitude)) &&
      write_shortest(out, magnitude, single,
                     negative ? sign_mode::minus : sign_mode::none))
    return;
  field_spec<Char> spec;
  if (single) {
    output_writer<Char>(out).write_floating_point(static_cast<float>(value), spec);
  } else {
    output_writer<Char>(out).write_floating_point(value, spec);
  }
}

}  // namespace

bool write_shortest_float(buffer<char>& out, double magnitude, bool single,
                          sign_mode sign) {
  return write_shortest(out, magnitude, single, sign);
}
bool write_shortest_float(buffer<wchar_t>& out, double magnitude, bool single,
                          sign_mode sign) {
  return write_shortest(out, magnitude, single, sign);
}

bool write_fixed_float(buffer<char>& out, double magnitude, int precision,
                       sign_mode sign) {
  return write_fixed(out, magnitude, precision, sign);
}
bool write_fixed_float(buffer<wchar_t>& out, double magnitude, int precision,
                       sign_mode sign) {
  return write_fixed(out, magnitude, precision, sign);
}

#undef ZANT_SHORTEST_INLINE

// The sole "{}" fields: what arg_writer does for each kind without a spec.
#define ZANT_PLAIN_FIELDS(Char)                                                        \
  void write_plain_field(buffer<Char>& out, int value) {                               \
    output_writer<Char>(out).put_integer(value, nullptr);                              \
  }                                                                                    \
  void write_plain_field(buffer<Char>& out, unsigned value) {                          \
    output_writer<Char>(out).put_integer(value, nullptr);                              \
  }                                                                                    \
  void write_plain_field(buffer<Char>& out, long long value) {                         \
    output_writer<Char>(out).put_integer(value, nullptr);                              \
  }                                                                                    \
  void write_plain_field(buffer<Char>& out, unsigned long long value) {                \
    output_writer<Char>(out).put_integer(value, nullptr);                              \
  }                                                                                    \
  void write_plain_field(buffer<Char>& out, bool value) {                              \
    output_writer<Char>(out).put_bool(value, nullptr);                                 \
  }                                                                                    \
  void write_plain_field(buffer<Char>& out, Char value) { out.push_back(value); }      \
  void write_plain_field(buffer<Char>& out, float value) {                             \
    write_plain_float(out, value, true);                                               \
  }                                                                                    \
  void write_plain_field(buffer<Char>& out, double value) {                            \
    write_plain_float(out, value, false);                                              \
  }                                                                                    \
  void write_plain_field(buffer<Char>& out, long double value) {                       \
    field_spec<Char> spec;                                                             \
    output_writer<Char>(out).write_floating_point(value, spec);                        \
  }                                                                                    \
  void write_plain_field(buffer<Char>& out, const Char* value) {                       \
    output_writer<Char>(out).put_cstring(value, nullptr);                              \
  }                                                                                    \
  void write_plain_field(buffer<Char>& out, string_value<Char> value) {                \
    output_writer<Char>(out).put_text(basic_string_view<Char>(value.data, value.size), \
                                      nullptr);                                        \
  }                                                                                    \
  void write_plain_field(buffer<Char>& out, const void* value) {                       \
    output_writer<Char>(out).put_pointer(reinterpret_cast<uintptr_t>(value), nullptr); \
  }
ZANT_PLAIN_FIELDS(char)
ZANT_PLAIN_FIELDS(wchar_t)
#undef ZANT_PLAIN_FIELDS

}  // namespace internal

std::string vformat(string_view format_str, format_args args) {
  memory_buffer buf;
  internal::run_format(buf, format_str, args, locale_handle());
  return std::string(buf.data(), buf.size());
}

std::wstring vformat(wstring_view format_str, wformat_args args) {
  wmemory_buffer buf;
  internal::run_format(buf, format_str, args, locale_handle());
  return std::wstring(buf.data(), buf.size());
}

buffer<char>& vformat_to(buffer<char>& buf, string_view format_str, format_args args) {
  internal::run_format_checked(buf, format_str, args, locale_handle());
  return buf;
}

buffer<wchar_t>& vformat_to(buffer<wchar_t>& buf, wstring_view format_str,
                            wformat_args args) {
  internal::run_format_checked(buf, format_str, args, locale_handle());
  return buf;
}

buffer<char>& vformat_to(buffer<char>& buf, string_view format_str, format_args args,
                         locale_handle loc) {
  internal::run_format_checked(buf, format_str, args, loc);
  return buf;
}

buffer<wchar_t>& vformat_to(buffer<wchar_t>& buf, wstring_view format_str,
                            wformat_args args, locale_handle loc) {
  internal::run_format_checked(buf, format_str, args, loc);
  return buf;
}

namespace internal {

void vformat_to_unaliased(buffer<char>& buf, string_view format_str, format_args args) {
  run_format(buf, format_str, args, locale_handle());
}
void vformat_to_unaliased(buffer<wchar_t>& buf, wstring_view format_str,
                          wformat_args args) {
  run_format(buf, format_str, args, locale_handle());
}
void vformat_to_aliased(buffer<char>& buf, string_view format_str, format_args args,
                        locale_handle loc) {
  run_format_aliased(buf, format_str, args, loc);
}
void vformat_to_aliased(buffer<wchar_t>& buf, wstring_view format_str, wformat_args args,
                        locale_handle loc) {
  run_format_aliased(buf, format_str, args, loc);
}

}  // namespace internal

}  // namespace v6
}  // namespace zant
