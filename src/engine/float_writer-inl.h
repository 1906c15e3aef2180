// The float writers: the general writer of any field spec and value, the shortcuts of
// "{}" and "{:.Nf}" fields, and the entry points' body, from the digits of src/float/
// to the float layout. Instantiated by src/engine/float_writer_narrow.cc and
// src/engine/float_writer_wide.cc.
#ifndef ZANT_SRC_ENGINE_FLOAT_WRITER_INL_H_
#define ZANT_SRC_ENGINE_FLOAT_WRITER_INL_H_

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>
#include <utility>

#include "src/engine/digits.h"
#include "src/engine/float_layout.h"
#include "src/engine/float_writer.h"
#include "src/float/float_spec.h"
#include "src/float/grisu.h"
#include "src/float/long_double_bits.h"
#include "src/float/printf_fallback.h"
#include "zant/format.h"

namespace zant {
inline namespace v6 {
namespace internal {

// The sign a float field prints for value, which becomes its magnitude: minus for
// a set sign bit (-0.0 and NaNs with it included), otherwise the field's sign mode,
// where minus (a sign for negative values only) means none.
template <typename T>
ZANT_FLOAT_INLINE sign_mode take_sign(T& value, sign_mode field_sign) {
  if (std::signbit(value)) {
    value = -value;
    return sign_mode::minus;
  }
  return field_sign == sign_mode::minus ? sign_mode::none : field_sign;
}

// The precision from which on every further digit of a T is an exact zero: in fixed
// style the decimals of the smallest subnormal (2^-1074 for a double has 1074),
// beyond which no value has a non-zero decimal; in the other styles that many
// significant digits more than the integral digits of the largest value.
template <typename T>
constexpr int exact_precision(float_style style) {
  using limits = std::numeric_limits<T>;
  int decimals = limits::digits - limits::min_exponent;
  return style == float_style::fixed ? decimals : decimals + limits::max_exponent10 + 2;
}

template <typename Char, typename T>
void put_float_field(output_writer<Char>& w, T value, field_spec<Char>& spec,
                     bool single);

// A finite float with 'L', not in hexadecimal, where the locale groups digits: the
// value alone (sign, digits, point) is written apart, and then placed in the field
// with the locale's separators in its integral digits and the locale's decimal point
// (numeric alignment fills after the sign, and the fill is not grouped). false, having
// written nothing, for a locale without digit groups.
template <typename Char, typename T>
bool put_grouped_float(output_writer<Char>& w, T value, const field_spec<Char>& spec,
                       bool single) {
  numeric_punctuation<Char> punct = w.punctuation();
  basic_string_view<char> groups = punct.groups();
  if (groups.size() == 0 || punct.thousands_sep == Char(0)) return false;
  basic_memory_buffer<Char> text;
  output_writer<Char> plain_writer = w.writer_for(text);
  field_spec<Char> plain = spec;
  plain.width = 0;
  plain.align = alignment::none;
  plain.localized = false;
  put_float_field(plain_writer, value, plain, single);

  const Char* s = text.data();
  size_t length = text.size();
  size_t sign = length != 0 && !is_digit(s[0]) ? 1 : 0;
  size_t digits = 0;
  while (sign + digits < length && is_digit(s[sign + digits])) ++digits;
  if (digits == 0) return false;  // no integral digits: nothing to group
  size_t grouped = static_cast<size_t>(grouped_size(static_cast<int>(digits), groups));
  size_t total = length - digits + grouped;

  basic_memory_buffer<Char> field;
  field.resize(total);
  Char* p = field.data();
  for (size_t i = 0; i < sign; ++i) *p++ = s[i];
  Char* q = p + grouped;
  separator_inserter<Char> insert(groups, punct.thousands_sep);
  for (size_t i = sign + digits - 1;; --i) {
    *--q = s[i];
    if (i == sign) break;
    insert(q);
  }
  p += grouped;
  for (size_t i = sign + digits; i < length; ++i)
    *p++ = s[i] == Char('.') ? punct.decimal_point : s[i];

  // Placed as a text is, or the fill after the sign for numeric alignment, in runs a
  // bounded buffer takes.
  size_t width = to_unsigned_checked(spec.width);
  if (spec.align == alignment::numeric && width > total) {
    buffer<Char>& out = w.out();
    out.append(field.data(), field.data() + sign);
    append_fill(out, width - total, spec);
    out.append(field.data() + sign, field.data() + total);
  } else {
    w.emit_field(spec, text_body<Char>{field.data(), total}, alignment::right);
  }
  return true;
}

// The general float writer, behind the put_float members: any field spec (which it
// may adjust: alignment, fill), any finite or non-finite value. T is double or long
// double; single is set for a value that came from a float.
template <typename Char, typename T>
void put_float_field(output_writer<Char>& w, T value, field_spec<Char>& spec,
                     bool single) {
  if constexpr (std::is_same<T, long double>::value) value = canonical_long_double(value);
  if (spec.localized && spec.type != 'a' && spec.type != 'A' && std::isfinite(value) &&
      put_grouped_float(w, value, spec, single))
    return;
  float_spec fs = parse_float_presentation(spec);
  fs.sign = take_sign(value, spec.sign);

  if (!std::isfinite(value)) {
    const char* text = std::isinf(value) ? (fs.uppercase ? "INF" : "inf")
                                         : (fs.uppercase ? "NAN" : "nan");
    // Zeros from the zero flag would read as part of a number ("00inf"): under
    // numeric alignment an infinity or NaN is right-aligned in spaces instead, as
    // printf's %05f does; any other fill is kept.
    if (spec.align == alignment::numeric) {
      spec.align = alignment::right;
      if (spec.fill_size == 1 && spec.fill[0] == Char('0')) spec.fill[0] = Char(' ');
    }
    w.emit_aligned(spec, nonfinite_body<Char>{fs.sign, text});
    return;
  }

  // Under numeric alignment the sign goes first and the fill between it and the
  // digits; the sign is written with the rest of the field, once nothing can fail.
  bool numeric = spec.align == alignment::numeric;
  sign_mode numeric_sign = sign_mode::none;
  if (numeric) std::swap(numeric_sign, fs.sign);
  if (spec.align == alignment::none) spec.align = alignment::right;

  basic_memory_buffer<char, inline_buffer_size> digits;
  if (fs.style == float_style::hex) {
    // Past hex_exact_digits every further hex digit is a zero: the text is made up to
    // there, and the rest of the precision goes in as zeros (counted, in a bounded
    // buffer, rather than made).
    int precision = spec.precision;
    size_t zeros = 0;
    if (ZANT_UNLIKELY(precision > hex_exact_digits)) {
      if (precision > max_float_precision) format_fault::number_is_too_big();
      zeros = static_cast<size_t>(precision - hex_exact_digits);
      precision = hex_exact_digits;
    }
    printf_float_digits(value, precision, fs, digits);
    sign_mode sign = numeric ? numeric_sign : fs.sign;
    hex_body<Char> body{sign, digits.data(), digits.size(), 0, &spec, zeros};
    if (numeric) {
      body.fill_count = numeric_fill_count(spec, body.size());
      output_writer<Char>::append_body(w.out(), body);
      return;
    }
    w.emit_aligned(spec, body);
    return;
  }

  int precision = spec.precision;
  if (precision < 0 && spec.type != 0) precision = 6;
  // Whatever the value: zero, which needs no digit generation, included.
  if (precision > max_float_precision) format_fault::number_is_too_big();
  // From here on significant digits, except in fixed style: the exponent style's
  // precision counts the digits after the first, and the general style's 0 means 1.
  if (fs.style == float_style::exponent)
    ++precision;
  else if (fs.style == float_style::general && precision == 0)
    precision = 1;
  fs.use_fast_path = true;
  fs.single_precision = single;
  // Past the exact digits of T every further decimal is a zero: the digits are made
  // up to there only, and the rest of the precision is laid out as zeros (counted,
  // in a bounded buffer, rather than made).
  int exact = exact_precision<T>(fs.style);
  int digit_precision = precision < exact ? precision : exact;
  int exp = float_to_digits(value, digit_precision, fs, digits);
  size_t extra_zeros = 0;
  fs.precision = precision;
  if (fs.style == float_style::fixed && precision > exact) {
    // The layout of the fixed style needs digits up to its last decimal.
    fs.precision = exact;
    extra_zeros = static_cast<size_t>(precision - exact);
  }

  Char point = fs.localized ? w.punctuation().decimal_point : Char('.');
  float_layout<Char> layout(digits.data(), static_cast<int>(digits.size()), exp, fs,
                            point);
  if (ZANT_UNLIKELY(extra_zeros != 0)) {
    zero_extended_body<Char> number{&layout, extra_zeros};
    if (numeric) {
      numeric_fill_body<Char, zero_extended_body<Char>> body{numeric_sign, 0, &spec,
                                                             &number};
      body.fill_count = numeric_fill_count(spec, body.size());
      output_writer<Char>::append_body(w.out(), body);
      return;
    }
    w.emit_aligned(spec, number);
    return;
  }
  if (numeric) {
    numeric_fill_body<Char> body{numeric_sign, 0, &spec, &layout};
    body.fill_count = numeric_fill_count(spec, body.size());
    output_writer<Char>::append_body(w.out(), body);
    return;
  }
  w.emit_aligned(spec, layout);
}

static_assert(grisu_max_digits >= float_layout<char>::digit_room,
              "the shortcuts' digit arrays can be read in fixed-size blocks");

// The shortcuts below put Grisu's digits into a small local array and hand them
// to float_layout with their spec ready-made: put_float_field's spec mapping, 500-char
// digit buffer and alignment step are not needed for these fields. Both are inlined
// into their callers (the argument writer's float entry points, and put_plain_float
// for put_shortest): as calls of their own they cost each field some 20
// instructions of register saving.

// The shortest form of a float field without type, precision or width ("{}",
// "{:+}"): appends the sign character for sign (nothing for none) and the shortest
// digits of magnitude in the general layout with the point kept (1.0, 0.001,
// 1e+16). Needs a finite magnitude >= 0 (holding a float value when single is set).
// Returns false, having appended nothing, for a value whose shortest digits need
// the exact fallback; the caller then takes the general float writer.
template <typename Char>
ZANT_FLOAT_INLINE bool put_shortest(buffer<Char>& out, double magnitude, bool single,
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
  spec.digit_after_point = true;
  float_layout<Char>(digits, n, exp, spec, Char('.')).put(out);
  return true;
}

// The fixed form of a double field with precision 1 to 17 and no width ("{:.10f}"):
// appends the sign character for sign and magnitude with precision digits after
// the point (0.0001234500, 12.5000000000). Needs a finite magnitude >= 0. Returns
// false, having appended nothing, for zero, for precisions outside 1..17 and for
// values whose digits Grisu cannot decide or that round below the first kept
// decimal; the caller then takes the general float writer.
template <typename Char>
ZANT_FLOAT_INLINE bool put_fixed(buffer<Char>& out, double magnitude, int precision,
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
  float_layout<Char>(digits, n, exp, spec, Char('.')).put(out);
  return true;
}

// The fields that the shortcuts write (put_shortest, put_fixed), tried
// before put_float_field, whose spec mapping and digit buffer they do not need:
// "{:+}" and the like, with no type, precision, width or '#', where nothing but
// the sign differs from "{}"; and "{:.10f}" and the like, where without a width the
// alignment and fill do nothing ('F' differs only for infinities and NaNs, which
// are left to put_float_field, and '#' not at all, the point being written
// anyway). False when the field is not one of these or the shortcut leaves the
// value to put_float_field.
template <typename Char>
ZANT_FLOAT_INLINE bool put_float_shortcut(buffer<Char>& out, double value,
                                          const field_spec<Char>& spec, bool single) {
  if (spec.width != 0 || spec.localized || !std::isfinite(value)) return false;
  bool shortest = spec.type == 0 && spec.precision < 0;
  if (shortest ? spec.alternate : spec.type != 'f' && spec.type != 'F') return false;
  sign_mode sign = take_sign(value, spec.sign);
  return shortest ? put_shortest(out, value, single, sign)
                  : put_fixed(out, value, spec.precision < 0 ? 6 : spec.precision, sign);
}

// A float or double field without a spec. Infinities, NaNs and the values Grisu
// cannot decide (under 1% of random doubles) take put_float_field.
template <typename Char>
void put_plain_float(buffer<Char>& out, double value, bool single) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof(bits));
  bool negative = (bits >> 63) != 0;
  double magnitude = negative ? -value : value;
  if (ZANT_LIKELY(std::isfinite(magnitude)) &&
      put_shortest(out, magnitude, single, negative ? sign_mode::minus : sign_mode::none))
    return;
  // Straight to put_float_field: the shortcut has just declined this value.
  field_spec<Char> spec;
  output_writer<Char> writer(out);
  put_float_field(writer, value, spec, single);
}

// What put_float_arg does, for the units that define it. A float or double without a
// spec takes the shortest form's own path; a spec tries the shortcuts first.
template <typename Char, typename T>
ZANT_FLOAT_INLINE void put_float_value(output_writer<Char>& w, T value,
                                       field_spec<Char>* spec) {
  constexpr bool single = std::is_same<T, float>::value;
  if constexpr (std::is_same<T, long double>::value) {
    field_spec<Char> plain;
    put_float_field(w, value, spec ? *spec : plain, false);
  } else if (!spec) {
    put_plain_float(w.out(), static_cast<double>(value), single);
  } else if (!put_float_shortcut(w.out(), static_cast<double>(value), *spec, single)) {
    put_float_field(w, static_cast<double>(value), *spec, single);
  }
}

}  // namespace internal
}  // namespace v6
}  // namespace zant

#endif  // ZANT_SRC_ENGINE_FLOAT_WRITER_INL_H_
