// Tests of escaped strings and characters (src/text/escape.h) and of the code point table
// behind them (src/text/unicode_tables.h), narrow (UTF-8) and wide (UTF-16 or UTF-32 by the
// width of wchar_t). The table is checked against the Unicode data files with a parser
// of this file's own.
#include "src/text/escape.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "src/text/unicode_tables.h"
#include "zant/format.h"

#if !defined(ZANT_UNICODE_DATA_DIR)
#define ZANT_UNICODE_DATA_DIR "/usr/share/unicode"  // Debian's package unicode-data
#endif

namespace zant {
namespace internal {
namespace {

constexpr bool wide_is_utf16 = sizeof(wchar_t) == 2;

// ---- Helpers: encoders for the inputs, the writers as functions of strings -----------

std::string utf8_of(const std::u32string& text) {
  std::string s;
  for (char32_t c : text) {
    uint32_t cp = c;
    if (cp < 0x80) {
      s += static_cast<char>(cp);
    } else if (cp < 0x800) {
      s += static_cast<char>(0xC0 | cp >> 6);
      s += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      s += static_cast<char>(0xE0 | cp >> 12);
      s += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
      s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      s += static_cast<char>(0xF0 | cp >> 18);
      s += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
      s += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
      s += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return s;
}

std::wstring wide_of(const std::u32string& text) {
  std::wstring s;
  for (char32_t c : text) {
    uint32_t cp = c;
    if (wide_is_utf16 && cp >= 0x10000) {
      s += static_cast<wchar_t>(0xD800 + ((cp - 0x10000) >> 10));
      s += static_cast<wchar_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      s += static_cast<wchar_t>(cp);
    }
  }
  return s;
}

template <typename Char>
std::basic_string<Char> escaped_string(const std::basic_string<Char>& s) {
  basic_memory_buffer<Char> out;
  append_escaped_string(out, basic_string_view<Char>(s.data(), s.size()));
  return std::basic_string<Char>(out.data(), out.size());
}

template <typename Char>
std::basic_string<Char> escaped_char(Char c) {
  basic_memory_buffer<Char> out;
  append_escaped_char(out, c);
  return std::basic_string<Char>(out.data(), out.size());
}

// "\u{X}" or "\x{X}", X in lower-case hexadecimal, made by snprintf.
std::string hex_escape(char kind, uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "\\%c{%lx}", kind, static_cast<unsigned long>(value));
  return text;
}

std::wstring widened(const std::string& ascii) {
  return std::wstring(ascii.begin(), ascii.end());
}

// ---- The standard's examples and edge cases of valid text, narrow and wide -----------

struct text_row {
  int line;
  std::u32string input;
  std::u32string expected;
};

const std::vector<text_row>& text_rows() {
  static const std::vector<text_row> rows = {
      // The examples of the C++23 standard for escaped strings.
      {__LINE__, U"h\tllo", U"\"h\\tllo\""},
      {__LINE__, U"Спасибо, Виктор ♥!", U"\"Спасибо, Виктор ♥!\""},
      {__LINE__, std::u32string(U"\0 \n \t \x02 \x1b", 9),
       U"\"\\u{0} \\n \\t \\u{2} \\u{1b}\""},
      // U+1F937 U+1F3FB U+200D U+2642 U+FE0F: the joiner (Cf) is escaped, the emoji
      // modifier is no extender, the variation selector follows a printed character.
      {__LINE__, U"\U0001F937\U0001F3FB\u200D\u2642\uFE0F",
       U"\"\U0001F937\U0001F3FB\\u{200d}\u2642\uFE0F\""},
      {__LINE__, U"\u0301", U"\"\\u{301}\""},
      {__LINE__, U"\\\u0301", U"\"\\\\\\u{301}\""},
      {__LINE__, U"e\u0301\u0323", U"\"e\u0301\u0323\""},

      // Quotes and backslashes: only the string's own quote is escaped.
      {__LINE__, U"", U"\"\""},
      {__LINE__, U"\"", U"\"\\\"\""},
      {__LINE__, U"'", U"\"'\""},
      {__LINE__, U"a\\b\"c'd", U"\"a\\\\b\\\"c'd\""},
      {__LINE__, U"\r\n\t", U"\"\\r\\n\\t\""},
      {__LINE__, U"\v\f\b\a\x7f", U"\"\\u{b}\\u{c}\\u{8}\\u{7}\\u{7f}\""},
      {__LINE__, std::u32string(U"a\0b", 3), U"\"a\\u{0}b\""},

      // Separators (Z) and other characters (C) beyond ASCII; U+0020 is printed.
      {__LINE__, U" ", U"\" \""},
      {__LINE__, U"a\u00A0b", U"\"a\\u{a0}b\""},                        // Zs
      {__LINE__, U"\u0080\u0085\u009F", U"\"\\u{80}\\u{85}\\u{9f}\""},  // Cc
      {__LINE__, U"\u00AD", U"\"\\u{ad}\""},                            // Cf, soft hyphen
      {__LINE__, U"x\u200By", U"\"x\\u{200b}y\""},             // Cf, zero width space
      {__LINE__, U"\u2028\u2029", U"\"\\u{2028}\\u{2029}\""},  // Zl, Zp
      {__LINE__, U"\u3000", U"\"\\u{3000}\""},                 // Zs, ideographic space
      {__LINE__, U"\uFEFF", U"\"\\u{feff}\""},                 // Cf, byte order mark
      {__LINE__, U"\u0378", U"\"\\u{378}\""},                  // Cn, unassigned
      {__LINE__, U"\uD7FF", U"\"\\u{d7ff}\""},  // Cn, just below the surrogates
      {__LINE__, U"\uE000\uF8FF", U"\"\\u{e000}\\u{f8ff}\""},  // Co, private use
      {__LINE__, U"\uFDD0\uFFFE\uFFFF", U"\"\\u{fdd0}\\u{fffe}\\u{ffff}\""},  // Cn
      {__LINE__, U"\U000E0001", U"\"\\u{e0001}\""},  // Cf, language tag
      {__LINE__, U"\U000F0000\U000FFFFF", U"\"\\u{f0000}\\u{fffff}\""},
      {__LINE__, U"\U0002A6E0", U"\"\\u{2a6e0}\""},   // Cn, after CJK Extension B
      {__LINE__, U"\U0010FFFF", U"\"\\u{10ffff}\""},  // Cn, the last code point

      // Printable characters beyond ASCII are copied.
      {__LINE__, U"\u00E9\u07FF\u0800\uD7FB", U"\"\u00E9\u07FF\u0800\uD7FB\""},
      {__LINE__, U"\uFFFD", U"\"\uFFFD\""},
      {__LINE__, U"\U00010000\U0001F600", U"\"\U00010000\U0001F600\""},
      {__LINE__, U"\U00020000\U0002A6DF", U"\"\U00020000\U0002A6DF\""},  // in a range
      {__LINE__, U"\U0001F3FB", U"\"\U0001F3FB\""},  // Sk, not Grapheme_Extend
      {__LINE__, U"Привет, 世界!", U"\"Привет, 世界!\""},

      // Grapheme_Extend: printed only right after a character written as itself.
      {__LINE__, U"a\u0301", U"\"a\u0301\""},
      {__LINE__, U"\u00E9\u0301", U"\"\u00E9\u0301\""},
      {__LINE__, U" \u0301", U"\" \u0301\""},
      {__LINE__, U"'\u0301", U"\"'\u0301\""},
      {__LINE__, U"\t\u0301", U"\"\\t\\u{301}\""},
      {__LINE__, U"\"\u0301", U"\"\\\"\\u{301}\""},
      {__LINE__, U"\u00A0\u0301", U"\"\\u{a0}\\u{301}\""},
      {__LINE__, U"\u200B\u0301", U"\"\\u{200b}\\u{301}\""},
      {__LINE__, U"\u0301\u0301", U"\"\\u{301}\\u{301}\""},
      {__LINE__, U"a\u0301\u0300\u20DD", U"\"a\u0301\u0300\u20DD\""},  // Mn, Mn, Me
      {__LINE__, U"\u20DD", U"\"\\u{20dd}\""},
      {__LINE__, U"\uFE0F", U"\"\\u{fe0f}\""},
      {__LINE__, U"a\U000E0100", U"\"a\U000E0100\""},
      {__LINE__, U"\U000E0100", U"\"\\u{e0100}\""},
      // Extenders that are also format characters are always escaped.
      {__LINE__, U"a\u200C", U"\"a\\u{200c}\""},
      {__LINE__, U"a\U000E0020", U"\"a\\u{e0020}\""},
      // Extenders around an escape, and in a run of printed text.
      {__LINE__, U"ab\u0301\ncd\u0301", U"\"ab\u0301\\ncd\u0301\""},
      {__LINE__, U"\u0301a\u0301", U"\"\\u{301}a\u0301\""},
  };
  return rows;
}

TEST(EscapedStringTest, valid_text_narrow_and_wide) {
  for (const text_row& r : text_rows()) {
    SCOPED_TRACE(r.line);
    EXPECT_EQ(escaped_string(utf8_of(r.input)), utf8_of(r.expected));
    EXPECT_EQ(escaped_string(wide_of(r.input)), wide_of(r.expected));
  }
}

// ---- Ill-formed UTF-8
// ------------------------------------------------------------------

struct narrow_row {
  int line;
  std::string input;
  std::string expected;
};

TEST(EscapedStringTest, ill_formed_utf8_is_written_byte_by_byte) {
  const narrow_row rows[] = {
      {__LINE__, "\xc3\x28", "\"\\x{c3}(\""},  // the standard's example
      // Bytes that start no sequence.
      {__LINE__, "\x80", "\"\\x{80}\""},
      {__LINE__, "\xbf\xbf", "\"\\x{bf}\\x{bf}\""},
      {__LINE__, "\xfe\xff", "\"\\x{fe}\\x{ff}\""},
      {__LINE__, "\xf5\x80\x80\x80", "\"\\x{f5}\\x{80}\\x{80}\\x{80}\""},
      {__LINE__, "\xf8\x88\x80\x80\x80", "\"\\x{f8}\\x{88}\\x{80}\\x{80}\\x{80}\""},
      // Overlong forms.
      {__LINE__, "\xc0\x80", "\"\\x{c0}\\x{80}\""},
      {__LINE__, "\xc1\xbf", "\"\\x{c1}\\x{bf}\""},
      {__LINE__, "\xe0\x80\x80", "\"\\x{e0}\\x{80}\\x{80}\""},
      {__LINE__, "\xe0\x9f\xbf", "\"\\x{e0}\\x{9f}\\x{bf}\""},
      {__LINE__, "\xf0\x80\x80\x80", "\"\\x{f0}\\x{80}\\x{80}\\x{80}\""},
      {__LINE__, "\xf0\x8f\xbf\xbf", "\"\\x{f0}\\x{8f}\\x{bf}\\x{bf}\""},
      // Encoded surrogates and values above U+10FFFF.
      {__LINE__, "\xed\xa0\x80", "\"\\x{ed}\\x{a0}\\x{80}\""},
      {__LINE__, "\xed\xbf\xbf", "\"\\x{ed}\\x{bf}\\x{bf}\""},
      {__LINE__, "\xf4\x90\x80\x80", "\"\\x{f4}\\x{90}\\x{80}\\x{80}\""},
      // Truncated sequences, at the end and before other text.
      {__LINE__, "\xc3", "\"\\x{c3}\""},
      {__LINE__, "\xe2\x82", "\"\\x{e2}\\x{82}\""},
      {__LINE__,
       "\xe2\x82"
       "A",
       "\"\\x{e2}\\x{82}A\""},
      {__LINE__, "\xf0\x9f\x98", "\"\\x{f0}\\x{9f}\\x{98}\""},
      {__LINE__, "\xf0\x9f\x98x", "\"\\x{f0}\\x{9f}\\x{98}x\""},
      {__LINE__, "a\xf0\x9f\x98\"", "\"a\\x{f0}\\x{9f}\\x{98}\\\"\""},
      // Decoding resumes at a byte that cannot continue the sequence: a lead byte
      // there starts the next character.
      {__LINE__, "\xe2\xe2\x82\xac", "\"\\x{e2}\xe2\x82\xac\""},
      {__LINE__, "\xf0\x9f\xe2\x82\xac", "\"\\x{f0}\\x{9f}\xe2\x82\xac\""},
      {__LINE__, "\xc3\xc3\xa9", "\"\\x{c3}\xc3\xa9\""},
      {__LINE__, "\xed\x9f\xbf\xed\xa0", "\"\\u{d7ff}\\x{ed}\\x{a0}\""},
      // An extender after an ill-formed part has no printed character before it.
      {__LINE__, "a\x80\xcc\x81", "\"a\\x{80}\\u{301}\""},
      {__LINE__, "e\xcc\x81\xff\xcc\x81", "\"e\xcc\x81\\x{ff}\\u{301}\""},
      // The valid ends of each sequence length.
      {__LINE__, "\xc2\x80\xc2\xa0", "\"\\u{80}\\u{a0}\""},
      {__LINE__, "\xdf\xbf\xe0\xa0\x80", "\"\xdf\xbf\xe0\xa0\x80\""},
      {__LINE__, "\xef\xbf\xbd\xef\xbf\xbf", "\"\xef\xbf\xbd\\u{ffff}\""},
      {__LINE__, "\xee\x80\x80", "\"\\u{e000}\""},
      {__LINE__, "\xf0\x90\x80\x80", "\"\xf0\x90\x80\x80\""},
      {__LINE__, "\xf4\x8f\xbf\xbf", "\"\\u{10ffff}\""},
  };
  for (const narrow_row& r : rows) {
    SCOPED_TRACE(r.line);
    EXPECT_EQ(escaped_string(r.input), r.expected);
  }
}

// ---- Ill-formed UTF-16 and UTF-32 ---------------------------------------------------

struct wide_row {
  int line;
  std::vector<uint32_t> units;
  const wchar_t* expected_utf16;  // null: the units do not fit in 16 bits
  const wchar_t* expected_utf32;
};

TEST(EscapedStringTest, ill_formed_wide_text_is_written_unit_by_unit) {
  const wide_row rows[] = {
      {__LINE__, {0xD800}, L"\"\\x{d800}\"", L"\"\\x{d800}\""},
      {__LINE__, {0xDC00}, L"\"\\x{dc00}\"", L"\"\\x{dc00}\""},
      {__LINE__, {'a', 0xD800, 'b'}, L"\"a\\x{d800}b\"", L"\"a\\x{d800}b\""},
      {__LINE__, {'a', 0xDBFF}, L"\"a\\x{dbff}\"", L"\"a\\x{dbff}\""},
      {__LINE__, {0xDFFF, 0xD800}, L"\"\\x{dfff}\\x{d800}\"", L"\"\\x{dfff}\\x{d800}\""},
      {__LINE__, {0xD800, 0x0301}, L"\"\\x{d800}\\u{301}\"", L"\"\\x{d800}\\u{301}\""},
      {__LINE__, {0xDC00, 0xDC00}, L"\"\\x{dc00}\\x{dc00}\"", L"\"\\x{dc00}\\x{dc00}\""},
      {__LINE__, {0xDFFF, 0xDFFF}, L"\"\\x{dfff}\\x{dfff}\"", L"\"\\x{dfff}\\x{dfff}\""},
      // The units either side of the low surrogates do not complete a pair.
      {__LINE__, {0xD800, 0xDBFF}, L"\"\\x{d800}\\x{dbff}\"", L"\"\\x{d800}\\x{dbff}\""},
      {__LINE__, {0xD800, 0xE000}, L"\"\\x{d800}\\u{e000}\"", L"\"\\x{d800}\\u{e000}\""},
      // A pair is one character in UTF-16 and two ill-formed units in UTF-32.
      {__LINE__, {0xD83D, 0xDE00}, L"\"\U0001F600\"", L"\"\\x{d83d}\\x{de00}\""},
      {__LINE__, {0xDBFF, 0xDFFF}, L"\"\\u{10ffff}\"", L"\"\\x{dbff}\\x{dfff}\""},
      {__LINE__,
       {0xD800, 0xD800, 0xDC00},
       L"\"\\x{d800}\U00010000\"",
       L"\"\\x{d800}\\x{d800}\\x{dc00}\""},
      {__LINE__, {0xFFFF, 0xFFFD}, L"\"\\u{ffff}\uFFFD\"", L"\"\\u{ffff}\uFFFD\""},
      // Values of 32-bit units that are no code points.
      {__LINE__, {0x110000}, nullptr, L"\"\\x{110000}\""},
      {__LINE__, {0x7FFFFFFF, 'a'}, nullptr, L"\"\\x{7fffffff}a\""},
      {__LINE__, {0x80000000}, nullptr, L"\"\\x{80000000}\""},
      {__LINE__, {0xFFFFFFFF}, nullptr, L"\"\\x{ffffffff}\""},
      {__LINE__, {0x10FFFF, 0x1F600}, nullptr, L"\"\\u{10ffff}\U0001F600\""},
  };
  for (const wide_row& r : rows) {
    SCOPED_TRACE(r.line);
    const wchar_t* expected = wide_is_utf16 ? r.expected_utf16 : r.expected_utf32;
    if (expected == nullptr) continue;
    std::wstring input;
    for (uint32_t u : r.units) input += static_cast<wchar_t>(u);
    EXPECT_EQ(escaped_string(input), expected);
  }
}

// ---- Every ASCII code unit, in strings and as characters ----------------------------

// The escape of one ASCII character by the rules, written out separately:
// quote is the delimiter ('"' for strings, '\'' for characters).
std::string ascii_escape(char c, char quote) {
  switch (c) {
    case '\t':
      return "\\t";
    case '\n':
      return "\\n";
    case '\r':
      return "\\r";
    case '\\':
      return "\\\\";
  }
  if (c == quote) return std::string("\\") + c;
  if (c < 0x20 || c == 0x7F) return hex_escape('u', static_cast<uint32_t>(c));
  return std::string(1, c);
}

TEST(EscapedStringTest, every_ascii_code_unit) {
  for (int i = 0; i < 0x80; ++i) {
    SCOPED_TRACE(i);
    char c = static_cast<char>(i);
    std::string alone = std::string("\"") + ascii_escape(c, '"') + "\"";
    std::string between = std::string("\"x") + ascii_escape(c, '"') + "y\"";
    EXPECT_EQ(escaped_string(std::string(1, c)), alone);
    EXPECT_EQ(escaped_string(std::string("x") + c + "y"), between);
    EXPECT_EQ(escaped_string(std::wstring(1, static_cast<wchar_t>(i))), widened(alone));
    EXPECT_EQ(escaped_string(std::wstring(L"x") + static_cast<wchar_t>(i) + L"y"),
              widened(between));
  }
}

// Every unit that ends a run of plain ASCII, after runs of every length up to well
// beyond where long runs are scanned by words, and before runs of every length, so
// that it falls at every position of a word.
TEST(EscapedStringTest, units_that_end_plain_runs_of_every_length) {
  struct special {
    std::string narrow, narrow_escaped;
    std::wstring wide, wide_escaped;
    bool extender;  // escaped at the start instead
  };
  std::vector<special> specials = {
      {"\xc3\xa9", "\xc3\xa9", L"\u00e9", L"\u00e9", false},  // printable
      {"\xcc\x81", "\xcc\x81", L"\u0301", L"\u0301", true},   // an extender
      {"\xc2\xa0", "\\u{a0}", L"\u00a0", L"\\u{a0}", false},  // a separator
      {"\xff", "\\x{ff}", std::wstring(1, static_cast<wchar_t>(0xDC00)), L"\\x{dc00}",
       false},  // ill-formed
  };
  for (int c = 0; c < 0x80; ++c) {
    std::string e = ascii_escape(static_cast<char>(c), '"');
    if (e.size() == 1) continue;
    specials.push_back({std::string(1, static_cast<char>(c)), e,
                        std::wstring(1, static_cast<wchar_t>(c)), widened(e), false});
  }
  for (size_t k = 0; k < specials.size(); ++k) {
    const special& sp = specials[k];
    SCOPED_TRACE(k);
    for (size_t before = 0; before <= 40; ++before) {
      SCOPED_TRACE(before);
      std::string a(before, 'a'), b(40 - before, 'b');
      bool escape_extender = sp.extender && before == 0;
      EXPECT_EQ(escaped_string(a + sp.narrow + b),
                "\"" + a + (escape_extender ? "\\u{301}" : sp.narrow_escaped) + b + "\"");
      EXPECT_EQ(escaped_string(widened(a) + sp.wide + widened(b)),
                L"\"" + widened(a) + (escape_extender ? L"\\u{301}" : sp.wide_escaped) +
                    widened(b) + L"\"");
    }
  }
}

TEST(EscapedCharTest, every_ascii_code_unit) {
  for (int i = 0; i < 0x80; ++i) {
    SCOPED_TRACE(i);
    char c = static_cast<char>(i);
    std::string expected = std::string("'") + ascii_escape(c, '\'') + "'";
    EXPECT_EQ(escaped_char(c), expected);
    EXPECT_EQ(escaped_char(static_cast<wchar_t>(i)), widened(expected));
  }
}

TEST(EscapedCharTest, quotes_and_code_units_beyond_ascii) {
  // The standard's example: the character's own quote is escaped, the other is not.
  EXPECT_EQ(escaped_char('\''), "'\\''");
  EXPECT_EQ(escaped_char('"'), "'\"'");
  EXPECT_EQ(escaped_char(L'\''), L"'\\''");
  EXPECT_EQ(escaped_char(L'"'), L"'\"'");

  // A char beyond ASCII is no UTF-8 character on its own.
  const narrow_row narrow[] = {
      {__LINE__, "\x80", "'\\x{80}'"},
      {__LINE__, "\xc3", "'\\x{c3}'"},
      {__LINE__, "\xff", "'\\x{ff}'"},
  };
  for (const narrow_row& r : narrow) {
    SCOPED_TRACE(r.line);
    EXPECT_EQ(escaped_char(r.input[0]), r.expected);
  }

  const struct {
    int line;
    uint32_t unit;
    const wchar_t* expected_utf16;  // null: does not fit in 16 bits
    const wchar_t* expected_utf32;
  } wide[] = {
      {__LINE__, 0xE9, L"'\u00E9'", L"'\u00E9'"},
      {__LINE__, 0xA0, L"'\\u{a0}'", L"'\\u{a0}'"},
      {__LINE__, 0x200B, L"'\\u{200b}'", L"'\\u{200b}'"},
      // An extender has no character before it.
      {__LINE__, 0x0301, L"'\\u{301}'", L"'\\u{301}'"},
      {__LINE__, 0xFE0F, L"'\\u{fe0f}'", L"'\\u{fe0f}'"},
      {__LINE__, 0xFFFD, L"'\uFFFD'", L"'\uFFFD'"},
      {__LINE__, 0xFFFF, L"'\\u{ffff}'", L"'\\u{ffff}'"},
      {__LINE__, 0xD800, L"'\\x{d800}'", L"'\\x{d800}'"},
      {__LINE__, 0xDFFF, L"'\\x{dfff}'", L"'\\x{dfff}'"},
      {__LINE__, 0x1F600, nullptr, L"'\U0001F600'"},
      {__LINE__, 0xE0001, nullptr, L"'\\u{e0001}'"},
      {__LINE__, 0x110000, nullptr, L"'\\x{110000}'"},
      {__LINE__, 0xFFFFFFFF, nullptr, L"'\\x{ffffffff}'"},
  };
  for (const auto& r : wide) {
    SCOPED_TRACE(r.line);
    const wchar_t* expected = wide_is_utf16 ? r.expected_utf16 : r.expected_utf32;
    if (expected == nullptr) continue;
    EXPECT_EQ(escaped_char(static_cast<wchar_t>(r.unit)), expected);
  }
}

// ---- Long text: runs of copied units around escapes, buffers that grow --------------

// Random text of printable ASCII, the characters with short escapes, controls and two
// printable characters beyond ASCII, far longer than a memory buffer's inline storage.
TEST(EscapedStringTest, long_mixed_text) {
  const std::u32string alphabet =
      U"abcdefghijklmnopqrstuvwxyz0123456789 "
      U".,;'\"\\\t\n\r\x01\x1f\x7f\u00E9\u4E16\u0085";
  std::mt19937 random(12345);
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    std::u32string input, expected = U"\"";
    size_t length = 1 + random() % 3000;
    for (size_t i = 0; i < length; ++i) {
      char32_t c = alphabet[random() % alphabet.size()];
      input += c;
      if (c < 0x80) {
        std::string e = ascii_escape(static_cast<char>(c), '"');
        expected.append(e.begin(), e.end());
      } else if (c == 0x85) {
        expected += U"\\u{85}";
      } else {
        expected += c;
      }
    }
    expected += U"\"";
    EXPECT_EQ(escaped_string(utf8_of(input)), utf8_of(expected));
    EXPECT_EQ(escaped_string(wide_of(input)), wide_of(expected));
  }
}

// A sequence cut by the end of the view is ill-formed, whatever follows in memory.
TEST(EscapedStringTest, the_view_ends_the_text) {
  const char narrow[] = "a\xc3\xa9\xe2\x82\xac";
  EXPECT_EQ(escaped_string(std::string(narrow, 2)), "\"a\\x{c3}\"");
  EXPECT_EQ(escaped_string(std::string(narrow + 3, 2)), "\"\\x{e2}\\x{82}\"");
  basic_memory_buffer<char> out;
  append_escaped_string(out, string_view(narrow + 3, 1));
  EXPECT_EQ(to_string(out), "\"\\x{e2}\"");

  const wchar_t wide[] = {L'a', static_cast<wchar_t>(0xD83D),
                          static_cast<wchar_t>(0xDE00), 0};
  basic_memory_buffer<wchar_t> wout;
  append_escaped_string(wout, wstring_view(wide, 2));
  EXPECT_EQ(to_string(wout), L"\"a\\x{d83d}\"");
  wout.clear();
  append_escaped_char(wout, wide[1]);
  EXPECT_EQ(to_string(wout), L"'\\x{d83d}'");
}

TEST(EscapedStringTest, appends_to_what_the_buffer_holds) {
  memory_buffer out;
  const char prefix[] = "prefix:";
  out.append(prefix, prefix + 7);
  append_escaped_string(out, string_view("a\tb"));
  append_escaped_char(out, '\n');
  EXPECT_EQ(to_string(out), "prefix:\"a\\tb\"'\\n'");

  wmemory_buffer wout;
  const wchar_t wprefix[] = L"prefix:";
  wout.append(wprefix, wprefix + 7);
  append_escaped_string(wout, wstring_view(L"a\tb"));
  append_escaped_char(wout, L'\n');
  EXPECT_EQ(to_string(wout), L"prefix:\"a\\tb\"'\\n'");
}

TEST(EscapedStringDeathTest, text_in_the_output_buffer_is_a_broken_invariant) {
  memory_buffer out;
  const char text[] = "abc";
  out.append(text, text + 3);
  EXPECT_DEATH(append_escaped_string(out, string_view(out.data(), 3)),
               "assertion failed: escaped text lies in its output buffer");
}

// ---- The table ---------------------------------------------------------------------

TEST(EscapeCodePointClassesTest, the_table_is_well_formed) {
  ASSERT_GE(code_point_class_count, 2u);
  EXPECT_EQ(code_point_classes[0] >> 2, 0u);
  EXPECT_EQ(code_point_classes[code_point_class_count - 1] >> 2, code_point_limit);
  for (size_t i = 0; i < code_point_class_count; ++i) {
    SCOPED_TRACE(i);
    uint32_t first = code_point_classes[i] >> 2, cls = code_point_classes[i] & 3;
    EXPECT_LE(cls, 2u);
    if (i == 0) continue;
    uint32_t previous = code_point_classes[i - 1] >> 2;
    EXPECT_LT(previous, first);
    // Short of the sentinel: neighbouring intervals differ in class, and the lookup
    // finds each interval at both its ends.
    if (i + 1 < code_point_class_count) {
      EXPECT_NE(code_point_classes[i - 1] & 3, cls);
      code_point_interval at_first = find_code_point_interval(first);
      code_point_interval before = find_code_point_interval(first - 1);
      EXPECT_EQ(at_first.first, first);
      EXPECT_EQ(at_first.last, code_point_classes[i + 1] >> 2);
      EXPECT_EQ(static_cast<uint32_t>(at_first.value), cls);
      EXPECT_EQ(before.first, previous);
      EXPECT_EQ(before.last, first);
    }
  }
}

TEST(EscapeCodePointClassesTest, telling_code_points) {
  using cls = code_point_class;
  const struct {
    int line;
    uint32_t cp;
    cls expected;
  } rows[] = {
      {__LINE__, 0x0000, cls::escaped},     {__LINE__, 0x001F, cls::escaped},
      {__LINE__, 0x0020, cls::printable},   {__LINE__, 0x007E, cls::printable},
      {__LINE__, 0x007F, cls::escaped},     {__LINE__, 0x009F, cls::escaped},
      {__LINE__, 0x00A0, cls::escaped},     {__LINE__, 0x00A1, cls::printable},
      {__LINE__, 0x00AD, cls::escaped},     {__LINE__, 0x0300, cls::extend},
      {__LINE__, 0x036F, cls::extend},      {__LINE__, 0x0370, cls::printable},
      {__LINE__, 0x0378, cls::escaped},     {__LINE__, 0x0488, cls::extend},
      {__LINE__, 0x200B, cls::escaped},     {__LINE__, 0x200C, cls::escaped},
      {__LINE__, 0x200D, cls::escaped},     {__LINE__, 0x2028, cls::escaped},
      {__LINE__, 0x3000, cls::escaped},     {__LINE__, 0x4E00, cls::printable},
      {__LINE__, 0xD800, cls::escaped},     {__LINE__, 0xDFFF, cls::escaped},
      {__LINE__, 0xE000, cls::escaped},     {__LINE__, 0xFE0F, cls::extend},
      {__LINE__, 0xFEFF, cls::escaped},     {__LINE__, 0xFFFD, cls::printable},
      {__LINE__, 0xFFFF, cls::escaped},     {__LINE__, 0x1F3FB, cls::printable},
      {__LINE__, 0x1F600, cls::printable},  {__LINE__, 0xE0001, cls::escaped},
      {__LINE__, 0xE0020, cls::escaped},    {__LINE__, 0xE0100, cls::extend},
      {__LINE__, 0xE01EF, cls::extend},     {__LINE__, 0xE01F0, cls::escaped},
      {__LINE__, 0x10FFFF, cls::escaped},   {__LINE__, 0x110000, cls::escaped},
      {__LINE__, 0xFFFFFFFF, cls::escaped},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.line);
    EXPECT_EQ(classify_code_point(r.cp), r.expected);
  }
}

// The properties as the data files give them, read by a parser of this test's own:
// for each code point, whether it is a separator or other character (unlisted code
// points are Cn), and whether it has Grapheme_Extend.
struct unicode_properties {
  std::string version;
  std::vector<char> separator_or_other = std::vector<char>(code_point_limit, 1);
  std::vector<char> grapheme_extend = std::vector<char>(code_point_limit, 0);
};

// Reads the files of ZANT_UNICODE_DATA_DIR into p; returns what went wrong, or "".
std::string read_unicode_properties(unicode_properties& p) {
  const std::string dir = ZANT_UNICODE_DATA_DIR;
  std::ifstream data(dir + "/UnicodeData.txt");
  std::ifstream derived(dir + "/DerivedCoreProperties.txt");
  if (!data || !derived)
    return "cannot read the Unicode data files in " + dir +
           " (on Debian they are in the package unicode-data)";
  std::string line;
  unsigned long range_start = 0;
  while (std::getline(data, line)) {
    // code;name;General_Category;...
    size_t a = line.find(';'), b = line.find(';', a + 1);
    if (a == std::string::npos || b == std::string::npos) continue;
    unsigned long cp = std::strtoul(line.c_str(), nullptr, 16);
    std::string name = line.substr(a + 1, b - a - 1);
    char major = line[b + 1];
    if (name.find(", First>") != std::string::npos) {
      range_start = cp;
      continue;
    }
    unsigned long from = name.find(", Last>") != std::string::npos ? range_start : cp;
    for (unsigned long c = from; c <= cp && c < code_point_limit; ++c)
      p.separator_or_other[c] = major == 'Z' || major == 'C';
  }
  bool first_line = true;
  while (std::getline(derived, line)) {
    if (first_line) {
      // "# DerivedCoreProperties-15.0.0.txt"
      size_t dash = line.find('-'), dot_txt = line.find(".txt");
      if (dash != std::string::npos && dot_txt != std::string::npos)
        p.version = line.substr(dash + 1, dot_txt - dash - 1);
      first_line = false;
    }
    if (line.empty() || line[0] == '#') continue;
    size_t semicolon = line.find(';');
    if (line.compare(semicolon, 17, "; Grapheme_Extend") != 0 ||
        std::isalnum(static_cast<unsigned char>(line[semicolon + 17])))
      continue;
    unsigned long first = std::strtoul(line.c_str(), nullptr, 16), last = first;
    size_t dots = line.find("..");
    if (dots < semicolon) last = std::strtoul(line.c_str() + dots + 2, nullptr, 16);
    for (unsigned long c = first; c <= last && c < code_point_limit; ++c)
      p.grapheme_extend[c] = 1;
  }
  return std::string();
}

// The data files are present wherever .ci/run ran: there their absence is a failure.
bool must_have_unicode_data() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && std::string(ci) == "true";
}

// Read once per process; failure is set to what went wrong, or "".
const unicode_properties* shared_properties(std::string& failure) {
  static unicode_properties p;
  static std::string f = read_unicode_properties(p);
  failure = f;
  return &p;
}

// Binds p to the properties, or ends the test: a failure under CI, a skip elsewhere.
#define ZANT_NEED_UNICODE_PROPERTIES(p)                            \
  std::string zant_failure_;                                       \
  const unicode_properties& p = *shared_properties(zant_failure_); \
  if (!zant_failure_.empty()) {                                    \
    if (must_have_unicode_data()) FAIL() << zant_failure_;         \
    GTEST_SKIP() << zant_failure_;                                 \
  }

TEST(EscapeCodePointClassesTest, every_code_point_has_its_class_in_the_data_files) {
  ZANT_NEED_UNICODE_PROPERTIES(p);
  ASSERT_EQ(p.version, unicode_tables_version)
      << "the table is from another Unicode version than the data files; regenerate "
         "src/text/unicode_tables.cc with tools/unicode_tables_gen";
  int mismatches = 0;
  for (uint32_t cp = 0; cp < code_point_limit && mismatches < 20; ++cp) {
    code_point_class expected = p.separator_or_other[cp] && cp != 0x20
                                    ? code_point_class::escaped
                                : p.grapheme_extend[cp] ? code_point_class::extend
                                                        : code_point_class::printable;
    if (classify_code_point(cp) != expected) {
      ++mismatches;
      ADD_FAILURE() << "U+" << std::hex << cp << ": class "
                    << static_cast<int>(classify_code_point(cp))
                    << ", the data files say " << static_cast<int>(expected);
    }
  }
}

// The escaped form of a run of text, built by the rules applied to the data files'
// properties, against the writer's.
struct sweep {
  std::u32string input;
  std::u32string expected = U"\"";
  const unicode_properties& p;
  bool after_printed = false;

