// The output writer: the field bodies of text and pointers, and output_writer, which
// writes values at the end of one buffer and claims each padded field once. Its
// members' definitions are in output_writer-inl.h.
#ifndef ZANT_SRC_ENGINE_OUTPUT_WRITER_H_
#define ZANT_SRC_ENGINE_OUTPUT_WRITER_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "src/engine/units.h"
#include "src/format_data.h"
#include "zant/core.h"

namespace zant {
inline namespace v6 {
namespace internal {

// Appends value in decimal ('-' first when negative) to out. Defined in
// src/engine/format_narrow.cc.
void append_decimal(buffer<char>& out, int value);

// Appends the locale's name of value (numpunct's truename or falsename) of the locale
// loc refers to (the global one for a null handle) to out. Defined in
// src/engine/locale_narrow.cc and src/engine/locale_wide.cc.
void read_bool_name(locale_handle loc, bool value, buffer<char>& out);
void read_bool_name(locale_handle loc, bool value, buffer<wchar_t>& out);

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
      copy_units(data, length, p);
    } else {
      for (size_t i = 0; i < length; ++i) p[i] = static_cast<Char>(data[i]);
    }
  }
  void append_to(buffer<Char>& out) const { out.append(data, data + length); }
};

// The two lower-case hexadecimal digits of each byte value, "00" to "ff".
struct hex_pair_table {
  char pairs[512];
};
constexpr hex_pair_table make_hex_pairs() {
  hex_pair_table t{};
  for (int i = 0; i < 256; ++i) {
    t.pairs[2 * i] = format_data::lower_hex_chars[i >> 4];
    t.pairs[2 * i + 1] = format_data::lower_hex_chars[i & 15];
  }
  return t;
}
inline constexpr hex_pair_table lower_hex_pairs = make_hex_pairs();

// "0x" and the lower-case hexadecimal digits of an address (digits of them), written
// a byte (two digits) at a time from the end: an address has some twelve digits.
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
    for (; v >= 256; v >>= 8) {
      p -= 2;
      const char* pair = lower_hex_pairs.pairs + (v & 255) * 2;
      if constexpr (sizeof(Char) == 1) {
        std::memcpy(p, pair, 2);
      } else {
        p[0] = static_cast<Char>(pair[0]);
        p[1] = static_cast<Char>(pair[1]);
      }
    }
    if (v >= 16) {
      *--p = static_cast<Char>(format_data::lower_hex_chars[v & 15]);
      v >>= 4;
    }
    *--p = static_cast<Char>(format_data::lower_hex_chars[v]);
  }
};

// Whether a field body can write itself in pieces (append_to(buffer&)), as a body
// longer than a bounded buffer's window must.
template <typename Body, typename Char, typename = void>
struct has_append_to_impl : std::false_type {};
template <typename Body, typename Char>
struct has_append_to_impl<Body, Char,
                          std::void_t<decltype(std::declval<const Body&>().append_to(
                              std::declval<buffer<Char>&>()))>> : std::true_type {};

// Writes values at the end of one output buffer. Its verbs, here and in every writer of
// text into a buffer (the engine, the escapes, chrono, the composites' formatters), each
// have one meaning:
//   claim     grows the output by a count of code units and returns the first of them,
//             to be written right away (claim_field: the same for a whole padded field,
//             the fill already written);
//   put_*     writes one value, a field, at the end of the output, by its spec or none:
//             the writers claim its room once (a padded field at once, fill included)
//             and fill it (put_integer, put_text, put_float_arg, put_sole, put_field);
//   emit_*    places a field body (an object that knows its size and writes itself)
//             in a padded field at the end of the output (emit_aligned, emit_integer);
//   append_*  adds text that is no field of its own (literal text, escaped text, a
//             style's sequence, a part of a field) at the end of the output, growing
//             it as it goes (append_text, append_escaped_string, append_decimal);
//   write_*   writes at a given position inside room already claimed, and never grows
//             the output (the bodies' write(p), write_decimal_digits, write_exponent).
// (Writing to a stream or a descriptor is write_ too, and the public message writers
// keep the names of the API, write_errno_message and the like.)
template <typename Char>
class output_writer {
 public:
  using char_type = Char;
  template <typename Body>
  using has_append_to = has_append_to_impl<Body, Char>;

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

