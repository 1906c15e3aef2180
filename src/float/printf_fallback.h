// The C runtime's bounded printf as a float formatter: the call (through the platform
// layer), and the conversion of its text into digits and a decimal exponent.
#ifndef ZANT_SRC_FLOAT_PRINTF_FALLBACK_H_
#define ZANT_SRC_FLOAT_PRINTF_FALLBACK_H_

#include <cstddef>

#include "src/float/float_spec.h"
#include "zant/format.h"

namespace zant {
inline namespace v6 {
namespace internal {

// The C runtime's bounded printf behind the same convention as float_to_digits,
// for general, exponent and fixed styles (precision -1 there means 6 significant
// digits). For the hex style the printed text ("0x1.8p+1") is appended after what
// buf already holds, and the result is 0. buf must have spare capacity.
int printf_float_digits(double value, int precision, float_spec spec, buffer<char>& buf);
int printf_float_digits(long double value, int precision, float_spec spec,
                        buffer<char>& buf);

// A printf conversion chosen from a presentation type: precision (-1 when not
// given), type (0, 'n', '%', 'F' or a printf conversion letter) and the '#' flag.
struct printf_point_spec {
  int precision;
  char type;
  bool alt;
};

// Formats value into buf (which must have non-zero capacity), replacing its
// contents, and returns a pointer to the decimal point in it, or null when the text
// has none (exponent form without a point, or hexadecimal output). Without a type
// the text is that of %#g with the trailing zeros after the point trimmed.
char* printf_format_with_point(double value, buffer<char>& buf, printf_point_spec spec);
char* printf_format_with_point(long double value, buffer<char>& buf,
                               printf_point_spec spec);

// The platform's bounded formatter (os::bounded_vsnprintf) for one value, a double or
// (with an 'L' conversion) a long double: the number of characters written (without
// the terminator), or -1 when formatting failed or, with MSVC's runtime, when the text
// did not fit; elsewhere the full length when it does not fit. Callers handle both.
int bounded_snprintf(char* out, size_t size, const char* conversion, ...);

// Formats value with conversion (which takes a '*' precision exactly when
// precision >= 0) into out[0..size).
int printf_into(char* out, size_t size, const char* conversion, int precision,
                double value);
int printf_into(char* out, size_t size, const char* conversion, int precision,
                long double value);

}  // namespace internal
}  // namespace v6
}  // namespace zant

#endif  // ZANT_SRC_FLOAT_PRINTF_FALLBACK_H_