  explicit sweep(const unicode_properties& properties) : p(properties) {}
  void add(uint32_t cp) {
    input += static_cast<char32_t>(cp);
    bool printed = cp < 0x80 ? ascii_escape(static_cast<char>(cp), '"').size() == 1
                             : !p.separator_or_other[cp] &&
                                   (!p.grapheme_extend[cp] || after_printed);
    if (printed) {
      expected += static_cast<char32_t>(cp);
    } else {
      std::string escape =
          cp < 0x80 ? ascii_escape(static_cast<char>(cp), '"') : hex_escape('u', cp);
      expected.append(escape.begin(), escape.end());
    }
    after_printed = printed;
  }
  // Whether the writer agrees, narrow and wide.
  bool check() {
    expected += U"\"";
    return escaped_string(utf8_of(input)) == utf8_of(expected) &&
           escaped_string(wide_of(input)) == wide_of(expected);
  }
};

// The scalar values from 0x80 up, except that of the planes 4 to 13 (unassigned since
// Unicode 2.0, one interval of the table, which the table's own test checks whole)
// only every 257th is taken.
std::vector<uint32_t> sweep_code_points() {
  std::vector<uint32_t> cps;
  for (uint32_t cp = 0x80; cp < code_point_limit; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    if (cp >= 0x40000 && cp < 0xE0000 && cp % 257 != 0) continue;
    cps.push_back(cp);
  }
  return cps;
}

// Upwards, each code point after an escape (as at the start of a string) and after a
// letter; downwards, each after its neighbour, so that an extender follows printed
// and escaped characters alike. The text goes in strings of 4096 code points, each
// starting with the last of the one before, so that the lookups cross every
// interval's ends within a string.
TEST(EscapedStringTest, all_code_points_against_the_data_files) {
  ZANT_NEED_UNICODE_PROPERTIES(p);
  std::vector<uint32_t> cps = sweep_code_points();
  constexpr size_t chunk = 4096;
  int mismatches = 0;
  for (bool upwards : {true, false}) {
    for (size_t start = 0; start + 1 < cps.size() && mismatches < 10;
         start += chunk - 1) {
      size_t end = std::min(start + chunk, cps.size());
      sweep s(p);
      for (size_t i = start; i < end; ++i) {
        uint32_t cp = upwards ? cps[i] : cps[cps.size() - 1 - i];
        if (upwards) {
          s.add('\n');
          s.add(cp);
          s.add('a');
        }
        s.add(cp);
      }
      if (!s.check()) {
        ++mismatches;
        ADD_FAILURE() << (upwards ? "upwards" : "downwards") << " from U+" << std::hex
                      << (upwards ? cps[start] : cps[cps.size() - 1 - start]);
      }
    }
  }
}

}  // namespace
}  // namespace internal
}  // namespace zant
