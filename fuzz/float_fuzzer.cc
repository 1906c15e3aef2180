// Fuzz target: floating-point bits and a spec. Every call returns or throws
// format_error; `{}` reads back to the same value and has the shortest digits;
// e, f, g (and E, F, G) with a precision, with or without '#', give the text
// snprintf gives, and no type with a precision the text derived from snprintf's.
//
// Input: byte 0 picks the value type (bits 0-1: float, double, long double, double),
// the mode (bit 2: 0 = checked request built from the next bytes, 1 = the rest of
// the input is a spec written as "{:" spec "}") and the C runtime's locale during
// the library's calls (bits 3-4: "C", de_DE.UTF-8, ps_AF.UTF-8, "C"), under which
// the output must be that of "C". Then the value's bytes (a long double's 10 bytes
// may hold any x87 encoding, the non-canonical ones included), then:
// checked mode: one byte of presentation (bits 0-2: none with a precision, e, f, g,
// E, F, G, shortest; bit 3: '#') and two bytes of precision; free mode: the spec
// text.
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "fuzz/fuzz_support.h"
#include "zant/format.h"

namespace {

// The C runtime's locale of the library's calls for the input at hand.
fuzz::c_locale active_locale = fuzz::c_locale::classic;

// The narrow and the wide result of one field of one value; aborts when they differ
// or when anything but format_error (or a refusal of the cap) leaves the call.
struct result {
  bool ok = false;
  bool capped = false;
  std::string text;  // the output, or the message of the format_error
};

template <typename T>
result format_both_in(const std::string& fmt, T value, fuzz::c_locale locale) {
  fuzz::c_locale_scope scope(locale);
  result n, w;
  {
    fuzz::capped_scope cap;
    try {
      n.text = zant::format(fmt, value);
      n.ok = true;
    } catch (const zant::format_error& e) {
      n.text = e.what();
    } catch (const std::bad_alloc&) {
      if (!fuzz::refused()) fuzz::fail("bad_alloc although no allocation was refused");
      n.capped = true;
    }
  }
  // A fill of several UTF-8 bytes has no byte-by-byte wide twin.
  if (!fuzz::wide_mirrors_narrow(fmt)) return n;
  {
    std::wstring wfmt = fuzz::widen_bytes(fmt);
    fuzz::capped_scope cap;
    try {
      std::wstring s = zant::format(wfmt, value);
      w.text = fuzz::narrow_units(s.data(), s.size());
      w.ok = true;
    } catch (const zant::format_error& e) {
      w.text = e.what();
    } catch (const std::bad_alloc&) {
      if (!fuzz::refused()) fuzz::fail("bad_alloc although no allocation was refused");
      w.capped = true;
    }
  }
  if (!n.capped && !w.capped && (n.ok != w.ok || n.text != w.text))
    fuzz::fail("narrow and wide output differ",
               "format " + fmt + "\nnarrow " + n.text + "\nwide   " + w.text);
  return n.capped ? w : n;
}

// The outcome under the input's C locale, which must be that under "C".
template <typename T>
result format_both(const std::string& fmt, T value) {
  result r = format_both_in(fmt, value, active_locale);
  if (active_locale != fuzz::c_locale::classic) {
    result c = format_both_in(fmt, value, fuzz::c_locale::classic);
    if (!r.capped && !c.capped && (r.ok != c.ok || r.text != c.text))
      fuzz::fail("the C runtime's locale changed the output",
                 "format " + fmt + "\nunder it " + r.text + "\nunder C   " + c.text);
  }
  return r;
}

template <typename T>
std::string describe(T value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%La (%.21Lg)", static_cast<long double>(value),
                static_cast<long double>(value));
  return buf;
}

// The significant digits of a decimal text: sign, point, exponent, and leading and
// trailing zeros removed.
std::string significant_digits(const std::string& s) {
  std::string digits;
  for (char c : s) {
    if (c == 'e' || c == 'E') break;
    if (c >= '0' && c <= '9') digits += c;
  }
  size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return "0";
  size_t last = digits.find_last_not_of('0');
  return digits.substr(first, last - first + 1);
}