  // A writer into other with this writer's locale and its punctuation.
  output_writer writer_for(buffer<Char>& other) const noexcept {
    return output_writer(other, punctuation_);
  }

  // Grows the output by n code units and returns the first of them, to be written
  // right away. The pointer is valid until the next growth of the output.
  Char* claim(size_t n) {
    size_t old = out_->size();
    out_->resize(old + n);
    return out_->data() + old;
  }

  // Claims a field for a body of size code units and returns where the body goes.
  // When spec.width is larger than size the field has spec.width - size fill
  // characters, written around the body's place by the alignment, or by fallback when
  // the spec has none: right fills before, center splits the fill (the extra one
  // after), every other alignment fills after. A body wider than the field is never
  // cut. The one padding step of every writer, compiled once per code-unit type (no
  // copy per body type): the bodies only write themselves where it says. A fill
  // character of several code units counts as one in the width and takes
  // claim_sequence_field. The field must fit in one claim (fits_in_one_claim);
  // emit_field takes any.
  ZANT_ALWAYS_INLINE Char* claim_field(const field_spec<Char>& spec, size_t size,
                                       alignment fallback) {
    size_t width = to_unsigned_checked(spec.width);
    if (width <= size) return claim(size);
    if (spec.fill_size != 1) return claim_sequence_field(spec, size, fallback);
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

  // Whether a field of spec for a body of size code units can be claimed at once:
  // always, but in the bounded buffers of format_to_n and formatted_size, whose
  // window holds a few hundred code units (buffer::claim_limit).
  bool fits_in_one_claim(const field_spec<Char>& spec, size_t size) const {
    size_t width = to_unsigned_checked(spec.width);
    // The field's code units: each fill character takes fill_size of them.
    size_t total = width > size ? size + (width - size) * spec.fill_size : size;
    // Every buffer takes a window's worth at once: most fields need no load.
    return ZANT_LIKELY(total <= inline_buffer_size) || total <= out_->claim_limit();
  }

  // Places body in a field of spec (see claim_field), claimed at once where it fits
  // and otherwise written in pieces: the fill in runs the buffer can take, the body
  // by its append_to where it has one (a long text, zeros of a huge precision).
  template <typename Body>
  ZANT_ALWAYS_INLINE void emit_field(const field_spec<Char>& spec, const Body& body,
                                     alignment fallback) {
    size_t size = body.size();
    if (ZANT_LIKELY(fits_in_one_claim(spec, size)))
      body.write(claim_field(spec, size, fallback));
    else
      emit_in_pieces(spec, body, fallback);
  }

  // emit_field for a field longer than one claim, out of line, and the body by value
  // so that the fast path need not keep it in memory: the writers' paths stay as
  // small as they were without it.
  template <typename Body>
  ZANT_NOINLINE void emit_in_pieces(const field_spec<Char>& spec, Body body,
                                    alignment fallback) {
    size_t size = body.size();
    size_t width = to_unsigned_checked(spec.width);
    size_t fill_count = width > size ? width - size : 0;
    size_t before = fill_before(spec, fill_count, fallback);
    append_fill(before, spec);
    append_body(*out_, body);
    append_fill(fill_count - before, spec);
  }

  // Places body in a field of spec.width code units (see claim_field; a spec without
  // alignment fills after).
  template <typename Body>
  void emit_aligned(const field_spec<Char>& spec, const Body& body) {
    emit_field(spec, body, alignment::none);
  }

  // Appends n fill characters of spec's fill, in runs of whole characters the buffer
  // can take.
  void append_fill(size_t n, const field_spec<Char>& spec) {
    internal::append_fill(*out_, n, spec);
  }

  // Appends what body writes: at once when it fits in one claim, otherwise by the
  // body's append_to (which writes in pieces) if it has one. A body without one is
  // always short enough.
  template <typename Body>
  static void append_body(buffer<Char>& out, const Body& body) {
    size_t size = body.size();
    if constexpr (has_append_to<Body>::value) {
      if (size > out.claim_limit()) {
        body.append_to(out);
        return;
      }
    }
    size_t old = out.size();
    out.resize(old + size);
    body.write(out.data() + old);
  }

  void put_code_unit(Char c) { out_->push_back(c); }
  // Writes a character argument's code unit; with a spec of an integer type, its
  // numeric value by that spec. Throws format_error "invalid format specifier for
  // char" for a spec with '=', a sign or '#' and type none or 'c'.
  void put_char(Char value, const field_spec<Char>* spec);
  // Writes "true" or "false" (type none or 's'; with 'L' the locale's names of them);
  // with a spec of an integer type, the integer 1 or 0 by it.
  void put_bool(bool value, const field_spec<Char>* spec);
  // Writes s; with a spec, the precision cuts it and the spec aligns it. With type
  // '?' s is written escaped (append_escaped_string), and the precision counts the
  // code units of the escaped text, quotes included, cutting it only between whole
  // characters and escape sequences.
  void put_text(basic_string_view<Char> s, const field_spec<Char>* spec);
  // Writes a NUL-terminated string like put_text; a null pointer throws format_error
  // "string pointer is null".
  void put_cstring(const Char* s, const field_spec<Char>* spec);
  // Writes "0x" and the lower-case hex digits (type 'P': "0X" and upper-case ones);
  // right-aligned by default, numeric alignment filling between prefix and digits.
  void put_pointer(uint64_t value, const field_spec<Char>* spec);
  // Writes an integer: decimal without a spec, otherwise by the spec's presentation
  // (d x X b B o n, or c: the value as a code unit, "integer out of range for a
  // character" when it is none), sign, prefix and alignment. Throws format_error
  // "invalid type specifier" for any other type.
  void put_integer(int value, const field_spec<Char>* spec);
  void put_integer(unsigned value, const field_spec<Char>* spec);
  void put_integer(long long value, const field_spec<Char>* spec);
  void put_integer(unsigned long long value, const field_spec<Char>* spec);
#if ZANT_HAS_INT128
  // The 128-bit integers, defined apart (src/engine/int128_writer-inl.h) so that a
  // program that formats none links none of them.
  void put_integer(int128_t value, const field_spec<Char>* spec);
  void put_integer(uint128_t value, const field_spec<Char>* spec);
#endif

  static void fill_n(Char* p, size_t n, Char c) { fill_units(p, n, c); }

  // How many of a field's fill_count fill characters go before its body: all for right,
  // half (rounded down) for center, none for every other alignment; fallback stands
  // for a spec without alignment.
  static size_t fill_before(const field_spec<Char>& spec, size_t fill_count,
                            alignment fallback) {
    alignment align = spec.align;
    if (fallback != alignment::none && align == alignment::none) align = fallback;
    return align == alignment::right    ? fill_count
           : align == alignment::center ? fill_count / 2
                                        : 0;
  }

 protected:
  // claim_field for a spec whose fill character takes several code units and a width
  // larger than size.
  ZANT_NOINLINE Char* claim_sequence_field(const field_spec<Char>& spec, size_t size,
                                           alignment fallback) {
    size_t fill_count = to_unsigned_checked(spec.width) - size;
    Char* p = claim(size + fill_count * spec.fill_size);
    size_t before = fill_before(spec, fill_count, fallback);
    Char* body = fill_sequences(p, before, spec.fill, spec.fill_size);
    fill_sequences(body + size, fill_count - before, spec.fill, spec.fill_size);
    return body;
  }

  // The escaped forms of put_char and put_text (type '?'): the escaped text is made
  // apart, as its size is known only then, and placed in the field like a text.
  void put_escaped_char(Char value, const field_spec<Char>& spec);
  void put_escaped_text(basic_string_view<Char> s, const field_spec<Char>& spec);

  template <typename UInt>
  void put_integer_with_spec(bool negative, UInt magnitude, const field_spec<Char>& spec);
  template <typename UInt>
  void put_integer_as_char(bool negative, UInt magnitude, const field_spec<Char>& spec);
  // The form without a spec; static, so that a caller need not build a writer.
  template <typename UInt>
  ZANT_NOINLINE static void put_decimal(buffer<Char>& out, bool negative, UInt magnitude);

  buffer<Char>* out_;
  punctuation_cache<Char>* punctuation_;  // null for a writer outside a call
};

}  // namespace internal
}  // namespace v6
}  // namespace zant

#endif  // ZANT_SRC_ENGINE_OUTPUT_WRITER_H_
