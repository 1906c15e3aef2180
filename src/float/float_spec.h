// float_spec: one floating-point request as it travels through the float pipeline,
// and the mapping of a field's presentation type to it.
#ifndef ZANT_SRC_FLOAT_FLOAT_SPEC_H_
#define ZANT_SRC_FLOAT_FLOAT_SPEC_H_

#include <climits>

#include "zant/core.h"

namespace zant {
inline namespace v6 {
namespace internal {

// How a floating-point value is laid out.
enum class float_style : unsigned char { general = 0, exponent = 1, fixed = 2, hex = 3 };

// One floating-point request as it travels through the float pipeline. A
// zero-initialised record means general style, no sign, all flags clear.
struct float_spec {
  int precision;  // digits requested; set by the float writer after generation
  float_style style;
  sign_mode sign;             // sign to print
  bool uppercase : 1;         // 'E', INF, NAN, upper-case hexadecimal
  bool localized : 1;         // the decimal point comes from the locale
  bool single_precision : 1;  // the value came from a float
  bool use_fast_path : 1;     // digits may come from the Grisu fast path
  bool keep_zeros : 1;        // keep trailing zeros, to the precision
  bool show_point : 1;        // write the point in every layout (the '#' form)
  // Without an exponent, a point has a digit after it (1.0), as the presentation
  // without a type writes numbers.
  bool digit_after_point : 1;
};

static_assert(sizeof(float_spec) == 8, "float_spec is two words of 32 bits");

// The largest precision a float field accepts ("number is too big" above it): the
// text of a larger one could not be counted in an int, which the C runtime's printf
// reports its length in. 6000 covers everything around the requested digits (a long
// double has up to 4933 integral digits, exponents up to 4951).
constexpr int max_float_precision = INT_MAX - 6000;

// Maps a field's presentation type to a float request: style and flags, with
// show_point and keep_zeros from '#' (keep_zeros also, for no type, e, E, f and F,
// from any precision but an explicit 0), and digit_after_point for no type. Throws
// format_error "invalid type specifier" for any other type.
template <typename Char>
float_spec parse_float_presentation(const field_spec<Char>& spec) {
  float_spec fs{};
  fs.localized = spec.localized;  // the locale's decimal point ('L', and 'n' below)
  fs.keep_zeros = spec.alternate;
  fs.show_point = spec.alternate;
  bool precision_not_zero = spec.precision != 0;
  switch (spec.type) {
    case 0:
      fs.style = float_style::general;
      fs.digit_after_point = true;
      if (precision_not_zero) fs.keep_zeros = true;
      break;
    case 'G':
      fs.uppercase = true;
      [[fallthrough]];
    case 'g':
      fs.style = float_style::general;
      break;
    case 'E':
      fs.uppercase = true;
      [[fallthrough]];
    case 'e':
      fs.style = float_style::exponent;
      if (precision_not_zero) fs.keep_zeros = true;
      break;
    case 'F':
      fs.uppercase = true;
      [[fallthrough]];
    case 'f':
      fs.style = float_style::fixed;
      if (precision_not_zero) fs.keep_zeros = true;
      break;
    case 'A':
      fs.uppercase = true;
      [[fallthrough]];
    case 'a':
      fs.style = float_style::hex;
      break;
    case 'n':
      fs.style = float_style::general;
      fs.localized = true;
      break;
    default:
      format_fault::invalid_type_specifier();
  }
  return fs;
}

}  // namespace internal
}  // namespace v6
}  // namespace zant

#endif  // ZANT_SRC_FLOAT_FLOAT_SPEC_H_