template <typename T>
T read_back(const char* s, char** end) {
  if constexpr (std::is_same<T, float>::value)
    return std::strtof(s, end);
  else if constexpr (std::is_same<T, double>::value)
    return std::strtod(s, end);
  else
    return std::strtold(s, end);
}

// Bits of a value that matter: a long double has 6 bytes of padding.
template <typename T>
bool same_bits(T a, T b) {
  constexpr size_t n = std::is_same<T, long double>::value ? 10 : sizeof(T);
  return std::memcmp(&a, &b, n) == 0;
}

// The number of significant digits of a decimal text.
int significant_count(const std::string& s) {
  std::string digits = significant_digits(s);
  return digits == "0" ? 1 : static_cast<int>(digits.size());
}

// value is what the library gets; reference is the number it stands for (they
// differ only for the non-canonical x87 encodings, see x87_value).
template <typename T>
void check_shortest(T value, T reference) {
  result r = format_both("{}", value);
  if (r.capped) fuzz::fail("{} of a value needed more than the allocation cap");
  if (!r.ok) fuzz::fail("{} of a value failed", describe(value) + ": " + r.text);
  const std::string& s = r.text;
  if (std::isnan(reference)) {
    if (s != (std::signbit(reference) ? "-nan" : "nan"))
      fuzz::fail("{} of a NaN", describe(value) + " gave " + s);
    return;
  }
  if (std::isinf(reference)) {
    if (s != (reference < 0 ? "-inf" : "inf"))
      fuzz::fail("{} of an infinity", describe(value) + " gave " + s);
    return;
  }
  char* end = nullptr;
  errno = 0;
  T back = read_back<T>(s.c_str(), &end);
  if (end != s.c_str() + s.size() || !same_bits(back, reference))
    fuzz::fail("{} does not read back to the same value", describe(value) + " gave " + s);
  if constexpr (!std::is_same<T, long double>::value) {
    // The shortest digits are unique (to_chars picks the closest among the shortest).
    char ref[64];
    auto res = std::to_chars(ref, ref + sizeof ref, value, std::chars_format::scientific);
    std::string expected = significant_digits(std::string(ref, res.ptr));
    if (significant_digits(s) != expected)
      fuzz::fail("{} is not the shortest round-trip text",
                 describe(value) + " gave " + s + ", to_chars digits " + expected);
  } else {
    // No correctly rounded text of fewer digits reads back.
    int count = significant_count(s);
    for (int fewer = 1; fewer < count; ++fewer) {
      char shorter[64];
      std::snprintf(shorter, sizeof shorter, "%.*Le", fewer - 1, reference);
      if (same_bits(std::strtold(shorter, nullptr), reference))
        fuzz::fail("{} is not the shortest round-trip text",
                   describe(value) + " gave " + s + ", " + shorter + " reads back");
    }
  }
}

// snprintf's text of reference with the conversion "%" flags ".*" ['L'] type.
template <typename T>
bool snprintf_text(T reference, const char* flags, char type, int precision,
                   std::string& out) {
  std::string conv = std::string("%") + flags + ".*";
  if (std::is_same<T, long double>::value) conv += 'L';
  conv += type;
  out.assign(static_cast<size_t>(precision) + 400, '\0');
  int n;
  if constexpr (std::is_same<T, long double>::value)
    n = std::snprintf(&out[0], out.size(), conv.c_str(), precision, reference);
  else
    n = std::snprintf(&out[0], out.size(), conv.c_str(), precision,
                      static_cast<double>(reference));
  if (n < 0 || static_cast<size_t>(n) >= out.size()) return false;
  out.resize(static_cast<size_t>(n));
  return true;
}

