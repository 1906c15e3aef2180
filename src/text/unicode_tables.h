// The Unicode properties that escaped text needs, as one table of code point classes
// (generated into src/text/unicode_tables.cc by tools/unicode_tables_gen).
#ifndef ZANT_SRC_TEXT_UNICODE_TABLES_H_
#define ZANT_SRC_TEXT_UNICODE_TABLES_H_

#include <cstddef>
#include <cstdint>

namespace zant {
inline namespace v6 {
namespace internal {

// What escaped text does with a character, by its Unicode properties:
// - escaped: General_Category Separator (Z*) or Other (C*: controls, format
//   characters, surrogates, private use and every unassigned code point), except
//   U+0020 SPACE; always written as an escape sequence.
// - extend: Grapheme_Extend=Yes and not escaped; written as itself only right after a
//   character that was written as itself, as an escape otherwise.
// - printable: everything else.
// An extender that is also a separator or other character (U+200C, the tags
// U+E0020..U+E007F) is escaped, since that rule holds whatever comes before it.
enum class code_point_class : uint8_t { printable = 0, escaped = 1, extend = 2 };

// The Unicode version of the data the table was generated from, e.g. "15.0.0".
extern const char unicode_tables_version[];

// The classes of the code points 0 to 0x10FFFF as intervals. Entry i is
// (first << 2) | class: the class of the code points from first up to (not
// including) the first of entry i + 1. The entries are sorted, entry 0 has first 0,
// neighbouring intervals differ in class, and the last entry is a sentinel with first
// 0x110000 that only ends the interval before it.
//
// Why this form: the classes change at under two thousand code points (Unicode 15),
// so the intervals take 4 bytes each (7.8 KB in all), where a two-level table of
// 128-code-point blocks would take several times that; a lookup is a binary search of
// about 11 steps, and callers that look up runs of text keep the last interval (text
// mostly stays in one script).
extern const uint32_t code_point_classes[];
extern const size_t code_point_class_count;

constexpr uint32_t code_point_limit = 0x110000;

// The code points [first, last) that share one class.
struct code_point_interval {
  uint32_t first;
  uint32_t last;
  code_point_class value;
};

// The interval that holds cp. A value above 0x10FFFF (no code point) gets the
// escaped interval [0x110000, UINT32_MAX).
inline code_point_interval find_code_point_interval(uint32_t cp) noexcept {
  if (cp >= code_point_limit)
    return {code_point_limit, UINT32_MAX, code_point_class::escaped};
  // The last entry whose first is at most cp: entry 0 qualifies, the sentinel never
  // does. Halving a window that always starts at a qualifying entry needs no
  // branch on the comparison's outcome beyond a select.
  const uint32_t key = cp << 2 | 3;
  const uint32_t* base = code_point_classes;
  size_t n = code_point_class_count - 1;  // the sentinel ends the last interval
  while (n > 1) {
    size_t half = n / 2;
    base = base[half] <= key ? base + half : base;
    n -= half;
  }
  return {base[0] >> 2, base[1] >> 2, static_cast<code_point_class>(base[0] & 3)};
}

inline code_point_class classify_code_point(uint32_t cp) noexcept {
  return find_code_point_interval(cp).value;
}

}  // namespace internal
}  // namespace v6
}  // namespace zant

#endif  // ZANT_SRC_TEXT_UNICODE_TABLES_H_
