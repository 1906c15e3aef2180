// Escaped text: strings and characters between quotes, with what would not show (or
// would not show unambiguously) written as escape sequences, for debugging output.
#ifndef ZANT_SRC_TEXT_ESCAPE_H_
#define ZANT_SRC_TEXT_ESCAPE_H_

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "zant/core.h"

namespace zant {
inline namespace v6 {
namespace internal {

// Appends s to out as an escaped string: '"', then each part of s in order, then '"'.
// The text is decoded as UTF-8 for char and, for wchar_t, as UTF-16 where wchar_t has
// 16 bits (Windows) or UTF-32 where it has 32 (Linux). Then
// - tab, line feed, carriage return, '"' and '\' become \t \n \r \" \\;
// - a character to escape becomes \u{X}, X its code point in the fewest lower-case
//   hexadecimal digits: General_Category Separator or Other (controls, format
//   characters, private use, unassigned; but not U+0020 SPACE), and a Grapheme_Extend
//   character not right after a character that was written as itself;
// - each code unit of an ill-formed part becomes \x{X}, X the unit's value as an
//   unsigned number (a byte for char). An ill-formed part of UTF-8 is a maximal
//   subpart: the longest start of a valid sequence, or one byte that starts none, so
//   decoding resumes at the first byte that cannot continue the sequence. In UTF-16
//   it is an unpaired surrogate, in UTF-32 a surrogate or a value above 0x10FFFF;
// - every other character is copied as its code units.
// s must not lie in out's storage (out may grow while s is read).
template <typename Char>
void append_escaped_string(buffer<Char>& out, basic_string_view<Char> s);

// Appends c to out as an escaped character: like a string of the one code unit c,
// but between '\'' instead of '"', with '\'' written \' and '"' written as itself.
// A char outside ASCII is an ill-formed UTF-8 part (\x{..}), as is a lone surrogate
// of UTF-16; a Grapheme_Extend character is escaped, having no character before it.
template <typename Char>
void append_escaped_char(buffer<Char>& out, Char c);

// The size of the longest start of escaped (text that append_escaped_string or
// append_escaped_char wrote) of at most limit code units that ends between two of its
// pieces: a quote, a character written as itself, or one whole escape sequence. So a
// precision cuts escaped text without leaving half an escape or half a character.
template <typename Char>
size_t escaped_prefix_size(basic_string_view<Char> escaped, size_t limit);

// escaped_prefix_size for escaped text given in pieces, as a sink of a bounded
// buffer sees it: kept() is escaped_prefix_size(the text so far, limit) once the
// text ends between two of its pieces.
template <typename Char>
class escaped_prefix_counter {
 public:
  explicit escaped_prefix_counter(size_t limit) noexcept : limit_(limit) {}
  void operator()(const Char* p, size_t n) noexcept {
    for (size_t i = 0; i < n && !done_; ++i) take(p[i]);
  }
  size_t kept() const noexcept { return kept_; }

 private:
  enum class state { start, backslash, braces, rest };
  void take(Char c) noexcept {
    ++seen_;
    switch (state_) {
      case state::start: {
        uint32_t u = static_cast<uint32_t>(static_cast<std::make_unsigned_t<Char>>(c));
        if (u == '\\') {
          state_ = state::backslash;
          return;
        }
        rest_ = 0;
        if constexpr (sizeof(Char) == 1)
          rest_ = u < 0xC0 ? 0 : u < 0xE0 ? 1 : u < 0xF0 ? 2 : 3;
        else if constexpr (sizeof(Char) == 2)
          rest_ = u >= 0xD800 && u < 0xDC00 ? 1 : 0;
        if (rest_ == 0) break;
        state_ = state::rest;
        return;
      }
      case state::backslash:
        if (c == Char('u') || c == Char('x')) {
          state_ = state::braces;
          return;
        }
        break;
      case state::braces:
        if (c != Char('}')) return;
        break;
      case state::rest:
        if (--rest_ != 0) return;
        break;
    }
    state_ = state::start;  // a piece ends at seen_
    if (seen_ <= limit_)
      kept_ = seen_;
    else
      done_ = true;
  }

  size_t limit_;
  size_t seen_ = 0;
  size_t kept_ = 0;
  int rest_ = 0;
  state state_ = state::start;
  bool done_ = false;
};

}  // namespace internal
}  // namespace v6
}  // namespace zant

#endif  // ZANT_SRC_TEXT_ESCAPE_H_