// type 0 is no type, whose text is that of %#.*g with a digit after the point of
// an integer (1.0) and, without '#', no bare point before the exponent (1e+20); at
// precision 0 without '#' it is that of %.0g.
template <typename T>
void check_precision(T value, T reference, char type, int precision, bool alternate) {
  std::string fmt = std::string("{:") + (alternate ? "#" : "") + "." +
                    std::to_string(precision) + (type ? std::string(1, type) : "") + "}";
  result r = format_both(fmt, value);
  if (r.capped) return;
  if (!r.ok) fuzz::fail("a precision field failed", fmt + " of " + describe(value));
  std::string expected;
  if (type != 0) {
    if (!snprintf_text(reference, alternate ? "#" : "", type, precision, expected))
      return;
  } else if (precision == 0 && !alternate) {
    if (!snprintf_text(reference, "", 'g', precision, expected)) return;
  } else {
    if (!snprintf_text(reference, "#", 'g', precision, expected)) return;
    size_t e = expected.find('e');
    if (e == std::string::npos) {
      if (expected.back() == '.') expected += '0';
    } else if (!alternate && expected[e - 1] == '.') {
      expected.erase(e - 1, 1);
    }
  }
  if (r.text != expected)
    fuzz::fail("a precision field differs from snprintf", fmt + " of " + describe(value) +
                                                              "\nzant     " + r.text +
                                                              "\nsnprintf " + expected);
}

template <typename T>
void run(T value, T reference, bool free_mode, const uint8_t* rest, size_t rest_size) {
  if (free_mode) {
    std::string fmt = "{:" + fuzz::narrow_of(rest, rest_size) + "}";
    format_both(fmt, value);
    return;
  }
  unsigned presentation = rest_size > 0 ? rest[0] % 8 : 7;
  bool alternate = rest_size > 0 && (rest[0] & 8) != 0;
  int precision = rest_size > 2 ? (rest[1] | (rest[2] << 8)) % 1200 : 6;
  static const char types[] = {0, 'e', 'f', 'g', 'E', 'F', 'G'};
  if (presentation == 7) {
    check_shortest(value, reference);
    return;
  }
  if (std::isfinite(reference))
    check_precision(value, reference, types[presentation], precision, alternate);
}

// The number an x87 80-bit encoding stands for, as the x87 reads it, worked out
// from its fields: a denormal's exponent, pseudo-denormal (integer bit set)
// included, is that of 2^-16445 units; an encoding whose integer bit is clear with
// an exponent that is not 0 (unnormal, pseudo-infinity, pseudo-NaN) is no number.
// A canonical encoding is returned as it is.
long double x87_value(long double bits, uint64_t significand, uint16_t sign_exponent) {
  bool negative = (sign_exponent & 0x8000) != 0;
  unsigned exponent = sign_exponent & 0x7fff;
  bool integer_bit = (significand >> 63) != 0;
  long double magnitude;
  if (exponent == 0 && integer_bit)
    magnitude = std::ldexp(static_cast<long double>(significand), -16445);
  else if (exponent != 0 && !integer_bit)
    magnitude = std::numeric_limits<long double>::quiet_NaN();
  else
    return bits;
  return negative ? -magnitude : magnitude;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::load_c_locales();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  unsigned kind = data[0] & 3;
  bool free_mode = (data[0] & 4) != 0;
  active_locale =
      static_cast<fuzz::c_locale>(((data[0] >> 3) & 3) % fuzz::c_locale_count);
  ++data, --size;
  if (kind == 0) {
    if (size < 4) return 0;
    float f;
    std::memcpy(&f, data, 4);
    run(f, f, free_mode, data + 4, size - 4);
  } else if (kind == 2) {
    if (size < 10) return 0;
    uint64_t significand;
    uint16_t sign_exponent;
    std::memcpy(&significand, data, 8);
    std::memcpy(&sign_exponent, data + 8, 2);
    long double v = 0;
    std::memcpy(&v, &significand, 8);
    std::memcpy(reinterpret_cast<char*>(&v) + 8, &sign_exponent, 2);
    run(v, x87_value(v, significand, sign_exponent), free_mode, data + 10, size - 10);
  } else {
    if (size < 8) return 0;
    double d;
    std::memcpy(&d, data, 8);
    run(d, d, free_mode, data + 8, size - 8);
  }
  return 0;
}
