// The C runtime's bounded printf as a float formatter: the call behind a platform
// switch, and the conversion of its text into digits and a decimal exponent.
#ifndef ZANT_SRC_FLOAT_PRINTF_FALLBACK_H_
#define ZANT_SRC_FLOAT_PRINTF_FALLBACK_H_

#include <cstddef>

#include "zant/format.h"

namespace zant {
inline namespace v6 {
namespace internal {

// The platform's bounded formatter for one value, a double or (with an 'L'
// conversion) a long double: the number of characters written (without the
// terminator), or -1 when the text did not fit or formatting failed (MSVC's
// _vsnprintf_s with _TRUNCATE). The C99 formatters used elsewhere (snprintf; the
// mingw-w64 runtime's own, since msvcrt's rounds ties away from zero) return the
// full length instead when it does not fit; callers handle both.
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
