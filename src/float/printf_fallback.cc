// The printf-based float fallback: hexadecimal output, precisions beyond the fast
// path and the requests it declines, and printf_format_with_point.
#include "src/float/printf_fallback.h"

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>

#include "src/float/long_double_bits.h"
#include "src/os/os.h"
#include "zant/format.h"

namespace zant {
inline namespace v6 {
namespace internal {

int bounded_snprintf(char* out, size_t size, const char* conversion, ...) {
  va_list args;
  va_start(args, conversion);
  int n = os::bounded_vsnprintf(out, size, conversion, args);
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
  return precision >= 0 ? bounded_snprintf(out, size, conversion, precision, value)
                        : bounded_snprintf(out, size, conversion, value);
}

namespace {

template <typename T>
constexpr bool is_long_double() {
  return sizeof(T) == sizeof(long double) && !std::is_same<T, double>::value;
}

// Refuses a precision whose text could not be counted in an int, which the C
// runtime cannot produce.
void check_printable_precision(int precision) {
  if (precision > max_float_precision) format_fault::number_is_too_big();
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
      if (errno == ENOMEM) ZANT_RAISE_BAD_ALLOC();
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

inline bool is_hex_digit(char c) {
  return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Replaces the decimal point of one conversion's text[0, n) with '.', whatever the
// C runtime's locale made of it (',' under de_DE, the two bytes of U+066B under
// ps_AF), and returns the new length. The text is an optional sign, "0x" for hex,
// the leading digits, the point if any, more digits and the exponent; the point is
// everything between the leading digits and the next digit or exponent letter.
size_t normalize_point(char* text, size_t n, bool hex) {
  size_t p = 0;
  if (p != n && (text[p] == '-' || text[p] == '+' || text[p] == ' ')) ++p;
  if (hex && n - p >= 2 && text[p] == '0' && (text[p + 1] == 'x' || text[p + 1] == 'X'))
    p += 2;
  size_t digits_start = p;
  auto is_number_unit = [hex](char c) { return hex ? is_hex_digit(c) : is_digit(c); };
  auto is_exponent = [hex](char c) {
    return hex ? c == 'p' || c == 'P' : c == 'e' || c == 'E';
  };
  while (p != n && is_number_unit(text[p])) ++p;
  // No leading digits: "inf" or "nan", which have no point.
  if (p == digits_start || p == n || is_exponent(text[p])) return n;
  size_t q = p;
  while (q != n && !is_number_unit(text[q]) && !is_exponent(text[q])) ++q;
  text[p] = '.';
  if (q != p + 1) {
    std::memmove(text + p + 1, text + q, n - q);
    n -= q - p - 1;
  }
  return n;
}

// The largest precision of a conversion of T that can still change a digit. Beyond
// it every further digit is a zero: the exact value of a binary fraction with k
// fractional bits has k decimal (or ceil(k / 4) hexadecimal) fractional digits.
//   'a': digits after the point of the hexadecimal significand; at most one
//        leading digit holds bits, so (digits + 2) / 4 covers the rest (13 for a
//        double, 16 for an 80-bit long double).
//   'f': the fractional bits of the smallest subnormal, digits - min_exponent
//        (1074, 16445).
//   'e', 'g': significant digits, at most the fractional digits plus the integral
//        digits of the largest value (1383, 21378).
template <typename T>
constexpr int precision_that_can_change_a_digit(char conversion) {
  using limits = std::numeric_limits<T>;
  return conversion == 'a' ? (limits::digits + 2) / 4
         : conversion == 'f'
             ? limits::digits - limits::min_exponent
             : limits::digits - limits::min_exponent + limits::max_exponent10 + 1;
}
static_assert(precision_that_can_change_a_digit<double>('a') == 13, "double hex digits");
static_assert(precision_that_can_change_a_digit<double>('f') == 1074,
              "fractional digits of the smallest double");

// One printf conversion of value into buf from offset on, its point normalised to
// '.': conversion is "%[#][.*][L]<letter>" with letter one of a A e E f g G. A
// precision beyond what can change a digit is not handed to the C runtime, which
// would write (and first count) every zero itself; the missing zeros are written
// here instead, in front of the exponent, when the conversion keeps them
// (pad_zeros; %g keeps them only with '#'). Leaves buf's size at offset plus the
// length of the text, which it returns.
template <typename T>
size_t print_conversion(buffer<char>& buf, size_t offset, const char* conversion,
                        int precision, T value, bool pad_zeros) {
  size_t length = std::strlen(conversion);
  char letter = conversion[length - 1];
  char lower = static_cast<char>(letter | 0x20);
  bool hex = lower == 'a';
  int limit = precision_that_can_change_a_digit<T>(lower);
  size_t missing_zeros = 0;
  if (precision > limit) {
    if (pad_zeros) missing_zeros = static_cast<size_t>(precision - limit);
    precision = limit;
  }
  size_t n = print_growing(buf, offset, conversion, precision, value);
  n = normalize_point(buf.data() + offset, n, hex);
  buf.resize(offset + n);
  if (missing_zeros == 0) return n;
  char* text = buf.data() + offset;
  size_t mantissa_end = 0;
  while (mantissa_end != n &&
         !(hex ? text[mantissa_end] == 'p' || text[mantissa_end] == 'P'
               : text[mantissa_end] == 'e' || text[mantissa_end] == 'E'))
    ++mantissa_end;
  // Infinities and NaNs have no digits to extend (their text ends without an
  // exponent and holds no point).
  if (mantissa_end == n && std::memchr(text, '.', n) == nullptr) return n;
  size_t tail = n - mantissa_end;
  buf.resize(offset + n + missing_zeros);
  text = buf.data() + offset;
  std::memmove(text + mantissa_end + missing_zeros, text + mantissa_end, tail);
  std::memset(text + mantissa_end, '0', missing_zeros);
  return n + missing_zeros;
}

template <typename T>
int printf_digits(T value, int precision, float_spec spec, buffer<char>& buf) {
  ZANT_ASSERT(buf.capacity() > buf.size(), "empty buffer");
  // e counts digits after the point: ask for one significant digit less. The limit
  // is that of the conversion's own precision, which is what the text's length
  // follows (a field's precision is checked before its exponent style adds one).
  if (spec.style == float_style::general || spec.style == float_style::exponent)
    precision = (precision < 0 ? 6 : (precision > 1 ? precision : 1)) - 1;
  check_printable_precision(precision);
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
  // The exponent style's trailing zeros are dropped below: they need not be written.
  size_t n = print_conversion(
      buf, offset, conversion, precision, value,
      spec.style != float_style::exponent && spec.style != float_style::general);
  char* text = buf.data() + offset;

  if (spec.style == float_style::hex) return 0;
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
  ZANT_ASSERT(e > 0, "no 'e' in e-style printf output");
  --e;
  char sign = text[e + 1];
  ZANT_ASSERT(sign == '+' || sign == '-', "no sign after the 'e' of printf output");
  int exponent = 0;
  for (size_t i = e + 2; i < n; ++i) {
    ZANT_ASSERT(is_digit(text[i]), "non-digit in the exponent of printf output");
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
      format_fault::invalid_type_specifier();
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

  // Without a type the trailing zeros are trimmed below; %g drops them without '#'.
  bool pad_zeros = spec.type != 0 && (spec.alt || (letter != 'g' && letter != 'G'));
  size_t n = print_conversion(buf, 0, conversion, spec.precision, value, pad_zeros);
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
  return printf_digits(canonical_long_double(value), precision, spec, buf);
}

char* printf_format_with_point(double value, buffer<char>& buf, printf_point_spec spec) {
  return format_with_point(value, buf, spec);
}

char* printf_format_with_point(long double value, buffer<char>& buf,
                               printf_point_spec spec) {
  return format_with_point(canonical_long_double(value), buf, spec);
}

}  // namespace internal
}  // namespace v6
}  // namespace zant
