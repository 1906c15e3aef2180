// The float layout: a finite value laid out from its digits and decimal exponent
// (sign, point, zeros, exponent) in one of four forms, and the field bodies of
// infinities, NaNs, numeric alignment and hexadecimal text.
#ifndef ZANT_SRC_ENGINE_FLOAT_LAYOUT_H_
#define ZANT_SRC_ENGINE_FLOAT_LAYOUT_H_

#include <cstddef>
#include <cstring>
#include <type_traits>

#include "src/engine/units.h"
#include "src/float/float_spec.h"
#include "src/format_data.h"
#include "zant/core.h"

// Forces the inlining of the float layout into each of its callers, where the
// caller's constant spec folds the layout's rules down to the few that apply.
#if defined(__GNUC__) || defined(__clang__)
#define ZANT_FLOAT_INLINE inline __attribute__((always_inline))
#else
#define ZANT_FLOAT_INLINE inline
#endif

namespace zant {
inline namespace v6 {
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
  // Digit storage that put may read in fixed-size blocks.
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

  // Appends the layout to out in pieces: the text but its trailing zeros (those a
  // precision asks beyond the digits, which may be more than out takes at once),
  // then the zeros in runs, then the exponent if there is one.
  void append_to(buffer<Char>& out) const {
    float_layout head = *this;
    head.cut_zeros_ = trailing_zeros();
    head.size_ -= static_cast<size_t>(head.cut_zeros_);
    basic_memory_buffer<Char> text;
    text.resize(head.size_);
    head.write(text.data(), false);
    size_t split = text.size();
    if (form_ == form::exponent) split -= 2 + exponent_digit_count(point_pos_ - 1);
    out.append(text.data(), text.data() + split);
    append_fill_units(out, static_cast<size_t>(head.cut_zeros_), Char('0'));
    out.append(text.data() + split, text.data() + text.size());
  }

  // Claims the field at the end of out and writes it there, with fixed-size copies
  // when out has room to spare beyond it. Needs digits in storage of digit_room
  // chars.
  ZANT_FLOAT_INLINE void put(buffer<Char>& out) const {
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
  // trailing_zeros() are those write writes: all but the ones append_to writes apart
  // (cut_zeros_).
  ZANT_FLOAT_INLINE int trailing_zeros() const {
    return all_trailing_zeros() - cut_zeros_;
  }
  ZANT_FLOAT_INLINE int all_trailing_zeros() const {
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
        return tail() > 0 || all_trailing_zeros() > 0;
      case form::integer:
        return spec_.keep_zeros;
      case form::fraction:
        return spec_.keep_zeros || tail() > 0;
      default:
        return zeros() != 0 || tail() != 0 || all_trailing_zeros() != 0;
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
  int cut_zeros_ = 0;  // the trailing zeros left out (append_to writes them apart)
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
template <typename Char, typename Number = float_layout<Char>>
struct numeric_fill_body {
  sign_mode sign;
  size_t fill_count;  // fill characters, of fill->fill_size code units each
  const field_spec<Char>* fill;
  const Number* number;

  size_t size() const {
    return sign_size(sign) + fill_count * fill->fill_size + number->size();
  }
  void write(Char* p) const {
    p = write_sign(p, sign);
    number->write(write_fill(p, fill_count, *fill));
  }
  void append_to(buffer<Char>& out) const {
    Char s[1];
    out.append(s, write_sign(s, sign));
    append_fill(out, fill_count, *fill);
    number->append_to(out);
  }
};

// A float layout followed by zeros: fixed style at a precision beyond the exact
// digits of the type, where the layout has the digits up to that exactness and every
// further decimal is a zero.
template <typename Char>
struct zero_extended_body {
  const float_layout<Char>* number;
  size_t zeros;

  size_t size() const { return number->size() + zeros; }
  void write(Char* p) const {
    number->write(p);
    fill_units(p + number->size(), zeros, Char('0'));
  }
  void append_to(buffer<Char>& out) const {
    number->append_to(out);
    append_fill_units(out, zeros, Char('0'));
  }
};

// The most hex digits after the point that a value of any floating-point type has
// (28 of the 128-bit formats, 16 of the 80-bit one): past them all are zeros.
constexpr int hex_exact_digits = 32;

// Hexadecimal text as printf wrote it, after its sign, and zeros more digits (of a
// precision beyond hex_exact_digits) before its exponent. The fill of numeric
// alignment goes after the "0x", as printf's %012a puts its zeros: in front of it,
// zeros would end the number at the x ("-000000x1p+0").
template <typename Char>
struct hex_body {
  sign_mode sign;
  const char* text;
  size_t length;
  size_t fill_count;  // fill characters, of fill->fill_size code units each
  const field_spec<Char>* fill;
  size_t zeros = 0;

  size_t size() const {
    return sign_size(sign) + length + fill_count * fill->fill_size + zeros;
  }
  // Where the exponent starts ('p' or 'P'); length without one.
  size_t exponent() const {
    size_t i = length;
    while (i != 0 && text[i - 1] != 'p' && text[i - 1] != 'P') --i;
    return i != 0 ? i - 1 : length;
  }
  void write(Char* p) const {
    p = write_sign(p, sign);
    size_t prefix = length >= 2 ? 2 : length;
    for (size_t i = 0; i < prefix; ++i) *p++ = static_cast<Char>(text[i]);
    p = write_fill(p, fill_count, *fill);
    size_t digits_end = zeros != 0 ? exponent() : length;
    for (size_t i = prefix; i < digits_end; ++i) *p++ = static_cast<Char>(text[i]);
    for (size_t i = 0; i < zeros; ++i) *p++ = Char('0');
    for (size_t i = digits_end; i < length; ++i) *p++ = static_cast<Char>(text[i]);
  }
  void append_to(buffer<Char>& out) const {
    Char s[1];
    out.append(s, write_sign(s, sign));
    size_t prefix = length >= 2 ? 2 : length;
    out.append(text, text + prefix);
    append_fill(out, fill_count, *fill);
    size_t digits_end = zeros != 0 ? exponent() : length;
    out.append(text + prefix, text + digits_end);
    append_fill_units(out, zeros, Char('0'));
    out.append(text + digits_end, text + length);
  }
};

}  // namespace internal
}  // namespace v6
}  // namespace zant

#endif  // ZANT_SRC_ENGINE_FLOAT_LAYOUT_H_
