// Out-of-line template code of zant, included by the library's sources and by the
// tests of internals (it is not installed): the shared tables and digit counts, the
// output writer and its field bodies, the integer, text and pointer writers, the
// float presentation, the argument writer, and the driver that runs a call. src/engine/narrow.cc
// and src/engine/wide.cc instantiate it for char and wchar_t.
#ifndef ZANT_FORMAT_INL_H_
#define ZANT_FORMAT_INL_H_

#include <climits>
#include <cmath>
#include <cstring>
#include <cwchar>
#include <tuple>
#include <utility>

#include "src/text/escape.h"
#include "src/float/float_spec.h"
#include "src/float/grisu.h"
#include "src/float/long_double_bits.h"
#include "src/float/printf_fallback.h"
#include "src/engine/format_data.h"
#include "zant/format.h"

namespace zant {
inline namespace v6 {

namespace internal {

// Appends value in decimal ('-' first when negative) to out.
void append_decimal(buffer<char>& out, int value);

}  // namespace internal

// ===== The output writer and its field bodies ==========================================

namespace internal {

// Short runs of code units written without a call: the fill of a padded field and
// the text of a short string are mostly under 16 code units, where memset's and
// memcpy's calls cost more than the stores. Narrow runs of 8 or more are written in
// 8-byte stores, the last one overlapping the one before it; shorter ones in one or
// two overlapping stores of 4, 2 or 1 bytes. Nothing outside [p, p + n) is written
// and nothing outside [source, source + n) is read.
// fill_units is called, not inlined: the fills of every field body inlined into
// every writer would cost a program some 20 KB for a few instructions per field.
template <typename Char>
ZANT_NOINLINE inline void fill_units(Char* p, size_t n, Char c) {
  if constexpr (sizeof(Char) == 1) {
    if (n <= 64) {
      uint64_t pattern = 0x0101010101010101u * static_cast<unsigned char>(c);
      if (n >= 8) {
        for (size_t i = 0; i + 8 < n; i += 8) std::memcpy(p + i, &pattern, 8);
        std::memcpy(p + n - 8, &pattern, 8);
      } else if (n >= 4) {
        uint32_t v = static_cast<uint32_t>(pattern);
        std::memcpy(p, &v, 4);
        std::memcpy(p + n - 4, &v, 4);
      } else if (n >= 2) {
        uint16_t v = static_cast<uint16_t>(pattern);
        std::memcpy(p, &v, 2);
        std::memcpy(p + n - 2, &v, 2);
      } else if (n == 1) {
        *p = c;
      }
      return;
    }
  }
  for (size_t i = 0; i < n; ++i) p[i] = c;
}

template <typename Char>
inline void copy_units(Char* p, const Char* source, size_t n) {
  if constexpr (sizeof(Char) == 1) {
    if (n <= 16) {
      if (n >= 8) {
        uint64_t first, last;
        std::memcpy(&first, source, 8);
        std::memcpy(&last, source + n - 8, 8);
        std::memcpy(p, &first, 8);
        std::memcpy(p + n - 8, &last, 8);
      } else if (n >= 4) {
        uint32_t first, last;
        std::memcpy(&first, source, 4);
        std::memcpy(&last, source + n - 4, 4);
        std::memcpy(p, &first, 4);
        std::memcpy(p + n - 4, &last, 4);
      } else if (n != 0) {
        // 1 to 3: the first, the middle and the last (some of them the same).
        Char a = source[0], b = source[n / 2], z = source[n - 1];
        p[0] = a;
        p[n / 2] = b;
        p[n - 1] = z;
      }
      return;
    }
  }
  if (n != 0) std::memcpy(p, source, n * sizeof(Char));
}

// Field bodies: what emit_aligned places in a field. A body reports size(), the
// exact number of code units it writes, and write(p) writes exactly that many code
// units starting at p.

// A run of code units, converted one by one when Source is narrower than Char.
template <typename Char, typename Source = Char>
struct text_body {
  const Source* data;
  size_t length;

  size_t size() const { return length; }
  void write(Char* p) const {
    if constexpr (std::is_same<Char, Source>::value) {
      copy_units(p, data, length);
    } else {
      for (size_t i = 0; i < length; ++i) p[i] = static_cast<Char>(data[i]);
    }
  }
};

// "0x" and the lower-case hexadecimal digits of an address.
template <typename Char>
struct pointer_body {
  uint64_t value;
  int digits;
  size_t size() const { return static_cast<size_t>(digits) + 2; }
  void write(Char* p) const {
    p[0] = Char('0');
    p[1] = Char('x');
    p += 2 + digits;
    uint64_t v = value;
    do {
      *--p = static_cast<Char>(format_data::lower_hex_chars[v & 15]);
      v >>= 4;
    } while (v != 0);
  }
};

// Writes values at the end of one output buffer. Its verbs, here and in the writers
// built on it, each have one meaning:
//   claim     grows the output by a count of code units and returns the first of them,
//             to be written right away (claim_field: the same for a whole padded field,
//             the fill already written);
//   put_*     writes one value at the end of the output: claims its room once (a padded
//             field at once, fill included) and fills it (put_integer, put_text,
//             put_float_arg, ...);
//   emit_*    places a field body (an object that knows its size and writes itself)
//             in a padded field at the end of the output;
//   write_*   writes at a given position inside room already claimed, and never grows
//             the output (the bodies' write(p), write_decimal_digits, write_exponent).
template <typename Char>
class output_writer {
 public:
  using char_type = Char;

  // punctuation is the locale's of the formatting call the writer serves; without
  // one, each field that needs the locale reads the global one anew.
  explicit output_writer(buffer<Char>& out,
                         punctuation_cache<Char>* punctuation = nullptr) noexcept
      : out_(&out), punctuation_(punctuation) {}

  buffer<Char>& out() const noexcept { return *out_; }
  locale_handle locale() const noexcept {
    return punctuation_ ? punctuation_->locale() : locale_handle();
  }

  // The grouping, separator and decimal point of the writer's locale, all from one
  // reading of it: the call's, or for a writer without a call, a fresh one.
  numeric_punctuation<Char> punctuation() const {
    if (punctuation_) return punctuation_->get();
    numeric_punctuation<Char> p;
    read_numeric_punctuation(locale_handle(), p);
    return p;
  }

  // Grows the output by n code units and returns the first of them, to be written
  // right away. The pointer is valid until the next growth of the output.
  Char* claim(size_t n) {
    size_t old = out_->size();
    out_->resize(old + n);
    return out_->data() + old;
  }

  // Claims a field for a body of size code units and returns where the body goes.
  // When spec.width is larger than size the field has spec.width code units and the
  // fill (spec.fill[0]) is written around the body's place by the alignment, or by
  // fallback when the spec has none: right fills before, center splits the fill (the
  // extra unit after), every other alignment fills after. A body wider than the field
  // is never cut. The one padding step of every writer, compiled once per code-unit
  // type (no copy per body type): the bodies only write themselves where it says.
  Char* claim_field(const field_spec<Char>& spec, size_t size, alignment fallback) {
    size_t width = to_unsigned_checked(spec.width);
    if (width <= size) return claim(size);
    Char* p = claim(width);
    size_t fill_count = width - size;
    Char fill = spec.fill[0];
    alignment align = spec.align;
    if (fallback != alignment::none && align == alignment::none) align = fallback;
    if (align == alignment::right) {
      fill_n(p, fill_count, fill);
      return p + fill_count;
    }
    if (align == alignment::center) {
      size_t before = fill_count / 2;
      fill_n(p, before, fill);
      fill_n(p + before + size, fill_count - before, fill);
      return p + before;
    }
    fill_n(p + size, fill_count, fill);
    return p;
  }

  // Places body in a field of spec.width code units (see claim_field; a spec without
  // alignment fills after).
  template <typename Body>
  void emit_aligned(const field_spec<Char>& spec, const Body& body) {
    body.write(claim_field(spec, body.size(), alignment::none));
  }

  void put_code_unit(Char c) { out_->push_back(c); }
  // Writes a character argument's code unit; with a spec of an integer type, its
  // numeric value by that spec. Throws format_error "invalid format specifier for
  // char" for a spec with '=', a sign or '#' and type none or 'c'.
  void put_char(Char value, const field_spec<Char>* spec);
  // Writes "true" or "false"; with a spec of some type, the integer 1 or 0 by it.
  void put_bool(bool value, const field_spec<Char>* spec);
  // Writes s; with a spec, the precision cuts it and the spec aligns it. With type
  // '?' s is written escaped (write_escaped_string), and the precision counts the
  // code units of the escaped text, quotes included, cutting it only between whole
  // characters and escape sequences.
  void put_text(basic_string_view<Char> s, const field_spec<Char>* spec);
  // Writes a NUL-terminated string like put_text; a null pointer throws format_error
  // "string pointer is null".
  void put_cstring(const Char* s, const field_spec<Char>* spec);
  // Writes "0x" and the lower-case hex digits; right-aligned by default.
  void put_pointer(uint64_t value, const field_spec<Char>* spec);
  // Writes an integer: decimal without a spec, otherwise by the spec's presentation
  // (d x X b B o n), sign, prefix and alignment. Throws format_error "invalid type
  // specifier" for any other type.
  void put_integer(int value, const field_spec<Char>* spec);
  void put_integer(unsigned value, const field_spec<Char>* spec);
  void put_integer(long long value, const field_spec<Char>* spec);
  void put_integer(unsigned long long value, const field_spec<Char>* spec);

  static void fill_n(Char* p, size_t n, Char c) { fill_units(p, n, c); }

 protected:
  // The escaped forms of put_char and put_text (type '?'): the escaped text is made
  // apart, as its size is known only then, and placed in the field like a text.
  void put_escaped_char(Char value, const field_spec<Char>& spec);
  void put_escaped_text(basic_string_view<Char> s, const field_spec<Char>& spec);

  template <typename UInt>
  void put_integer_with_spec(bool negative, UInt magnitude, const field_spec<Char>& spec);
  // The form without a spec; static, so that a caller need not build a writer.
  template <typename UInt>
  static void put_decimal(buffer<Char>& out, bool negative, UInt magnitude);

  buffer<Char>* out_;
  punctuation_cache<Char>* punctuation_;  // null for a writer outside a call
};

// ===== Integer, text and pointer writers ===============================================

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

// The grouped decimal form: count code units, digits and separators.
template <typename Char, typename UInt>
struct grouped_digits {
  UInt magnitude;
  int count;
  int digit_count;
  basic_string_view<char> groups;
  Char sep;
  void write(Char* p) const {
    ZANT_ASSERT(count >= 0, "invalid digit count");
    Char* q = p + count;
    separator_inserter<Char> insert(groups, sep);
    UInt m = magnitude;
    for (int i = 0;; ++i) {
      *--q = static_cast<Char>('0' + static_cast<unsigned>(m % 10));
      m /= 10;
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
// alignment, then the digits.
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
};

template <typename Char, typename Digits>
void emit_integer(output_writer<Char>& w, const field_spec<Char>& spec,
                  const char* prefix, int prefix_size, int digit_count,
                  const Digits& digits) {
  size_t size = static_cast<size_t>(prefix_size) + static_cast<size_t>(digit_count);
  size_t pad_count = 0;
  if (spec.align == alignment::numeric) {
    size_t width = to_unsigned_checked(spec.width);
    if (width > size) {
      pad_count = width - size;
      size = width;
    }
  }
  integer_body<Char, Digits> body{prefix,    prefix_size, spec.fill[0],
                                  pad_count, size,        digits};
  body.write(w.claim_field(spec, size, alignment::right));
}

template <typename Char>
void output_writer<Char>::put_bool(bool value, const field_spec<Char>* spec) {
  if (spec && spec->type != 0) {
    put_integer(value ? 1 : 0, spec);
    return;
  }
  const char* text = value ? "true" : "false";
  text_body<Char, char> body{text, value ? size_t(4) : size_t(5)};
  if (!spec)
    body.write(claim(body.size()));
  else
    body.write(claim_field(*spec, body.size(), alignment::none));
}

template <typename Char>
void output_writer<Char>::put_char(Char value, const field_spec<Char>* spec) {
  if (!spec) {
    put_code_unit(value);
    return;
  }
  if (spec->type != 0 && spec->type != 'c' && spec->type != '?') {
    // A narrow code unit is a signed 8-bit value, a wide one an unsigned value.
    if constexpr (std::is_same<Char, char>::value)
      put_integer(static_cast<int>(static_cast<signed char>(value)), spec);
    else
      put_integer(static_cast<unsigned>(static_cast<std::make_unsigned_t<Char>>(value)),
                  spec);
    return;
  }
  if (spec->align == alignment::numeric || spec->sign != sign_mode::none ||
      spec->alternate)
    format_fault::invalid_format_specifier_for_char();
  if (spec->type == '?') {
    put_escaped_char(value, *spec);
    return;
  }
  *claim_field(*spec, 1, alignment::none) = value;
}

template <typename Char>
void output_writer<Char>::put_escaped_char(Char value, const field_spec<Char>& spec) {
  basic_memory_buffer<Char, 16> escaped;  // at most '\x{ffffffff}' and the quotes
  write_escaped_char(escaped, value);
  text_body<Char>{escaped.data(), escaped.size()}.write(
      claim_field(spec, escaped.size(), alignment::none));
}

template <typename Char>
void output_writer<Char>::put_escaped_text(basic_string_view<Char> s,
                                           const field_spec<Char>& spec) {
  basic_memory_buffer<Char> escaped;
  write_escaped_string(escaped, s);
  size_t length = escaped.size();
  if (spec.precision >= 0 && static_cast<size_t>(spec.precision) < length)
    length = escaped_prefix_size(basic_string_view<Char>(escaped.data(), length),
                                 static_cast<size_t>(spec.precision));
  text_body<Char>{escaped.data(), length}.write(
      claim_field(spec, length, alignment::none));
}

template <typename Char>
void output_writer<Char>::put_text(basic_string_view<Char> s,
                                   const field_spec<Char>* spec) {
  size_t length = s.size();
  if (!spec) {
    copy_units(claim(length), s.data(), length);
    return;
  }
  if (spec->type == '?') {
    put_escaped_text(s, *spec);
    return;
  }
  if (spec->precision >= 0 && static_cast<size_t>(spec->precision) < length)
    length = static_cast<size_t>(spec->precision);
  text_body<Char>{s.data(), length}.write(claim_field(*spec, length, alignment::none));
}

template <typename Char>
void output_writer<Char>::put_cstring(const Char* s, const field_spec<Char>* spec) {
  if (!s) format_fault::string_pointer_is_null();
  put_text(basic_string_view<Char>(s), spec);
}

template <typename Char>
void output_writer<Char>::put_pointer(uint64_t value, const field_spec<Char>* spec) {
  pointer_body<Char> body{value, (bit_length(value) + 3) / 4};
  if (!spec)
    body.write(claim(body.size()));
  else
    body.write(claim_field(*spec, body.size(), alignment::right));
}

template <typename Char>
template <typename UInt>
void output_writer<Char>::put_decimal(buffer<Char>& out, bool negative, UInt magnitude) {
  int n = decimal_digit_count(magnitude);
  size_t old = out.size();
  out.resize(old + static_cast<size_t>(n) + (negative ? 1 : 0));
  Char* p = out.data() + old;
  if (negative) *p++ = Char('-');
  write_decimal_digits(p, magnitude, n);
}

// Out of line: inlined into each of the integer writers, the spec's paths (every base,
// grouping) would be copied four times into every program.
template <typename Char>
template <typename UInt>
ZANT_NOINLINE void output_writer<Char>::put_integer_with_spec(
    bool negative, UInt magnitude, const field_spec<Char>& spec) {
  char prefix[4];
  int prefix_size = 0;
  if (negative)
    prefix[prefix_size++] = '-';
  else if (spec.sign == sign_mode::plus)
    prefix[prefix_size++] = '+';
  else if (spec.sign == sign_mode::space)
    prefix[prefix_size++] = ' ';

  int bits = 0;
  const char* chars = format_data::lower_hex_chars;
  switch (spec.type) {
    case 0:
    case 'd': {
      int n = decimal_digit_count(magnitude);
      emit_integer(*this, spec, prefix, prefix_size, n,
                   decimal_digits<Char, UInt>{magnitude, n});
      return;
    }
    case 'x':
    case 'X':
      bits = 4;
      if (spec.type == 'X') chars = upper_hex_chars;
      if (spec.alternate) prefix[prefix_size++] = '0', prefix[prefix_size++] = spec.type;
      break;
    case 'b':
    case 'B':
      bits = 1;
      if (spec.alternate) prefix[prefix_size++] = '0', prefix[prefix_size++] = spec.type;
      break;
    case 'o':
      bits = 3;
      if (spec.alternate && magnitude != 0) prefix[prefix_size++] = '0';
      break;
    case 'n': {
      int n = decimal_digit_count(magnitude);
      // Grouping and separator from one reading of the locale.
      const numeric_punctuation<Char>& punct = punctuation();
      basic_string_view<char> groups = punct.groups();
      Char sep = punct.thousands_sep;
      if (groups.size() == 0 || sep == Char(0)) {
        emit_integer(*this, spec, prefix, prefix_size, n,
                     decimal_digits<Char, UInt>{magnitude, n});
        return;
      }
      int size = grouped_size(n, groups);
      emit_integer(*this, spec, prefix, prefix_size, size,
                   grouped_digits<Char, UInt>{magnitude, size, n, groups, sep});
      return;
    }
    default:
      format_fault::invalid_type_specifier();
  }
  int n = radix_digit_count(magnitude, bits);
  emit_integer(*this, spec, prefix, prefix_size, n,
               radix_digits<Char, UInt>{magnitude, n, bits, chars});
}

template <typename Char>
void output_writer<Char>::put_integer(int value, const field_spec<Char>* spec) {
  bool negative = value < 0;
  uint32_t magnitude = static_cast<uint32_t>(value);
  if (negative) magnitude = 0 - magnitude;
  if (!spec)
    put_decimal(*out_, negative, magnitude);
  else
    put_integer_with_spec(negative, magnitude, *spec);
}

template <typename Char>
void output_writer<Char>::put_integer(unsigned value, const field_spec<Char>* spec) {
  if (!spec)
    put_decimal(*out_, false, static_cast<uint32_t>(value));
  else
    put_integer_with_spec(false, static_cast<uint32_t>(value), *spec);
}

template <typename Char>
void output_writer<Char>::put_integer(long long value, const field_spec<Char>* spec) {
  bool negative = value < 0;
  uint64_t magnitude = static_cast<uint64_t>(value);
  if (negative) magnitude = 0 - magnitude;
  if (!spec)
    put_decimal(*out_, negative, magnitude);
  else
    put_integer_with_spec(negative, magnitude, *spec);
}

template <typename Char>
void output_writer<Char>::put_integer(unsigned long long value,
                                      const field_spec<Char>* spec) {
  if (!spec)
    put_decimal(*out_, false, static_cast<uint64_t>(value));
  else
    put_integer_with_spec(false, static_cast<uint64_t>(value), *spec);
}

}  // namespace internal

// ===== Float presentation ==============================================================

// Forces the inlining of the float layout into each of its callers, where the
// caller's constant spec folds the layout's rules down to the few that apply.
#if defined(__GNUC__) || defined(__clang__)
#define ZANT_FLOAT_INLINE inline __attribute__((always_inline))
#else
#define ZANT_FLOAT_INLINE inline
#endif

// The float writers' entry points are weak where they are linked by use (see
// put_float_arg), so that the argument writer's calls do not link them; the units
// that define them (ZANT_FLOAT_WRITERS_UNIT) see them as they are.
#if ZANT_FLOATS_LINKED_BY_USE && !defined(ZANT_FLOAT_WRITERS_UNIT)
#define ZANT_FLOAT_ENTRY __attribute__((weak))
#else
#define ZANT_FLOAT_ENTRY
#endif

namespace internal {

// Writes the character of sign at p (nothing for none) and returns the position
// after it. Every float body writes its sign through here.
template <typename Char>
ZANT_FLOAT_INLINE Char* write_sign(Char* p, sign_mode sign) {
  if (sign != sign_mode::none)
    *p++ = static_cast<Char>(format_data::sign_chars[static_cast<int>(sign)]);
  return p;
}
inline size_t sign_size(sign_mode sign) { return sign != sign_mode::none ? 1 : 0; }

// Writes the exponent part after the 'e': a sign and at least two digits (e+05,
// e-10, e+100, e-1000). Needs -10000 < exp < 10000, which holds for every finite
// double and long double.
template <typename Char>
ZANT_FLOAT_INLINE Char* write_exponent(int exp, Char* out) {
  out[0] = exp < 0 ? Char('-') : Char('+');
  unsigned magnitude =
      exp < 0 ? 0u - static_cast<unsigned>(exp) : static_cast<unsigned>(exp);
  ZANT_ASSERT(magnitude < 10000, "exponent out of range");
  ++out;
  if (magnitude >= 100) {
    if (magnitude >= 1000) {
      *out++ = static_cast<Char>('0' + magnitude / 1000);
      magnitude %= 1000;
    }
    *out++ = static_cast<Char>('0' + magnitude / 100);
    magnitude %= 100;
  }
  const char* pair = &format_data::digit_pairs[2 * magnitude];
  out[0] = static_cast<Char>(pair[0]);
  out[1] = static_cast<Char>(pair[1]);
  return out + 2;
}

// The number of characters write_exponent writes, letter and sign excluded.
inline size_t exponent_digit_count(int exp) {
  if (exp < 0) exp = -exp;
  return exp >= 1000 ? 4 : exp >= 100 ? 3 : 2;
}

// The fixed-size copies of float_layout: with spare set, a run is written as one
// 16-unit block (two moves instead of a call to memcpy or memset) plus whatever
// lies beyond 16, and what lands past the run is overwritten by the next run or
// left beyond the field. spare needs 17 writable units after the field, and for a
// digit run a source of at most 17 digits in storage of float_layout::digit_room
// chars. Narrow output only: wide output is converted unit by unit anyway.
template <typename Char>
ZANT_FLOAT_INLINE Char* copy_digits(const char* digits, int n, Char* out, bool spare) {
  if (std::is_same<Char, char>::value) {
    if (spare) {
      std::memcpy(out, digits, 16);
      if (n > 16) out[16] = static_cast<Char>(digits[16]);
    } else if (n > 0) {
      std::memcpy(out, digits, static_cast<size_t>(n));
    }
  } else {
    for (int i = 0; i < n; ++i) out[i] = static_cast<Char>(digits[i]);
  }
  return out + n;
}
template <typename Char>
ZANT_FLOAT_INLINE Char* fill_zeros(int n, Char* out, bool spare) {
  if (std::is_same<Char, char>::value) {
    if (spare) {
      std::memset(out, '0', 16);
      if (n > 16) std::memset(out + 16, '0', static_cast<size_t>(n - 16));
    } else if (n > 0) {
      std::memset(out, '0', static_cast<size_t>(n));
    }
  } else {
    for (int i = 0; i < n; ++i) out[i] = Char('0');
  }
  return out + n;
}

// A finite float laid out from its digits: the sign, the digits with the decimal
// point, the zeros around them and the exponent. The layout takes one of four
// forms, and a handful of run lengths (digits after the point, zeros, trailing
// zeros) define it; the field's size and the writing are both worked out from
// them, the size on construction, so the field is claimed once and written in one
// pass. The float writer and the "{}" and "{:.Nf}" shortcuts, which hand it their
// spec ready-made, all go through it; inlined into a shortcut, the constant spec
// folds the rules down to the few that apply.
template <typename Char>
class float_layout {
 public:
  // Digit storage that append_to may read in fixed-size blocks.
  static constexpr int digit_room = 32;

  // digits[0..n) with exp the decimal exponent of the last digit (the convention of
  // float_to_digits), in spec.style, with spec.sign, spec.precision (p below: the
  // significant digits, at least 1, in general and exponent style, the decimals in
  // fixed style; -1 for the shortest digits), spec.keep_zeros, spec.show_point,
  // spec.digit_after_point and spec.uppercase. The general style takes the
  // exponent form when the point would lie more than 3 places before the first
  // digit or more than P places after it (P = p, or 16 for the shortest digits),
  // and the forms of the fixed style otherwise. The digits must outlive the layout.
  //
  // The rules of the forms: keep_zeros pads with zeros after the last digit to p
  // significant digits (general and exponent style; wherever the point lies) or p
  // decimals (fixed style), and without it a fraction loses its trailing zero
  // digits; the point is written when a digit follows it, for an integer when
  // keep_zeros is set, and always with show_point; digit_after_point writes one
  // zero after the point of an integer that has no zero to pad (1.0, 100.0).
  ZANT_FLOAT_INLINE float_layout(const char* digits, int n, int exp, float_spec spec,
                                 Char point)
      : digits_(digits),
        digit_count_(n),
        kept_digits_(n),
        point_pos_(n + exp),
        spec_(spec),
        point_(point) {
    int p = spec.precision;
    int last_fixed = p < 0 ? 16 : p > 0 ? p : 1;  // the last place of the point
    if (spec.style == float_style::exponent ||
        (spec.style == float_style::general &&
         (point_pos_ < -3 || point_pos_ > last_fixed)))
      form_ = form::exponent;
    else if (n <= point_pos_)
      form_ = form::integer;
    else if (point_pos_ > 0)
      form_ = form::fraction;
    else
      form_ = form::below_one;
    // Without keep_zeros a fraction loses its trailing zero digits, never those of
    // the integral part.
    if (!spec.keep_zeros && (form_ == form::fraction || form_ == form::below_one)) {
      int integral = point_pos_ > 0 ? point_pos_ : 0;
      while (kept_digits_ > integral && digits[kept_digits_ - 1] == '0') --kept_digits_;
    }
    int size;
    switch (form_) {
      case form::exponent:  // d[.ddd][000]e+XX
        size = 3 + static_cast<int>(exponent_digit_count(point_pos_ - 1));
        if (point_shown()) size += 1 + tail() + trailing_zeros();
        break;
      case form::integer:  // ddd000[.000]
        size = point_pos_;
        if (point_shown()) size += 1 + trailing_zeros();
        break;
      case form::fraction:  // dd.ddd[000]
        size = point_pos_;
        if (point_shown()) size += 1 + tail() + trailing_zeros();
        break;
      default:  // 0[.000ddd][000]
        size = 1;
        if (point_shown()) size += 1 + zeros() + tail() + trailing_zeros();
        break;
    }
    size_ = static_cast<size_t>(size) + sign_size(spec.sign);
  }

  // The code units write writes, the sign included.
  size_t size() const { return size_; }

  void write(Char* p) const { write(p, false); }

  // Claims the field at the end of out and writes it there, with fixed-size copies
  // when out has room to spare beyond it. Needs digits in storage of digit_room
  // chars.
  ZANT_FLOAT_INLINE void append_to(buffer<Char>& out) const {
    size_t old = out.size();
    size_t end = old + size_;
    out.resize(end);
    bool spare = digit_count_ <= 17 && out.capacity() - end >= 17;
    write(out.data() + old, spare);
  }

 private:
  // exponent: 1.234e+08; integer: 12340000000, with keep_zeros 12340000000.0;
  // fraction: 12.34; below_one: 0.001234.
  enum class form : unsigned char { exponent, integer, fraction, below_one };

  // The digits written after the point.
  ZANT_FLOAT_INLINE int tail() const {
    return form_ == form::exponent   ? digit_count_ - 1
           : form_ == form::fraction ? kept_digits_ - point_pos_
           : form_ == form::integer  ? 0
                                     : kept_digits_;
  }
  // integer: the zeros between the digits and the point; below_one: the zeros
  // between the point and the digits, which in fixed style stop at the last
  // requested decimal (the precision counts decimals there, significant digits in
  // general style, where every leading zero stays).
  ZANT_FLOAT_INLINE int zeros() const {
    if (form_ == form::integer) return point_pos_ - digit_count_;
    int p = spec_.precision;
    bool fixed = spec_.style == float_style::fixed;
    return fixed && p >= 0 && p < -point_pos_ ? p : -point_pos_;
  }
  // With keep_zeros, the zeros after the last digit that bring the output to p
  // significant digits, whether the point comes after the digits, among them or
  // before them; for an integer without such zeros, one with digit_after_point. In
  // fixed style the digits already end at the last requested decimal, except those
  // of an integer, after which the point has p zeros.
  ZANT_FLOAT_INLINE int trailing_zeros() const {
    if (!spec_.keep_zeros) return 0;
    int p = spec_.precision;
    if (spec_.style == float_style::fixed) return form_ == form::integer && p > 0 ? p : 0;
    if (form_ == form::integer)
      return p > point_pos_ ? p - point_pos_ : spec_.digit_after_point ? 1 : 0;
    return p > digit_count_ ? p - digit_count_ : 0;
  }
  ZANT_FLOAT_INLINE bool point_shown() const {
    if (spec_.show_point) return true;
    switch (form_) {
      case form::exponent:
        return tail() > 0 || trailing_zeros() > 0;
      case form::integer:
        return spec_.keep_zeros;
      case form::fraction:
        return spec_.keep_zeros || tail() > 0;
      default:
        return zeros() != 0 || tail() != 0 || trailing_zeros() != 0;
    }
  }

  ZANT_FLOAT_INLINE void write(Char* p, bool spare) const {
    p = write_sign(p, spec_.sign);
    // Most frequent first: random doubles mostly take the exponent form, everyday
    // values with a fraction the next.
    if (form_ == form::exponent) {
      *p++ = static_cast<Char>(digits_[0]);
      if (point_shown()) {
        *p++ = point_;
        p = copy_digits(digits_ + 1, tail(), p, spare);
        // Trailing zeros come only with a precision: tested, so that a fixed-size
        // fill is not written for nothing.
        if (int zeros = trailing_zeros()) p = fill_zeros(zeros, p, spare);
      }
      *p++ = spec_.uppercase ? Char('E') : Char('e');
      write_exponent(point_pos_ - 1, p);
    } else if (form_ == form::fraction) {
      p = copy_digits(digits_, point_pos_, p, spare);
      if (point_shown()) {
        *p++ = point_;
        p = copy_digits(digits_ + point_pos_, tail(), p, spare);
        if (int zeros = trailing_zeros()) fill_zeros(zeros, p, spare);
      }
    } else if (form_ == form::below_one) {
      *p++ = Char('0');
      if (point_shown()) {
        *p++ = point_;
        p = fill_zeros(zeros(), p, spare);
        p = copy_digits(digits_, tail(), p, spare);
        if (int zeros = trailing_zeros()) fill_zeros(zeros, p, spare);
      }
    } else {
      p = copy_digits(digits_, digit_count_, p, spare);
      p = fill_zeros(zeros(), p, spare);
      if (point_shown()) {
        *p++ = point_;
        fill_zeros(trailing_zeros(), p, spare);
      }
    }
  }

  const char* digits_;
  int digit_count_;
  int kept_digits_;  // the digits less the fraction's trailing zeros they lose
  int point_pos_;    // where the point goes, counted from the first digit
  float_spec spec_;
  size_t size_;
  form form_;
  Char point_;
};

// The field body of an infinity or a NaN: the sign, then three characters.
template <typename Char>
struct nonfinite_body {
  sign_mode sign;
  const char* text;

  size_t size() const { return 3 + sign_size(sign); }
  void write(Char* p) const {
    p = write_sign(p, sign);
    for (int i = 0; i < 3; ++i) *p++ = static_cast<Char>(text[i]);
  }
};

// The fill that brings a body of size code units to the field's width.
template <typename Char>
size_t numeric_fill_count(const field_spec<Char>& spec, size_t size) {
  size_t width = to_unsigned_checked(spec.width);
  return width > size ? width - size : 0;
}

// A float layout under numeric alignment: the sign, the fill, then the number
// (whose own sign is none). Written only once the whole field is known, so that a
// field that fails leaves nothing behind, not even its sign.
template <typename Char>
struct numeric_fill_body {
  sign_mode sign;
  size_t fill_count;
  Char fill;
  const float_layout<Char>* number;

  size_t size() const { return sign_size(sign) + fill_count + number->size(); }
  void write(Char* p) const {
    p = write_sign(p, sign);
    for (size_t i = 0; i < fill_count; ++i) *p++ = fill;
    number->write(p);
  }
};

// Hexadecimal text as printf wrote it, after its sign. The fill of numeric
// alignment goes after the "0x", as printf's %012a puts its zeros: in front of it,
// zeros would end the number at the x ("-000000x1p+0").
template <typename Char>
struct hex_body {
  sign_mode sign;
  const char* text;
  size_t length;
  size_t fill_count;
  Char fill;

  size_t size() const { return sign_size(sign) + length + fill_count; }
  void write(Char* p) const {
    p = write_sign(p, sign);
    size_t prefix = length >= 2 ? 2 : length;
    for (size_t i = 0; i < prefix; ++i) *p++ = static_cast<Char>(text[i]);
    for (size_t i = 0; i < fill_count; ++i) *p++ = fill;
    for (size_t i = prefix; i < length; ++i) *p++ = static_cast<Char>(text[i]);
  }
};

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

// The general float writer, behind the put_float members: any field spec (which it
// may adjust: alignment, fill), any finite or non-finite value. T is double or long
// double; single is set for a value that came from a float.
template <typename Char, typename T>
void put_float_field(output_writer<Char>& w, T value, field_spec<Char>& spec,
                     bool single) {
  if constexpr (std::is_same<T, long double>::value) value = canonical_long_double(value);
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
      if (spec.fill[0] == Char('0')) spec.fill[0] = Char(' ');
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
    printf_float_digits(value, spec.precision, fs, digits);
    sign_mode sign = numeric ? numeric_sign : fs.sign;
    hex_body<Char> body{sign, digits.data(), digits.size(), 0, spec.fill[0]};
    if (numeric) {
      body.fill_count = numeric_fill_count(spec, body.size());
      body.write(w.claim(body.size()));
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
  int exp = float_to_digits(value, precision, fs, digits);
  fs.precision = precision;

  Char point = fs.localized ? w.punctuation().decimal_point : Char('.');
  float_layout<Char> layout(digits.data(), static_cast<int>(digits.size()), exp, fs,
                            point);
  if (numeric) {
    numeric_fill_body<Char> body{numeric_sign, 0, spec.fill[0], &layout};
    body.fill_count = numeric_fill_count(spec, body.size());
    body.write(w.claim(body.size()));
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
  float_layout<Char>(digits, n, exp, spec, Char('.')).append_to(out);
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
  float_layout<Char>(digits, n, exp, spec, Char('.')).append_to(out);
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
  if (spec.width != 0 || !std::isfinite(value)) return false;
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

// The float writers behind the argument writer: value by spec, which they may adjust
// (alignment, fill: the field is its last reader), or without a spec (null) the
// shortest form that reads back to it. Defined, with the "{}" writers of the float
// kinds, in src/float/writers_narrow.cc and src/float/writers_wide.cc, apart from the
// rest of the library: where ZANT_FLOATS_LINKED_BY_USE is set, a program links them
// only when its code makes a floating-point argument (see kind_slot), and the
// argument writer refers to them weakly.
ZANT_FLOAT_ENTRY void put_float_arg(output_writer<char>& w, float value,
                                    field_spec<char>* spec);
ZANT_FLOAT_ENTRY void put_float_arg(output_writer<char>& w, double value,
                                    field_spec<char>* spec);
ZANT_FLOAT_ENTRY void put_float_arg(output_writer<char>& w, long double value,
                                    field_spec<char>* spec);
ZANT_FLOAT_ENTRY void put_float_arg(output_writer<wchar_t>& w, float value,
                                    field_spec<wchar_t>* spec);
ZANT_FLOAT_ENTRY void put_float_arg(output_writer<wchar_t>& w, double value,
                                    field_spec<wchar_t>* spec);
ZANT_FLOAT_ENTRY void put_float_arg(output_writer<wchar_t>& w, long double value,
                                    field_spec<wchar_t>* spec);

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

// ===== The argument writer =============================================================

namespace internal {

// Writes one argument of a field, with the field's spec or (null) without one: one
// function call operator per value type of the kinds (what kind_slot gives), which is
// what the one dispatch (dispatch_kind) calls.
template <typename Char>
class arg_writer : public output_writer<Char> {
 public:
  using context = buffer_context<Char>;

  // spec is the field's own spec, or null; the float writer may adjust it in place
  // (the field is its last reader), which spares a copy. The locale's punctuation is
  // the call's, kept in ctx.
  arg_writer(context& ctx, basic_format_parse_context<Char>& parse_ctx,
             field_spec<Char>* spec) noexcept
      : output_writer<Char>(ctx.out(), &ctx.punctuation()),
        spec_(spec),
        ctx_(&ctx),
        parse_ctx_(&parse_ctx) {}
  // A writer of values without a spec or a call (the "{}" shortcut, write_sole),
  // for every kind but custom arguments.
  explicit arg_writer(buffer<Char>& out) noexcept
      : output_writer<Char>(out), spec_(nullptr), ctx_(nullptr), parse_ctx_(nullptr) {}

  // Writes arg and returns the output, where the format context continues.
  buffer<Char>& put_argument(const basic_format_arg<context>& arg) {
    return put_argument(arg.kind(), arg.value());
  }
  // The same for an argument read in place: its kind and its value slot.
  buffer<Char>& put_argument(arg_kind kind, const arg_value<context>& v) {
    dispatch_kind(kind, v, *this);
    return ctx_->out();
  }

  void operator()(int v) { this->put_integer(v, spec_); }
  void operator()(unsigned v) { this->put_integer(v, spec_); }
  void operator()(long long v) { this->put_integer(v, spec_); }
  void operator()(unsigned long long v) { this->put_integer(v, spec_); }
  void operator()(bool v) { this->put_bool(v, spec_); }
  void operator()(Char v) { this->put_char(v, spec_); }
  void operator()(float v) { put_float(v); }
  void operator()(double v) { put_float(v); }
  // Out of line, as the C string writer below: their calls, which are no tail calls,
  // would make the dispatch save registers for every field.
  ZANT_NOINLINE void operator()(long double v) { put_float(v); }
  // A float goes to the float writers. Where they are linked by use, making a float
  // argument is what links them; an argument slot written by hand without that would
  // find them missing, which is reported rather than jumped into.
  template <typename T>
  void put_float(T v) {
#if ZANT_FLOATS_LINKED_BY_USE
    void (*writer)(output_writer<Char>&, T, field_spec<Char>*) = &put_float_arg;
    ZANT_ASSERT(writer != nullptr,
                "float writers not linked: a float argument was made without its slot");
#endif
    put_float_arg(*this, v, spec_);
  }
  // A C string: as text, or with type 'p' its address (checked before the null test,
  // so "{:p}" of a null string prints 0x0).
  ZANT_NOINLINE void operator()(const Char* s) {
    check_type(cstring_kind);
    if (spec_ && spec_->type == 'p')
      this->put_pointer(reinterpret_cast<uintptr_t>(s), spec_);
    else
      this->put_cstring(s, spec_);
  }
  void operator()(basic_string_view<Char> s) {
    check_type(string_kind);
    this->put_text(s, spec_);
  }
  void operator()(const void* p) {
    check_type(pointer_kind);
    this->put_pointer(reinterpret_cast<uintptr_t>(p), spec_);
  }
  // A custom value formats itself through the call's contexts; the spec is its own.
  void operator()(typename basic_format_arg<context>::handle h) {
    h.format(*parse_ctx_, *ctx_);
  }
  [[noreturn]] void operator()(monostate) { report_valueless_arg(); }

 private:
  // Refuses a spec whose type is not one of kind's presentation types (kind_table).
  void check_type(arg_kind kind) const {
    if (spec_ && !kind_accepts_type(kind, spec_->type))
      format_fault::invalid_type_specifier();
  }

  field_spec<Char>* spec_;
  context* ctx_;                                 // null outside a call
  basic_format_parse_context<Char>* parse_ctx_;  // null outside a call
};

// What write_sole does (see core.h): the value of a kind-K slot, written as a field
// without a spec. The slot is rebuilt from the value and read through kind_slot, as
// the dispatch reads it, so the two paths cannot disagree; the compiler folds the
// slot away.
template <arg_kind K, typename Char>
void write_sole_value(buffer<Char>& out,
                      typename kind_slot<buffer_context<Char>, K>::type value) {
  arg_value<buffer_context<Char>> slot;
  kind_slot<buffer_context<Char>, K>::set(slot, value);
  arg_writer<Char>{out}(kind_slot<buffer_context<Char>, K>::get(slot));
}

}  // namespace internal

// ===== The driver ======================================================================

namespace internal {

// Turns a width or precision argument into a count: signed values must not be
// negative, unsigned ones are taken as they are, anything else is refused (with the
// messages given, of fault_message).
struct count_reader {
  const char* negative_message;
  const char* not_integer_message;

  unsigned long long operator()(int v) const { return of_signed(v); }
  unsigned long long operator()(long long v) const { return of_signed(v); }
  unsigned long long operator()(unsigned v) const { return v; }
  unsigned long long operator()(unsigned long long v) const { return v; }
  template <typename T>
  unsigned long long operator()(T) const {
    throw_format_error(not_integer_message);
  }

  unsigned long long of_signed(long long v) const {
    if (v < 0) throw_format_error(negative_message);
    return static_cast<unsigned long long>(v);
  }
};

template <typename Context>
int count_from_arg(arg_ref<Context> arg, const char* negative_message,
                   const char* not_integer_message) {
  unsigned long long value = dispatch_kind(
      arg.kind, *arg.value, count_reader{negative_message, not_integer_message});
  if (value > static_cast<unsigned long long>(INT_MAX)) format_fault::number_is_too_big();
  return static_cast<int>(value);
}

template <typename Context>
int width_from_arg(arg_ref<Context> arg) {
  return count_from_arg(arg, fault_message::negative_width,
                        fault_message::width_is_not_integer);
}
template <typename Context>
int precision_from_arg(arg_ref<Context> arg) {
  return count_from_arg(arg, fault_message::negative_precision,
                        fault_message::precision_is_not_integer);
}

// The argument a nested width or precision field names, found by ctx's lookups
// ("argument index out of range", "argument not found").
template <typename Char>
arg_ref<buffer_context<Char>> count_arg(buffer_context<Char>& ctx,
                                        const count_ref<Char>& ref) {
  return ref.source == count_source::index ? ctx.arg_slot(ref.index)
                                           : ctx.arg_slot(ref.name);
}

// Fills a field_spec; the parse and format contexts serve nested width and
// precision fields, which take part in the call's argument numbering.
template <typename Char>
class spec_builder {
 public:
  using context = buffer_context<Char>;

  spec_builder(field_spec<Char>& spec, basic_format_parse_context<Char>& parse_ctx,
               context& ctx) noexcept
      : spec_(&spec), parse_ctx_(&parse_ctx), ctx_(&ctx) {}

  void on_fill(Char c) { spec_->fill[0] = c; }
  void on_align(alignment a) { spec_->align = a; }
  void on_sign(sign_mode s) { spec_->sign = s; }
  void on_hash() { spec_->alternate = true; }
  void on_zero() {
    spec_->align = alignment::numeric;
    spec_->fill[0] = Char('0');
  }
  void on_width(int w) { spec_->width = w; }
  void on_precision(int p) { spec_->precision = p; }
  void end_precision() {}
  void on_type(Char c) { spec_->type = type_code(c); }

  // Selects the argument of a nested id, with the numbering rules of fields.
  struct nested_id {
    spec_builder* self;
    arg_ref<context> arg;
    void on_auto() { arg = self->ctx_->arg_slot(self->parse_ctx_->next_arg_id()); }
    void on_index(int index) {
      self->parse_ctx_->check_arg_id(index);
      arg = self->ctx_->arg_slot(index);
    }
    void on_name(basic_string_view<Char> name) { arg = self->ctx_->arg_slot(name); }
  };
  nested_id nested() { return nested_id{this, {none_kind, nullptr}}; }
  void on_dynamic_width(const nested_id& id) { spec_->width = width_from_arg(id.arg); }
  void on_dynamic_precision(const nested_id& id) {
    spec_->precision = precision_from_arg(id.arg);
  }

 private:
  field_spec<Char>* spec_;
  basic_format_parse_context<Char>* parse_ctx_;
  context* ctx_;
};

// The per-call state: the two contexts and the argument of the field at hand. The
// target of scan_format_string.
template <typename Char>
class format_driver {
 public:
  using context = buffer_context<Char>;

  format_driver(buffer<Char>& out, basic_string_view<Char> format_str,
                basic_format_args<context> args, locale_handle loc)
      : parse_ctx_(format_str), ctx_(out, args, loc) {}

  void emit_text(const Char* first, const Char* last) { ctx_.out().append(first, last); }
  void emit_code_unit(Char c) { ctx_.out().push_back(c); }

  void on_auto() { current_ = ctx_.arg_slot(parse_ctx_.next_arg_id()); }
  void on_index(int index) {
    parse_ctx_.check_arg_id(index);
    current_ = ctx_.arg_slot(index);
  }
  void on_name(basic_string_view<Char> name) { current_ = ctx_.arg_slot(name); }

  // A field without a spec; position is its closing '}'.
  void write_field(const Char* position) {
    parse_ctx_.advance_to(position);
    arg_writer<Char>(ctx_, parse_ctx_, nullptr)
        .put_argument(current_.kind, *current_.value);
  }

  // A field with a spec starting at first (after the ':'); returns the field's
  // closing '}'. A spec that does not end at a '}' throws: "missing '}' in format
  // string", or for a user-defined type, whose formatter decides where its spec ends,
  // "unknown format specifier".
  const Char* write_field_with_spec(const Char* first, const Char* last) {
    parse_ctx_.advance_to(first);
    arg_kind kind = current_.kind;
    if (kind == custom_kind) {
      kind_slot<context, custom_kind>::get(*current_.value).format(parse_ctx_, ctx_);
      const Char* p = parse_ctx_.begin();
      if (p == last || *p != Char('}')) format_fault::unknown_format_specifier();
      return p;
    }
    ZANT_ASSERT(kind != named_arg_kind, "invalid argument type");
    field_spec<Char> spec;
    spec_validator<spec_builder<Char>> target(spec_builder<Char>(spec, parse_ctx_, ctx_),
                                              kind);
    const Char* p = parse_field_spec(first, last, target);
    if (p == last || *p != Char('}')) format_fault::missing_closing_brace();
    parse_ctx_.advance_to(p);
    arg_writer<Char>(ctx_, parse_ctx_, &spec)
        .put_argument(current_.kind, *current_.value);
    return p;
  }

 private:
  basic_format_parse_context<Char> parse_ctx_;
  context ctx_;
  // The argument of the field at hand, read in place; starts as none_kind.
  arg_ref<context> current_{none_kind, nullptr};
};

// What format_builtin does (core.h): the nested width and precision are read from
// ctx's arguments into a copy of the spec, by which the argument writer writes value.
template <typename Char>
void run_builtin_formatter(buffer_context<Char>& ctx, arg_kind kind,
                           const arg_value<buffer_context<Char>>& value,
                           const dynamic_field_spec<Char>& dynamic) {
  field_spec<Char> spec = dynamic.spec;
  if (dynamic.width.source != count_source::none)
    spec.width = width_from_arg(count_arg(ctx, dynamic.width));
  if (dynamic.precision.source != count_source::none)
    spec.precision = precision_from_arg(count_arg(ctx, dynamic.precision));
  // The parse context is read by custom arguments only, which take no built-in
  // formatter.
  basic_format_parse_context<Char> unused{basic_string_view<Char>()};
  ctx.advance_to(arg_writer<Char>(ctx, unused, &spec).put_argument(kind, value));
}

// Inlined into each entry point whatever the number of them: a call of its own costs
// vformat's "{}" path some eight instructions of register saving and argument
// passing.
#if defined(__GNUC__) || defined(__clang__)
#define ZANT_ENTRY_INLINE inline __attribute__((always_inline))
#else
#define ZANT_ENTRY_INLINE inline
#endif

// Formats format_str with args, appending to out.
template <typename Char>
ZANT_ENTRY_INLINE void run_format(buffer<Char>& out, basic_string_view<Char> format_str,
                                  basic_format_args<buffer_context<Char>> args,
                                  locale_handle loc) {
  format_driver<Char> driver(out, format_str, args, loc);
  // A format string that is one bare field, the most common call, skips the scan:
  // the scan would select the next automatic argument and write it the same way.
  if (format_str.size() == 2 && format_str[0] == Char('{') &&
      format_str[1] == Char('}')) {
    driver.on_auto();
    driver.write_field(format_str.begin() + 1);
    return;
  }
  // A format string that starts with a field with a spec ("{:>20}", "{:.2f}",
  // "{:.10f}:{:04}") writes that field before the scan, as the scan's first step
  // would, and leaves the scan the rest, if any.
  if (format_str.size() > 2 && format_str[0] == Char('{') && format_str[1] == Char(':')) {
    const Char* end = format_str.end();
    driver.on_auto();
    const Char* p = driver.write_field_with_spec(format_str.begin() + 2, end) + 1;
    if (p != end)
      scan_format_string(basic_string_view<Char>(p, static_cast<size_t>(end - p)),
                         driver);
    return;
  }
  scan_format_string(format_str, driver);
}

#undef ZANT_ENTRY_INLINE

// Whether the format string or any text in args (strings, C strings, the names of
// named arguments) starts in buf's storage.
template <typename Char>
bool inputs_point_into_storage(const buffer<Char>& buf,
                               basic_string_view<Char> format_str,
                               basic_format_args<buffer_context<Char>> args) {
  if (points_into_storage(buf, format_str.data())) return true;
  int count = args.max_count();
  for (int i = 0; i < count; ++i) {
    arg_kind stored = args.raw_kind(i);
    if (stored == none_kind) {
      if (args.is_packed()) break;  // a packed list ends at its first empty slot
      continue;
    }
    if (stored == named_arg_kind &&
        points_into_storage(buf, args.raw_named(i)->name.data()))
      return true;
    using context = buffer_context<Char>;
    arg_ref<context> a = args.get_ref(i);
    if ((a.kind == string_kind &&
         points_into_storage(buf,
                             kind_slot<context, string_kind>::get(*a.value).data())) ||
        (a.kind == cstring_kind &&
         points_into_storage(buf, kind_slot<context, cstring_kind>::get(*a.value))))
      return true;
  }
  return false;
}

// run_format for a call of which some text lies in out's storage. The output goes to
// a buffer of the call's own and is appended to out at the end, also when an
// exception leaves (output before an error stays, as in every call): until then out's
// storage is neither freed nor written, so that text reads as it was when the call
// started.
template <typename Char>
void run_format_aliased(buffer<Char>& out, basic_string_view<Char> format_str,
                        basic_format_args<buffer_context<Char>> args, locale_handle loc) {
  basic_memory_buffer<Char> own;
  try {
    run_format(own, format_str, args, loc);
  } catch (...) {
    out.append(own.data(), own.data() + own.size());
    throw;
  }
  out.append(own.data(), own.data() + own.size());
}

// run_format for any call: through a buffer of its own when some text lies in out's
// storage.
template <typename Char>
void run_format_checked(buffer<Char>& out, basic_string_view<Char> format_str,
                        basic_format_args<buffer_context<Char>> args, locale_handle loc) {
  if (ZANT_UNLIKELY(inputs_point_into_storage(out, format_str, args)))
    run_format_aliased(out, format_str, args, loc);
  else
    run_format(out, format_str, args, loc);
}

template <arg_kind K, typename Char>
void write_sole(buffer<Char>& out,
                typename kind_slot<buffer_context<Char>, K>::type value) {
  write_sole_value<K>(out, value);
}

// The address of write_sole<K, Char> for a kind the "{}" shortcut writes (a kind of
// kind_table with a value of its own, custom arguments excepted) and, as Floats says,
// a floating-point kind or another one; else null.
template <bool Floats, size_t K, typename Char>
constexpr auto sole_writer_of() {
  constexpr bool floating = kind_table[K].numeric && !kind_table[K].integral;
  if constexpr (kind_table[K].has_value && K != custom_kind && floating == Floats)
    return &write_sole<static_cast<arg_kind>(K), Char>;
  else
    return nullptr;
}

// One entry per kind: the writers of the "{}" shortcut. Building it (in a variable
// the library defines, so that it is emitted) instantiates write_sole for every kind
// that has one; src/engine/narrow.cc and src/engine/wide.cc do it for the kinds other than the
// floating-point ones, src/float/writers_narrow.cc and src/float/writers_wide.cc for
// those.
template <typename Char, bool Floats, size_t... K>
constexpr auto sole_writers(std::index_sequence<K...>) {
  return std::make_tuple(sole_writer_of<Floats, K, Char>()...);
}

}  // namespace internal

}  // namespace v6
}  // namespace zant

#endif  // ZANT_FORMAT_INL_H_
