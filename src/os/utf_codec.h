// A strict UTF-8 to UTF-16 decoder and a lenient UTF-16 to UTF-8 encoder, for platforms
// without the Windows code-page functions, and the bounds on a conversion's size that the
// library checks on every platform.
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
  size_t count = 0;
  bool fits = true;
  auto put = [&](uint32_t unit) {
    if (out != nullptr) {
      if (count < out_size)
        out[count] = static_cast<Unit>(unit);
      else
        fits = false;
    }
    ++count;
  };
  while (p != end) {
    uint32_t lead = *p++;
    if (lead < 0x80) {
      put(lead);
      continue;
    }
    // The number of continuation bytes and the range the second byte must lie in;
    // the narrowed range of the second byte is what rules out overlong forms,
    // surrogates and values above U+10FFFF.
    int trail;
    unsigned lo = 0x80, hi = 0xBF;
    uint32_t cp;
    if (lead < 0xC2) {
      return {codec_status::malformed, 0};  // continuation byte, or overlong C0/C1
    } else if (lead < 0xE0) {
      trail = 1;
      cp = lead & 0x1F;
    } else if (lead < 0xF0) {
      trail = 2;
      cp = lead & 0x0F;
      if (lead == 0xE0) lo = 0xA0;
      if (lead == 0xED) hi = 0x9F;
    } else if (lead < 0xF5) {
      trail = 3;
      cp = lead & 0x07;
      if (lead == 0xF0) lo = 0x90;
      if (lead == 0xF4) hi = 0x8F;
    } else {
      return {codec_status::malformed, 0};  // F5..FF start no valid sequence
    }
    if (end - p < trail) return {codec_status::malformed, 0};
    for (int i = 0; i < trail; ++i) {
      unsigned byte = p[i];
      if (byte < lo || byte > hi) return {codec_status::malformed, 0};
      lo = 0x80;
      hi = 0xBF;
      cp = (cp << 6) | (byte & 0x3F);
    }
    p += trail;
    if (cp < 0x10000) {
      put(cp);
    } else {
      cp -= 0x10000;
      put(0xD800 + (cp >> 10));
      put(0xDC00 + (cp & 0x3FF));
    }
    if (count > max_count) return {codec_status::too_long, 0};
  }
  return {fits ? codec_status::ok : codec_status::too_small, count};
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
  // The lead byte's marker bits for sequences of 1 to 4 bytes.
  static constexpr unsigned char lead_marks[] = {0, 0x00, 0xC0, 0xE0, 0xF0};
  size_t count = 0;
  bool fits = true;  // and so count <= out_size
  for (size_t i = 0; i < size; ++i) {
    uint32_t cp = static_cast<uint32_t>(s[i]) & 0xFFFF;
    if (cp >= 0xD800 && cp <= 0xDFFF) {
      uint32_t next = i + 1 < size ? static_cast<uint32_t>(s[i + 1]) & 0xFFFF : 0;
      if (cp <= 0xDBFF && next >= 0xDC00 && next <= 0xDFFF) {
        cp = 0x10000 + ((cp - 0xD800) << 10) + (next - 0xDC00);
        ++i;
      } else {
        cp = 0xFFFD;
      }
    }
    size_t n = cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
    if (out != nullptr && fits) {
      if (n <= out_size - count) {
        char* p = out + count;
        for (size_t k = n - 1; k > 0; --k) {
          p[k] = static_cast<char>(static_cast<unsigned char>(0x80 | (cp & 0x3F)));
          cp >>= 6;
        }
        p[0] = static_cast<char>(static_cast<unsigned char>(lead_marks[n] | cp));
      } else {
        fits = false;
      }
    }
    count += n;
    if (count > max_count) return {codec_status::too_long, 0};
  }
  return {fits ? codec_status::ok : codec_status::too_small, count};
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
