// The UTF fuzz check: an independent UTF-8/UTF-16 codec written from the encoding
// rules, and the comparison of zant's utf16_text and utf8_text against it.
#ifndef ZANT_FUZZ_UTF_REFERENCE_H_
#define ZANT_FUZZ_UTF_REFERENCE_H_

#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "zant/format.h"

namespace fuzz {

// Decodes well-formed UTF-8 into code points; false for anything else: a stray
// continuation byte, a truncated sequence, an overlong form, a surrogate, a value
// above U+10FFFF, or the bytes C0, C1, F5..FF.
inline bool decode_utf8(const uint8_t* p, size_t n, std::vector<uint32_t>& out) {
  size_t i = 0;
  while (i < n) {
    uint8_t b = p[i];
    if (b < 0x80) {
      out.push_back(b);
      ++i;
      continue;
    }
    int extra;
    uint32_t cp, min;
    if ((b & 0xe0) == 0xc0) {
      extra = 1, cp = b & 0x1fu, min = 0x80;
    } else if ((b & 0xf0) == 0xe0) {
      extra = 2, cp = b & 0x0fu, min = 0x800;
    } else if ((b & 0xf8) == 0xf0) {
      extra = 3, cp = b & 0x07u, min = 0x10000;
    } else {
      return false;
    }
    if (n - i <= static_cast<size_t>(extra)) return false;
    for (int k = 1; k <= extra; ++k) {
      uint8_t c = p[i + static_cast<size_t>(k)];
      if ((c & 0xc0) != 0x80) return false;
      cp = (cp << 6) | (c & 0x3fu);
    }
    if (cp < min || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return false;
    out.push_back(cp);
    i += static_cast<size_t>(extra) + 1;
  }
  return true;
}

// Code points of UTF-16 units; an unpaired surrogate becomes U+FFFD.
inline std::vector<uint32_t> decode_utf16(const std::vector<uint16_t>& u) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i < u.size(); ++i) {
    uint32_t c = u[i];
    if (c >= 0xd800 && c <= 0xdbff && i + 1 < u.size() && u[i + 1] >= 0xdc00 &&
        u[i + 1] <= 0xdfff) {
      out.push_back(0x10000 + ((c - 0xd800) << 10) + (u[i + 1] - 0xdc00u));
      ++i;
    } else if (c >= 0xd800 && c <= 0xdfff) {
      out.push_back(0xfffd);
    } else {
      out.push_back(c);
    }
  }
  return out;
}

inline std::vector<uint16_t> encode_utf16(const std::vector<uint32_t>& cps) {
  std::vector<uint16_t> out;
  for (uint32_t c : cps) {
    if (c < 0x10000) {
      out.push_back(static_cast<uint16_t>(c));
    } else {
      out.push_back(static_cast<uint16_t>(0xd800 + ((c - 0x10000) >> 10)));
      out.push_back(static_cast<uint16_t>(0xdc00 + ((c - 0x10000) & 0x3ff)));
    }
  }
  return out;
}

inline std::string encode_utf8(const std::vector<uint32_t>& cps) {
  std::string out;
  for (uint32_t c : cps) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xc0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3f));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xe0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
      out += static_cast<char>(0x80 | (c & 0x3f));
    } else {
      out += static_cast<char>(0xf0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3f));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
      out += static_cast<char>(0x80 | (c & 0x3f));
    }
  }
  return out;
}

// The code for malformed UTF-8 (ERROR_NO_UNICODE_TRANSLATION).
constexpr int no_unicode_translation = 1113;

inline void check_utf8_text(const zant::utf8_text& t, const std::string& expected,
                            const char* what) {
  if (t.size() != expected.size() || std::string(t.c_str(), t.size()) != expected ||
      t.c_str()[t.size()] != '\0')
    fail(what, "expected " + expected + "\ngot      " + std::string(t.c_str(), t.size()));
}

// Checks both directions on the input: the bytes as UTF-8, and the bytes read as
// little-endian UTF-16 units (a trailing odd byte is left out).
inline void check_utf(const uint8_t* data, size_t size) {
  using unit = zant::utf16_char;
  capped_scope cap;

  // UTF-8 to UTF-16 and back.
  std::vector<uint32_t> cps;
  bool valid = decode_utf8(data, size, cps);
  zant::string_view bytes(reinterpret_cast<const char*>(data), size);
  try {
    zant::utf16_text u(bytes);
    if (!valid) fail("utf16_text accepted malformed UTF-8");
    std::vector<uint16_t> expected = encode_utf16(cps);
    if (u.size() != expected.size() || u.c_str()[u.size()] != 0)
      fail("utf16_text gave the wrong number of units or no NUL after them");
    for (size_t i = 0; i < expected.size(); ++i)
      if (static_cast<uint16_t>(u.c_str()[i]) != expected[i])
        fail("utf16_text gave the wrong units");
    zant::utf8_text back(zant::utf16_string_view(u.c_str(), u.size()));
    check_utf8_text(back, std::string(bytes.data(), bytes.size()),
                    "utf8_text did not turn utf16_text's units back into the bytes");
  } catch (const zant::windows_error& e) {
    if (valid) fail("utf16_text refused well-formed UTF-8", e.what());
    if (e.error_code() != no_unicode_translation)
      fail("utf16_text refused malformed UTF-8 with an unexpected code", e.what());
  }

  // Any UTF-16 units convert: unpaired surrogates become U+FFFD.
  std::vector<uint16_t> units16(size / 2);
  for (size_t i = 0; i < units16.size(); ++i)
    units16[i] = static_cast<uint16_t>(data[2 * i] | (data[2 * i + 1] << 8));
  std::vector<unit> units(units16.begin(), units16.end());
  zant::utf16_string_view view(units.data(), units.size());
  std::string expected = encode_utf8(decode_utf16(units16));
  zant::utf8_text t;
  int code = t.try_convert(view);
  if (code != 0)
    fail("utf8_text::try_convert refused UTF-16 units", std::to_string(code));
  check_utf8_text(t, expected, "utf8_text::try_convert gave the wrong bytes");
  zant::utf8_text constructed(view);
  check_utf8_text(constructed, expected,
                  "the utf8_text constructor gave the wrong bytes");
}

}  // namespace fuzz

#endif  // ZANT_FUZZ_UTF_REFERENCE_H_
