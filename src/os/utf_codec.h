// Our own UTF-8, UTF-16 and UTF-32 codec. The strict UTF-8 to UTF-16 decoder and the
// UTF-16 to UTF-8 encoder stand in for the Windows code-page functions where those are
// missing; the replacing decoder and the UTF-32 encoder serve printing on every
// platform, so that the same text gives the same units everywhere (the replacement
// rules of the Windows functions differ between versions). Also the bounds on a
// conversion's size that the library checks on every platform.
#ifndef ZANT_SRC_OS_UTF_CODEC_H_
#define ZANT_SRC_OS_UTF_CODEC_H_

#include <climits>
#include <cstddef>
#include <cstdint>

namespace zant {
inline namespace v6 {
namespace internal {
namespace utf {

enum class codec_status {
  ok,         // the whole input was converted (or counted)
  malformed,  // the input holds an ill-formed sequence; nothing useful was produced
  too_small,  // the output does not have room for the whole result
  too_long    // the result takes more than max_count units; counting stopped there
};

struct codec_result {
  codec_status status;
  size_t count;  // code units the whole result takes (valid when status is ok)
};

// The code point that stands for text that cannot be decoded or encoded.
constexpr uint32_t replacement_character = 0xFFFD;

// One character read from UTF-8: its value and the number of bytes it takes, or, for
// an ill-formed sequence, valid == false and the length of its maximal subpart.
struct utf8_char {
  uint32_t value;
  size_t length;  // at least 1
  bool valid;
};

// Reads the character that starts at p, of the bytes [p, end), p < end.
//
// Ill-formed input follows the Unicode Standard's "maximal subpart" practice (chapter
// 3, U+FFFD substitution): the subpart is the longest run of bytes at p that starts
// some well-formed sequence, or the single byte at p when none does. So a lead byte and
// the continuation bytes that fit it are one subpart when the sequence is cut short
// (by the end of the input or by a byte that does not fit), and a byte that begins no
// well-formed sequence (80..BF where a character must start, C0, C1, F5..FF) is one on
// its own. The byte after a subpart is read again as the start of a character.
inline utf8_char read_utf8(const unsigned char* p, const unsigned char* end) noexcept {
  uint32_t lead = p[0];
  if (lead < 0x80) return {lead, 1, true};
  // The number of continuation bytes and the range the second byte must lie in; the
  // narrowed range of the second byte is what rules out overlong forms (E0 80..9F,
  // F0 80..8F), encoded surrogates (ED A0..BF) and values above U+10FFFF (F4 90..BF).
  size_t trail;
  unsigned lo = 0x80, hi = 0xBF;
  uint32_t value;
  if (lead < 0xC2) {
    return {0, 1, false};  // continuation byte, or overlong C0/C1
  } else if (lead < 0xE0) {
    trail = 1;
    value = lead & 0x1F;
  } else if (lead < 0xF0) {
    trail = 2;
    value = lead & 0x0F;
    if (lead == 0xE0) lo = 0xA0;
    if (lead == 0xED) hi = 0x9F;
  } else if (lead < 0xF5) {
    trail = 3;
    value = lead & 0x07;
    if (lead == 0xF0) lo = 0x90;
    if (lead == 0xF4) hi = 0x8F;
  } else {
    return {0, 1, false};  // F5..FF start no valid sequence
  }
  size_t available = static_cast<size_t>(end - p) - 1;
  for (size_t i = 1; i <= trail; ++i) {
    if (i > available) return {0, i, false};
    unsigned byte = p[i];
    if (byte < lo || byte > hi) return {0, i, false};
    lo = 0x80;
    hi = 0xBF;
    value = (value << 6) | (byte & 0x3F);
  }
  return {value, trail + 1, true};
}

// Stores UTF-16 code units of type Unit, as the converters below do: with out ==
// nullptr it only counts; otherwise it writes at most out_size units and remembers
// whether they sufficed.
template <typename Unit>
class utf16_sink {
 public:
  utf16_sink(Unit* out, size_t out_size) noexcept : out_(out), out_size_(out_size) {}

  void put(uint32_t value) noexcept {
    if (value < 0x10000) {
      unit(value);
    } else {
      value -= 0x10000;
      unit(0xD800 + (value >> 10));
      unit(0xDC00 + (value & 0x3FF));
    }
  }
  size_t count() const noexcept { return count_; }
  codec_result result() const noexcept {
    return {fits_ ? codec_status::ok : codec_status::too_small, count_};
  }

 private:
  void unit(uint32_t u) noexcept {
    if (out_ != nullptr) {
      if (count_ < out_size_)
        out_[count_] = static_cast<Unit>(u);
      else
        fits_ = false;
    }
    ++count_;
  }

  Unit* out_;
  size_t out_size_;
  size_t count_ = 0;
  bool fits_ = true;
};

// Decodes the UTF-8 text [s, s + size) to UTF-16 code units of type Unit (16 bits or
// wider; only 16-bit values are stored). With out == nullptr it only counts; otherwise it
// writes at most out_size units to out and reports too_small when they do not suffice.
// A result of more than max_count units is too_long, which callers that count in a
// narrower type than size_t need (the Windows interface counts in int).
//
// Strict, like MultiByteToWideChar with MB_ERR_INVALID_CHARS: a continuation byte where
// a lead byte belongs, a lead byte without its continuations (also at the end of the
// input), overlong forms (C0, C1, E0 80..9F, F0 80..8F), encoded surrogates (ED A0..BF),
// values above U+10FFFF (F4 90.., F5..FF) all make the whole conversion malformed.
// NUL bytes are converted like any other character.
template <typename Unit>
codec_result decode_utf8(const char* s, size_t size, Unit* out, size_t out_size,
                         size_t max_count = SIZE_MAX) noexcept {
  static_assert(sizeof(Unit) >= 2, "UTF-16 code units need at least 16 bits");
  const auto* p = reinterpret_cast<const unsigned char*>(s);
  const unsigned char* end = p + size;
  utf16_sink<Unit> sink(out, out_size);
  while (p != end) {
    utf8_char c = read_utf8(p, end);
    if (!c.valid) return {codec_status::malformed, 0};
    p += c.length;
    sink.put(c.value);
    if (sink.count() > max_count) return {codec_status::too_long, 0};
  }
  return sink.result();
}

// Decodes the UTF-8 text [s, s + size) to UTF-16 like decode_utf8, but never rejects
// it: each maximal subpart of an ill-formed sequence (see read_utf8) becomes one U+FFFD.
// Every byte gives at most one unit (four bytes give a surrogate pair), so a result
// never has more units than the input has bytes, and an output of `size` units always
// suffices.
template <typename Unit>
codec_result decode_utf8_replacing(const char* s, size_t size, Unit* out,
                                   size_t out_size) noexcept {
  static_assert(sizeof(Unit) >= 2, "UTF-16 code units need at least 16 bits");
  const auto* p = reinterpret_cast<const unsigned char*>(s);
  const unsigned char* end = p + size;
  utf16_sink<Unit> sink(out, out_size);
  while (p != end) {
    utf8_char c = read_utf8(p, end);
    p += c.length;
    sink.put(c.valid ? c.value : replacement_character);
  }
  return sink.result();
}

// Stores the UTF-8 form of code points, as the encoders below do: with out == nullptr
// it only counts; otherwise it writes at most out_size bytes and remembers whether they
// sufficed. The values it is given are scalar values (no surrogates, at most U+10FFFF).
class utf8_sink {
 public:
  utf8_sink(char* out, size_t out_size) noexcept : out_(out), out_size_(out_size) {}

  void put(uint32_t value) noexcept {
    // The lead byte's marker bits for sequences of 1 to 4 bytes.
    static constexpr unsigned char lead_marks[] = {0, 0x00, 0xC0, 0xE0, 0xF0};
    size_t n = value < 0x80 ? 1 : value < 0x800 ? 2 : value < 0x10000 ? 3 : 4;
    if (out_ != nullptr && fits_) {
      if (n <= out_size_ - count_) {
        char* p = out_ + count_;
        for (size_t k = n - 1; k > 0; --k) {
          p[k] = static_cast<char>(static_cast<unsigned char>(0x80 | (value & 0x3F)));
          value >>= 6;
        }
        p[0] = static_cast<char>(static_cast<unsigned char>(lead_marks[n] | value));
      } else {
        fits_ = false;
      }
    }
    count_ += n;
  }
  size_t count() const noexcept { return count_; }
  codec_result result() const noexcept {
    return {fits_ ? codec_status::ok : codec_status::too_small, count_};
  }

 private:
  char* out_;
  size_t out_size_;
  size_t count_ = 0;
  bool fits_ = true;  // and so count_ <= out_size_
};

// A character of a UTF-16 text: its code point and the units it takes.
struct utf16_char {
  uint32_t value;
  size_t length;
};

// Reads the character that starts at s[i] of the size units s, i < size. Only the low
// 16 bits of each unit are read; an unpaired surrogate reads as U+FFFD, one unit long.
template <typename Unit>
inline utf16_char read_utf16(const Unit* s, size_t i, size_t size) noexcept {
  uint32_t cp = static_cast<uint32_t>(s[i]) & 0xFFFF;
  if (cp < 0xD800 || cp > 0xDFFF) return {cp, 1};
  uint32_t next = i + 1 < size ? static_cast<uint32_t>(s[i + 1]) & 0xFFFF : 0;
  if (cp <= 0xDBFF && next >= 0xDC00 && next <= 0xDFFF)
    return {0x10000 + ((cp - 0xD800) << 10) + (next - 0xDC00), 2};
  return {replacement_character, 1};
}

// Encodes the UTF-16 code units [s, s + size) as UTF-8. Like WideCharToMultiByte without
// flags it never rejects its input: an unpaired surrogate becomes U+FFFD (EF BF BD).
// Only the low 16 bits of each unit are read. With out == nullptr it only counts;
// otherwise it writes at most out_size bytes and reports too_small when they do not
// suffice. A result of more than max_count bytes is too_long: up to three bytes a unit,
// the UTF-8 form of a text that an int can count may itself be too long for one.
template <typename Unit>
codec_result encode_utf8(const Unit* s, size_t size, char* out, size_t out_size,
                         size_t max_count = SIZE_MAX) noexcept {
  utf8_sink sink(out, out_size);
  for (size_t i = 0; i < size;) {
    utf16_char c = read_utf16(s, i, size);
    i += c.length;
    sink.put(c.value);
    if (sink.count() > max_count) return {codec_status::too_long, 0};
  }
  return sink.result();
}

// Encodes the UTF-32 code units [s, s + size) (wchar_t where it has 32 bits) as UTF-8,
// with the same strictness as the UTF-16 side: a unit that is no Unicode scalar value
// (a surrogate, D800..DFFF, or a value above U+10FFFF, which includes every negative
// wchar_t) becomes U+FFFD, one for each. With out == nullptr it only counts; otherwise
// it writes at most out_size bytes and reports too_small when they do not suffice. The
// result has at most four bytes a unit.
template <typename Unit>
codec_result encode_utf8_from_utf32(const Unit* s, size_t size, char* out,
                                    size_t out_size) noexcept {
  static_assert(sizeof(Unit) == 4, "UTF-32 code units have 32 bits");
  utf8_sink sink(out, out_size);
  for (size_t i = 0; i < size; ++i) {
    uint32_t cp = static_cast<uint32_t>(s[i]);
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = replacement_character;
    sink.put(cp);
  }
  return sink.result();
}

// Whether `count` can be the size in bytes of the UTF-8 form of `units` UTF-16 code
// units (0 < units <= INT_MAX), as a converter that counts in int reports it. Each unit
// gives one to three bytes (a surrogate pair four for its two, an unpaired surrogate
// the three of U+FFFD), so the size lies in [units, 3 * units]. A size past INT_MAX,
// wrapped into an int, falls outside that range: one below 2^32 turns negative, one
// from 2^32 to 3 * units < 2^32 + units ends below units. So this also catches every
// count that lost its high bits.
constexpr bool is_utf8_size_of(size_t units, int count) noexcept {
  static_assert(SIZE_MAX / 3 >= static_cast<size_t>(INT_MAX), "3 * units fits");
  return count > 0 && static_cast<size_t>(count) >= units &&
         static_cast<size_t>(count) <= 3 * units;
}

}  // namespace utf
}  // namespace internal
}  // namespace v6
}  // namespace zant

#endif  // ZANT_SRC_OS_UTF_CODEC_H_
