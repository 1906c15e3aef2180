// Escaped strings and characters for char (UTF-8) and wchar_t (UTF-16 or UTF-32): the
// definitions, instantiated by escape_narrow.cc for char and by escape_wide.cc for
// wchar_t, so that a program that escapes narrow text links no wide code.
#ifndef ZANT_SRC_TEXT_ESCAPE_INL_H_
#define ZANT_SRC_TEXT_ESCAPE_INL_H_

#include "src/text/escape.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "src/format_data.h"
#include "src/os/utf_codec.h"
#include "src/text/unicode_tables.h"
#include "zant/format.h"

namespace zant {
inline namespace v6 {
namespace internal {
namespace {

// A code unit's value as its encoding reads it: unsigned, so that a byte above 0x7F
// or a negative 32-bit wchar_t is a large number, not a negative one.
inline uint32_t unit_value(char c) noexcept { return static_cast<unsigned char>(c); }
inline uint32_t unit_value(wchar_t c) noexcept {
  return static_cast<uint32_t>(static_cast<std::make_unsigned_t<wchar_t>>(c));
}

// Whether the code unit u is printable ASCII that is written as itself: not the
// backslash and not the quote that delimits the text.
inline bool is_plain_ascii(uint32_t u, uint32_t quote) noexcept {
  return u - 0x20 < 0x5F && u != quote && u != '\\';
}

// Returns the first position from p on that does not hold plain ASCII (or end),
// testing 8 bytes at a time: with b = 0x0101...01, (x - n b) & ~x & (0x80 b) is
// nonzero exactly when some byte of x is below n (n <= 0x80), and x | (x + b) has a
// high bit set exactly when some byte is 0x7F or above (a carry between bytes starts
// only at a byte 0xFF, which is above already). So a word passes only when all its
// bytes are plain.
inline const char* skip_plain_ascii_words(const char* p, const char* end,
                                          uint32_t quote) noexcept {
  constexpr uint64_t ones = 0x0101010101010101, highs = 0x8080808080808080;
  const uint64_t quotes = ones * quote, backslashes = ones * '\\';
  while (end - p >= 8) {
    uint64_t x;
    std::memcpy(&x, p, 8);
    uint64_t q = x ^ quotes, b = x ^ backslashes;
    uint64_t special = ((x - ones * 0x20) & ~x) | (x | (x + ones)) | ((q - ones) & ~q) |
                       ((b - ones) & ~b);
    if ((special & highs) != 0) break;
    p += 8;
  }
  while (p != end && is_plain_ascii(unit_value(*p), quote)) ++p;
  return p;
}

// What one step of decoding found at a position: a character of size code units, or
// an ill-formed part of size code units.
struct decoded {
  uint32_t code_point;  // when valid
  int size;             // 1 or more
  bool valid;
};

// Decodes the UTF-8 sequence at p (p < end, *p above 0x7F) as the codec reads it:
// an ill-formed sequence takes the bytes of its maximal subpart.
inline decoded decode_at(const char* p, const char* end) noexcept {
  utf::utf8_char c = utf::read_utf8(reinterpret_cast<const unsigned char*>(p),
                                    reinterpret_cast<const unsigned char*>(end));
  return {c.valid ? c.value : 0, static_cast<int>(c.length), c.valid};
}

static_assert(sizeof(wchar_t) == 2 || sizeof(wchar_t) == 4,
              "wchar_t holds UTF-16 or UTF-32 code units");

// Decodes the UTF-16 or UTF-32 character at p (p < end, *p above 0x7F as a unit).
inline decoded decode_at(const wchar_t* p, const wchar_t* end) noexcept {
  uint32_t u = unit_value(p[0]);
  if constexpr (sizeof(wchar_t) == 2) {
    if (u - 0xD800 >= 0x800) return {u, 1, true};
    if (u < 0xDC00 && end - p > 1) {
      uint32_t low = unit_value(p[1]);
      if (low - 0xDC00 < 0x400)
        return {0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00), 2, true};
    }
    return {0, 1, false};  // a lone high or low surrogate
  } else {
    static_cast<void>(end);
    if (u >= code_point_limit || u - 0xD800 < 0x800) return {0, 1, false};
    return {u, 1, true};
  }
}

// Appends '\', kind ('u' or 'x'), '{', value in the fewest lower-case hexadecimal
// digits (one for 0), '}'.
template <typename Char>
void append_hex_escape(buffer<Char>& out, char kind, uint32_t value) {
  char text[12] = {'\\', kind, '{'};  // 3 + up to 8 digits + '}'
  int digits = 1;
  while (digits < 8 && (value >> (4 * digits)) != 0) ++digits;
  char* q = text + 3;
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
    *q++ = format_data::lower_hex_chars[(value >> shift) & 0xF];
  *q++ = '}';
  out.append(text, q);
}

// Appends the escape of an ASCII code unit that is not plain: a control, DEL, the
// backslash or the quote.
template <typename Char>
void append_ascii_escape(buffer<Char>& out, uint32_t u) {
  char second;
  switch (u) {
    case '\t':
      second = 't';
      break;
    case '\n':
      second = 'n';
      break;
    case '\r':
      second = 'r';
      break;
    case '\\':
    case '"':
    case '\'':
      second = static_cast<char>(u);
      break;
    default:
      append_hex_escape(out, 'u', u);
      return;
  }
  const char text[2] = {'\\', second};
  out.append(text, text + 2);
}

// Appends the escaped form of [p, end), without the quotes, quote being the one
// that delimits it ('"' or '\''). Runs of units written as themselves are copied
// with one append each; only units beyond ASCII are decoded and looked up.
template <typename Char>
void append_escaped_text(buffer<Char>& out, const Char* p, const Char* end,
                         uint32_t quote) {
  const Char* pending = p;     // the units from here to p are written as themselves
  bool after_printed = false;  // whether the last character was written as itself
  // The interval of the last lookup: text tends to stay in one script.
  code_point_interval known = {0, 0, code_point_class::printable};
  while (p != end) {
    if (is_plain_ascii(unit_value(*p), quote)) {
      // Most runs are short (words between escapes, or ASCII punctuation between
      // letters beyond it): a unit at a time first; a long run of char goes on by
      // words.
      const Char* stop = end - p > 16 ? p + 16 : end;
      do ++p;
      while (p != stop && is_plain_ascii(unit_value(*p), quote));
      if constexpr (std::is_same<Char, char>::value) {
        if (p == stop && p != end) p = skip_plain_ascii_words(p, end, quote);
      } else {
        while (p != end && is_plain_ascii(unit_value(*p), quote)) ++p;
      }
      after_printed = true;
      continue;
    }
    uint32_t u = unit_value(*p);
    decoded d = {u, 1, true};
    if (u >= 0x80) {
      d = decode_at(p, end);
      if (d.valid) {
        if (d.code_point - known.first >= known.last - known.first)
          known = find_code_point_interval(d.code_point);
        if (known.value == code_point_class::printable ||
            (known.value == code_point_class::extend && after_printed)) {
          p += d.size;
          after_printed = true;
          continue;
        }
      }
    }
    out.append(pending, p);
    if (u < 0x80)
      append_ascii_escape(out, u);
    else if (d.valid)
      append_hex_escape(out, 'u', d.code_point);
    else
      for (int i = 0; i < d.size; ++i) append_hex_escape(out, 'x', unit_value(p[i]));
    p += d.size;
    pending = p;
    after_printed = false;
  }
  out.append(pending, p);
}

}  // namespace

template <typename Char>
void append_escaped_string(buffer<Char>& out, basic_string_view<Char> s) {
  ZANT_ASSERT(s.size() == 0 || !points_into_storage(out, s.data()),
              "escaped text lies in its output buffer");
  out.push_back(Char('"'));
  append_escaped_text(out, s.begin(), s.end(), '"');
  out.push_back(Char('"'));
}

template <typename Char>
void append_escaped_char(buffer<Char>& out, Char c) {
  out.push_back(Char('\''));
  append_escaped_text(out, &c, &c + 1, '\'');
  out.push_back(Char('\''));
}

template <typename Char>
size_t escaped_prefix_size(basic_string_view<Char> escaped, size_t limit) {
  const Char* p = escaped.begin();
  const Char* end = escaped.end();
  size_t kept = 0;
  while (p != end) {
    size_t piece = 1;
    uint32_t u = unit_value(*p);
    if (u == '\\') {
      // \t and the like are two units; \u{...} and \x{...} run to their '}'.
      piece = 2;
      if (end - p > 1 && (p[1] == Char('u') || p[1] == Char('x'))) {
        const Char* close = p + 2;
        while (close != end && *close != Char('}')) ++close;
        piece = static_cast<size_t>(close - p) + (close != end ? 1 : 0);
      }
    } else if constexpr (sizeof(Char) == 1) {
      // What is written as itself is well-formed UTF-8: the lead byte gives the size.
      piece = u < 0xC0 ? 1 : u < 0xE0 ? 2 : u < 0xF0 ? 3 : 4;
    } else if constexpr (sizeof(Char) == 2) {
      piece = u >= 0xD800 && u < 0xDC00 ? 2 : 1;  // a surrogate pair
    }
    if (piece > static_cast<size_t>(end - p)) piece = static_cast<size_t>(end - p);
    if (kept + piece > limit) break;
    kept += piece;
    p += piece;
  }
  return kept;
}

}  // namespace internal
}  // namespace v6
}  // namespace zant

#endif  // ZANT_SRC_TEXT_ESCAPE_INL_H_
