// The output writer's members: characters, booleans, text (escaped with type '?'),
// pointers and integers in every presentation. Instantiated for char and wchar_t by
// the engine's units (src/engine/format_narrow.cc, src/engine/format_wide.cc).
#ifndef ZANT_SRC_ENGINE_OUTPUT_WRITER_INL_H_
#define ZANT_SRC_ENGINE_OUTPUT_WRITER_INL_H_

#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "src/engine/digits.h"
#include "src/engine/output_writer.h"
#include "src/text/escape.h"
#include "zant/format.h"

namespace zant {
inline namespace v6 {
namespace internal {

// An integer field under numeric alignment whose fill character takes several code
// units: prefix, pad_count fill characters, digits.
template <typename Char, typename Digits>
struct sequence_padded_integer_body {
  const char* prefix;
  int prefix_size;
  const field_spec<Char>* fill;
  size_t pad_count;
  int digit_count;
  Digits digits;

  size_t size() const {
    return static_cast<size_t>(prefix_size) + pad_count * fill->fill_size +
           static_cast<size_t>(digit_count);
  }
  void write(Char* p) const {
    for (int i = 0; i < prefix_size; ++i) *p++ = static_cast<Char>(prefix[i]);
    digits.write(fill_sequences(p, pad_count, fill->fill, fill->fill_size));
  }
  // The same in pieces, for a pad longer than out takes in one claim.
  void append_to(buffer<Char>& out) const {
    out.append(prefix, prefix + prefix_size);
    append_fill(out, pad_count, *fill);
    size_t old = out.size();
    out.resize(old + static_cast<size_t>(digit_count));
    digits.write(out.data() + old);
  }
};

// emit_integer for a fill of several code units under numeric alignment. Out of
// line, off the common path.
template <typename Char, typename Digits>
ZANT_NOINLINE void emit_sequence_padded_integer(output_writer<Char>& w,
                                                const field_spec<Char>& spec,
                                                const char* prefix, int prefix_size,
                                                size_t pad_count, const Digits& digits,
                                                int digit_count) {
  // The body fills the whole width, so emit_field adds no fill of its own.
  w.emit_field(spec,
               sequence_padded_integer_body<Char, Digits>{prefix, prefix_size, &spec,
                                                          pad_count, digit_count, digits},
               alignment::right);
}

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
      if (spec.fill_size != 1) {
        emit_sequence_padded_integer(w, spec, prefix, prefix_size, pad_count, digits,
                                     digit_count);
        return;
      }
      size = width;
    }
  }
  integer_body<Char, Digits> body{prefix,    prefix_size, spec.fill[0],
                                  pad_count, size,        digits};
  w.emit_field(spec, body, alignment::right);
}

template <typename Char>
void output_writer<Char>::put_bool(bool value, const field_spec<Char>* spec) {
  if (spec && spec->type != 0 && spec->type != 's') {
    // 'c' is an integer's presentation, not bool's.
    if (spec->type == 'c') format_fault::invalid_type_specifier();
    put_integer(value ? 1 : 0, spec);
    return;
  }
  if (spec && spec->localized) {
    basic_memory_buffer<Char, 16> name;
    read_bool_name(locale(), value, name);
    emit_field(*spec, text_body<Char>{name.data(), name.size()}, alignment::none);
    return;
  }
  const char* text = value ? "true" : "false";
  text_body<Char, char> body{text, value ? size_t(4) : size_t(5)};
  if (!spec)
    body.write(claim(body.size()));
  else
    emit_field(*spec, body, alignment::none);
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
  if (ZANT_LIKELY(fits_in_one_claim(*spec, 1)))
    *claim_field(*spec, 1, alignment::none) = value;
  else
    emit_field(*spec, text_body<Char>{&value, 1}, alignment::none);
}

template <typename Char>
void output_writer<Char>::put_escaped_char(Char value, const field_spec<Char>& spec) {
  basic_memory_buffer<Char, 16> escaped;  // at most '\x{ffffffff}' and the quotes
  append_escaped_char(escaped, value);
  emit_field(spec, text_body<Char>{escaped.data(), escaped.size()}, alignment::none);
}

