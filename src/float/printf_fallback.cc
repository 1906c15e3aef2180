// The printf-based float fallback: hexadecimal output, precisions beyond the fast
// path and the requests it declines, and printf_format_with_point.
#include "src/float/printf_fallback.h"

#include <cassert>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

namespace zant {
inline namespace v6 {
namespace internal {

// On mingw-w64 both go to the runtime's C99 printf: msvcrt's _vsnprintf_s rounds
// exact ties away from zero (%.0f of 2.5 gives 3) and does not know the 80-bit long
// double. MSVC's runtime (UCRT) rounds correctly; there long double is double.
#if defined(__MINGW32__)
#define ZANT_BOUNDED_VSNPRINTF(out, size, conversion, args) \
  __mingw_vsnprintf(out, size, conversion, args)
#elif defined(_WIN32)
#define ZANT_BOUNDED_VSNPRINTF(out, size, conversion, args) \
  _vsnprintf_s(out, size, _TRUNCATE, conversion, args)
#else
#define ZANT_BOUNDED_VSNPRINTF(out, size, conversion, args) \
  std::vsnprintf(out, size, conversion, args)
#endif

int bounded_snprintf(char* out, size_t size, const char* conversion, ...) {
  va_list args;
  va_start(args, conversion);
  int n = ZANT_BOUNDED_VSNPRINTF(out, size, conversion, args);
  va_end(args);
  return n;
}

int bounded_snprintf_long(char* out, size_t size, const char* conversion, ...) {
  va_list args;
  va_start(args, conversion);
  int n = ZANT_BOUNDED_VSNPRINTF(out, size, conversion, args);
  va_end(args);
  return n;
}

int printf_into(char* out, size_t size, const char* conversion, int precision,
                double value) {
  return precision >= 0 ? bounded_snprintf(out, size, conversion, precision, value)
                        : bounded_snprintf(out, size, conversion, value);
}

int printf_into(char* out, size_t size, const char* conversion, int precision,
                long double value) {
  return precision >= 0 ? bounded_snprintf_long(out, size, conversion, precision, value)
                        : bounded_snprintf_long(out, size, conversion, value);
}

namespace {

inline bool is_digit(char c) { return c >= '0' && c <= '9'; }

template <typename T>
constexpr bool is_long_double() {
  return sizeof(T) == sizeof(long double) && !std::is_same<T, double>::value;
}

// Refuses a precision whose text could not be counted in an int, which the C
// runtime cannot produce.
void check_printable_precision(int precision) {
  if (precision > max_float_precision) throw format_error("number is too big");
}

// Runs the formatter into buf from offset on, growing buf until the text fits.
// Returns the number of characters written at offset; buf's size is unchanged.
template <typename T>
size_t print_growing(buffer<char>& buf, size_t offset, const char* conversion,
                     int precision, T value) {
  // No conversion of ours prints more than this; beyond it -1 cannot mean "too small".
  size_t longest = static_cast<size_t>(precision > 0 ? precision : 0) +
                   (static_cast<size_t>(INT_MAX) - max_float_precision);
  for (;;) {
    size_t room = buf.capacity() - offset;
    errno = 0;
    int n = printf_into(buf.data() + offset, room, conversion, precision, value);
    if (n < 0) {
      // The C runtime ran out of memory for its own scratch space (glibc does for
      // long precisions): the same failure as our own buffer failing to grow.
      if (errno == ENOMEM) throw std::bad_alloc();
      // Truncation on Windows; anywhere, a failure once the room cannot be short.
      ZANT_ASSERT(room <= longest, "printf failed");
      buf.enlarge(buf.capacity() + 1);
      continue;
    }
    size_t count = static_cast<size_t>(n);
    if (count >= room) {
      buf.enlarge(offset + count + 1);
      continue;
    }
    return count;
  }
}

template <typename T>
int printf_digits(T value, int precision, float_spec spec, buffer<char>& buf) {
  ZANT_ASSERT(buf.capacity() > buf.size(), "empty buffer");
  check_printable_precision(precision);
  // e counts digits after the point: ask for one significant digit less.
  if (spec.style == float_style::general || spec.style == float_style::exponent)
    precision = (precision < 0 ? 6 : (precision > 1 ? precision : 1)) - 1;
  char conversion[7];
  char* c = conversion;
  *c++ = '%';
  if (spec.keep_zeros) *c++ = '#';
  if (precision >= 0) {
    *c++ = '.';
    *c++ = '*';
  }
  if (is_long_double<T>()) *c++ = 'L';
  switch (spec.style) {
    case float_style::hex:
      *c++ = spec.uppercase ? 'A' : 'a';
      break;
    case float_style::fixed:
      *c++ = 'f';
      break;
    default:
      *c++ = 'e';
      break;
  }
  *c = '\0';

  size_t offset = buf.size();
  size_t n = print_growing(buf, offset, conversion, precision, value);
  char* text = buf.data() + offset;

  if (spec.style == float_style::hex) {
    buf.resize(offset + n);
    return 0;
  }
  if (spec.style == float_style::fixed) {
    if (precision == 0) {
      // The alternate form ends the integral digits with a point; drop it.
      while (n > 0 && !is_digit(text[n - 1])) --n;
      buf.resize(offset + n);
      return 0;
    }
    // The first non-digit from the end is the point, whatever the C locale makes it.
    size_t point = n;
    while (point > 0 && is_digit(text[point - 1])) --point;
    ZANT_ASSERT(point > 0, "no decimal point in fixed output");
    --point;
    size_t fraction = n - point - 1;
    std::memmove(text + point, text + point + 1, fraction);
    buf.resize(offset + n - 1);
    return -static_cast<int>(fraction);
  }

  // d[.ddd]e+XX: read the exponent from the end.
  size_t e = n;
  while (e > 0 && text[e - 1] != 'e') --e;
  assert(e > 0 && "an exponent in e-style output");
  --e;
  char sign = text[e + 1];
  assert((sign == '+' || sign == '-') && "sign == '+' || sign == '-'");
  int exponent = 0;
  for (size_t i = e + 2; i < n; ++i) {
    assert(is_digit(text[i]) && "is_digit(*p)");
    exponent = exponent * 10 + (text[i] - '0');
  }
  if (sign == '-') exponent = -exponent;
  if (e == 1) {
    buf.resize(offset + 1);
    return exponent;
  }
  // Drop trailing zeros of the fraction, then move it over the point.
  size_t end = e;
  while (end > 2 && text[end - 1] == '0') --end;
  size_t fraction = end > 2 ? end - 2 : 0;
  std::memmove(text + 1, text + 2, fraction);
  buf.resize(offset + 1 + fraction);
  return exponent - static_cast<int>(fraction);
}

template <typename T>
char* format_with_point(T value, buffer<char>& buf, printf_point_spec spec) {
  ZANT_ASSERT(buf.capacity() != 0, "empty buffer");
  char letter = spec.type;
  switch (spec.type) {
    case 0:
    case 'n':
      letter = 'g';
      break;
    case '%':
    case 'F':
      letter = 'f';
      break;
    case 'e':
    case 'E':
    case 'f':
    case 'g':
    case 'G':
    case 'a':
    case 'A':
      break;
    default:
      // Anything else would hand a double to a non-float conversion.
      throw format_error("invalid type specifier");
  }
  check_printable_precision(spec.precision);
  char conversion[7];
  char* c = conversion;
  *c++ = '%';
  if (spec.alt || spec.type == 0) *c++ = '#';
  if (spec.precision >= 0) {
    *c++ = '.';
    *c++ = '*';
  }
  if (is_long_double<T>()) *c++ = 'L';
  *c++ = letter;
  *c = '\0';

  size_t n = print_growing(buf, 0, conversion, spec.precision, value);
  buf.resize(n);
  if (spec.type == 'a' || spec.type == 'A') return nullptr;
  char* text = buf.data();
  char* end = text + n;
  char* p = text;
  if (p != end && (*p == '+' || *p == '-')) ++p;
  while (p != end && is_digit(*p)) ++p;
  if (p == end || *p == 'e' || *p == 'E') return nullptr;
  char* point = p;
  if (spec.type == 0) {
    // %#g keeps every trailing zero; drop those of the fraction, keeping one digit
    // after the point, and keep the exponent that may follow.
    char* digits_end = point + 1;
    while (digits_end != end && is_digit(*digits_end)) ++digits_end;
    char* cut = digits_end;
    while (cut > point + 2 && cut[-1] == '0') --cut;
    if (cut != digits_end) {
      size_t rest = static_cast<size_t>(end - digits_end);
      std::memmove(cut, digits_end, rest);
      buf.resize(static_cast<size_t>(cut - text) + rest);
    }
  }
  return point;
}

}  // namespace

int printf_float_digits(double value, int precision, float_spec spec, buffer<char>& buf) {
  return printf_digits(value, precision, spec, buf);
}

int printf_float_digits(long double value, int precision, float_spec spec,
                        buffer<char>& buf) {
  return printf_digits(value, precision, spec, buf);
}

char* printf_format_with_point(double value, buffer<char>& buf, printf_point_spec spec) {
  return format_with_point(value, buf, spec);
}

char* printf_format_with_point(long double value, buffer<char>& buf,
                               printf_point_spec spec) {
  return format_with_point(value, buf, spec);
}

}  // namespace internal
}  // namespace v6
}  // namespace zant
