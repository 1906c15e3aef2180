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

static_assert(grisu_max_digits >= float_layout<char>::digit_room,
              "the shortcuts' digit arrays can be read in fixed-size blocks");

// The shortcuts below put Grisu's digits into a small local array and hand them
// to float_layout with their spec ready-made: write_float's spec mapping, 500-char
// digit buffer and alignment step are not needed for these fields. write_shortest
// is inlined into both of its callers: as a call of its own it cost the "{}" path
// some 20 instructions of register saving per value.

// "{}" with sign: the general style with the point kept, no precision.
template <typename Char>
ZANT_FLOAT_INLINE bool write_shortest(buffer<Char>& out, double magnitude, bool single,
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
  // Also tells the compiler the digit count's range, which folds away the parts
  // of the layout that need more digits than the precision.
  ZANT_ASSERT(n >= 1 && n <= 17, "shortest digit count outside 1..17");
  float_spec spec{};
  spec.precision = -1;
  spec.style = float_style::general;
  spec.sign = sign;
  spec.keep_zeros = true;
  float_layout<Char>(digits, n, exp, spec, Char('.')).append_to(out);
  return true;
}

// "{:.Nf}" with sign, for the common form only: n digits ending at the last
// requested decimal. Anything else (zero, a value that rounds to nothing, an
// undecided rounding) is left to write_float.
template <typename Char>
ZANT_FLOAT_INLINE bool write_fixed(buffer<Char>& out, double magnitude, int precision,
                                   sign_mode sign) {
  ZANT_ASSERT(magnitude >= 0, "value is negative");
  if (precision < 1 || precision > 17 || magnitude == 0) return false;
  // grisu_max_digits of room, as grisu_precision needs.
  char digits[grisu_max_digits];
  int n = 0, exp = 0;
  if (!grisu_precision(magnitude, precision, true, digits, n, exp)) return false;
  if (n <= 0 || exp != -precision) return false;
  ZANT_ASSERT(n <= grisu_max_digits, "more fixed digits than the digit array holds");
  float_spec spec{};
  spec.precision = precision;
  spec.style = float_style::fixed;
  spec.sign = sign;
  spec.keep_zeros = true;
  float_layout<Char>(digits, n, exp, spec, Char('.')).append_to(out);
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
  // Straight to write_float: the shortcut has just declined this value.
  field_spec<Char> spec;
  output_writer<Char> writer(out);
  write_float(writer, value, spec, single);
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