// The escaped text of s cut to length code units (a prefix escaped_prefix_size
// gives, or all of it) as a field body, escaped anew where it is written, through a
// window of a bounded buffer: a long text's escaped form is never held whole.
template <typename Char>
struct escaped_text_body {
  basic_string_view<Char> s;
  size_t length;

  size_t size() const noexcept { return length; }
  void write(Char* p) const { escape(copy_sink<Char, Char*>{p, length}); }
  void append_to(buffer<Char>& out) const { escape(keep_sink<Char>{&out, length}); }
  template <typename Sink>
  void escape(Sink sink) const {
    bounded_buffer<Char, Sink> window{sink};
    append_escaped_string(window, s);
    window.finish();
  }
};

// put_escaped_text into a bounded buffer: the escaped text is counted (and where the
// precision cuts it, its cut found) in one pass, then written in the field by another.
template <typename Char>
ZANT_NOINLINE void put_escaped_text_in_pieces(output_writer<Char>& w,
                                              basic_string_view<Char> s,
                                              const field_spec<Char>& spec) {
  size_t limit = spec.precision >= 0 ? static_cast<size_t>(spec.precision) : SIZE_MAX;
  escaped_prefix_counter<Char> cut(limit);
  struct measure {
    escaped_prefix_counter<Char>* cut;
    void operator()(const Char* p, size_t n) noexcept { (*cut)(p, n); }
  };
  bounded_buffer<Char, measure> counter{measure{&cut}};
  append_escaped_string(counter, s);
  size_t length = counter.finish();
  if (limit < length) length = cut.kept();
  w.emit_field(spec, escaped_text_body<Char>{s, length}, alignment::none);
}

template <typename Char>
void output_writer<Char>::put_escaped_text(basic_string_view<Char> s,
                                           const field_spec<Char>& spec) {
  // A text whose escaped form may be longer than the window of a bounded buffer.
  if (ZANT_UNLIKELY(out_->claim_limit() != SIZE_MAX) &&
      s.size() > inline_buffer_size / 16) {
    put_escaped_text_in_pieces(*this, s, spec);
    return;
  }
  basic_memory_buffer<Char> escaped;
  append_escaped_string(escaped, s);
  size_t length = escaped.size();
  if (spec.precision >= 0 && static_cast<size_t>(spec.precision) < length)
    length = escaped_prefix_size(basic_string_view<Char>(escaped.data(), length),
                                 static_cast<size_t>(spec.precision));
  emit_field(spec, text_body<Char>{escaped.data(), length}, alignment::none);
}

template <typename Char>
void output_writer<Char>::put_text(basic_string_view<Char> s,
                                   const field_spec<Char>* spec) {
  size_t length = s.size();
  if (!spec) {
    if (ZANT_LIKELY(length <= out_->claim_limit()))
      copy_units(s.data(), length, claim(length));
    else
      out_->append(s.data(), s.data() + length);
    return;
  }
  if (spec->type == '?') {
    put_escaped_text(s, *spec);
    return;
  }
  if (spec->precision >= 0 && static_cast<size_t>(spec->precision) < length)
    length = static_cast<size_t>(spec->precision);
  emit_field(*spec, text_body<Char>{s.data(), length}, alignment::none);
}

template <typename Char>
void output_writer<Char>::put_cstring(const Char* s, const field_spec<Char>* spec) {
  if (!s) format_fault::string_pointer_is_null();
  put_text(basic_string_view<Char>(s), spec);
}

template <typename Char>
void output_writer<Char>::put_pointer(uint64_t value, const field_spec<Char>* spec) {
  int n = (bit_length(value) + 3) / 4;
  if (!spec) {
    pointer_body<Char> body{value, n};
    body.write(claim(body.size()));
    return;
  }
  // Laid out as a hexadecimal integer with its prefix: numeric alignment (the '0'
  // flag, '=') puts the fill between the "0x" and the digits.
  bool upper = spec->type == 'P';
  emit_integer(*this, *spec, upper ? "0X" : "0x", 2, n,
               radix_digits<Char, uint64_t>{
                   value, n, 4, upper ? upper_hex_chars : format_data::lower_hex_chars});
}

// The sign, if any, and the n digits of magnitude at p.
template <typename Char, typename UInt>
ZANT_ALWAYS_INLINE void write_signed_decimal(Char* p, bool negative, UInt magnitude,
                                             int n) {
  if (negative) *p++ = Char('-');
  write_decimal_digits(p, magnitude, n);
}

// put_decimal when out must grow: apart, so that the common path makes no call and
// saves no registers.
template <typename Char, typename UInt>
ZANT_NOINLINE void put_decimal_growing(buffer<Char>& out, bool negative, UInt magnitude,
                                       int n) {
  size_t old = out.size();
  out.resize(old + static_cast<size_t>(n) + (negative ? 1 : 0));
  write_signed_decimal(out.data() + old, negative, magnitude, n);
}

template <typename Char>
template <typename UInt>
void output_writer<Char>::put_decimal(buffer<Char>& out, bool negative, UInt magnitude) {
  int n = decimal_digit_count(magnitude);
  size_t old = out.size();
  size_t size = old + static_cast<size_t>(n) + (negative ? 1 : 0);
  if (ZANT_UNLIKELY(size > out.capacity()))
    return put_decimal_growing(out, negative, magnitude, n);
  out.resize(size);
  write_signed_decimal(out.data() + old, negative, magnitude, n);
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
    case 'c':
      put_integer_as_char(negative, magnitude, spec);
      return;
    case 0:
    case 'd': {
      if (spec.localized) break;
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
    case 'n':
      break;
    default:
      format_fault::invalid_type_specifier();
  }
  // bits is 0 for the decimal forms here: 'n', and 'L' with type none or 'd'.
  int n = bits == 0 ? decimal_digit_count(magnitude) : radix_digit_count(magnitude, bits);
  if (spec.type == 'n' || spec.localized) {
    // The locale's digit groups, in every base: grouping and separator from one
    // reading of the locale. The prefix is not grouped.
    const numeric_punctuation<Char>& punct = punctuation();
    basic_string_view<char> groups = punct.groups();
    Char sep = punct.thousands_sep;
    if (groups.size() != 0 && sep != Char(0)) {
      int size = grouped_size(n, groups);
      emit_integer(
          *this, spec, prefix, prefix_size, size,
          grouped_digits<Char, UInt>{magnitude, size, n, groups, sep, bits, chars});
      return;
    }
  }
  if (bits == 0) {
    emit_integer(*this, spec, prefix, prefix_size, n,
                 decimal_digits<Char, UInt>{magnitude, n});
    return;
  }
  emit_integer(*this, spec, prefix, prefix_size, n,
               radix_digits<Char, UInt>{magnitude, n, bits, chars});
}

// The code unit of the value (type 'c'), which must be one of Char's values; placed
// as put_char places a character.
template <typename Char>
template <typename UInt>
void output_writer<Char>::put_integer_as_char(bool negative, UInt magnitude,
                                              const field_spec<Char>& spec) {
  if (spec.align == alignment::numeric || spec.sign != sign_mode::none || spec.alternate)
    format_fault::invalid_format_specifier_for_char();
  using limits = std::numeric_limits<Char>;
  constexpr auto most = static_cast<unsigned long long>(limits::max());
  // The magnitude of the most negative code unit: 0 for an unsigned Char.
  constexpr unsigned long long most_negative = limits::is_signed ? most + 1 : 0;
  if (magnitude > (negative ? most_negative : most))
    format_fault::integer_out_of_range_for_char();
  auto v = static_cast<long long>(magnitude);
  Char unit = static_cast<Char>(negative ? -v : v);
  emit_field(spec, text_body<Char>{&unit, 1}, alignment::none);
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
}  // namespace v6
}  // namespace zant

#endif  // ZANT_SRC_ENGINE_OUTPUT_WRITER_INL_H_
