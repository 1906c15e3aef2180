// A strict UTF-8 to UTF-16 decoder and a lenient UTF-16 to UTF-8 encoder, for platforms
// without the Windows code-page functions.
#ifndef ZANT_SRC_OS_UTF_CODEC_H_
#define ZANT_SRC_OS_UTF_CODEC_H_

#include <cstddef>
#include <cstdint>

namespace zant {
inline namespace v6 {
namespace internal {
namespace utf {

enum class codec_status {
  ok,         // the whole input was converted (or counted)
  malformed,  // the input holds an ill-formed sequence; nothing useful was produced
  too_small   // the output does not have room for the whole result
};

struct codec_result {
  codec_status status;
  size_t count;  // code units the whole result takes (valid when status is ok)
};

// Decodes the UTF-8 text [s, s + size) to UTF-16 code units of type Unit (16 bits or
// wider; only 16-bit values are stored). With out == nullptr it only counts; otherwise it
// writes at most out_size units to out and reports too_small when they do not suffice.
//
// Strict, like MultiByteToWideChar with MB_ERR_INVALID_CHARS: a continuation byte where
// a lead byte belongs, a lead byte without its continuations (also at the end of the
// input), overlong forms (C0, C1, E0 80..9F, F0 80..8F), encoded surrogates (ED A0..BF),
// values above U+10FFFF (F4 90.., F5..FF) all make the whole conversion malformed.
// NUL bytes are converted like any other character.
template <typename Unit>
codec_result decode_utf8(const char* s, size_t size, Unit* out,
                         size_t out_size) noexcept {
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
  }
  return {fits ? codec_status::ok : codec_status::too_small, count};
}

// Encodes the UTF-16 code units [s, s + size) as UTF-8. Like WideCharToMultiByte without
// flags it never rejects its input: an unpaired surrogate becomes U+FFFD (EF BF BD).
// Only the low 16 bits of each unit are read. With out == nullptr it only counts;
// otherwise it writes at most out_size bytes and reports too_small when they do not
// suffice.
template <typename Unit>
codec_result encode_utf8(const Unit* s, size_t size, char* out,
                         size_t out_size) noexcept {
  size_t count = 0;
  bool fits = true;
  auto put = [&](uint32_t byte) {
    if (out != nullptr) {
      if (count < out_size)
        out[count] = static_cast<char>(static_cast<unsigned char>(byte));
      else
        fits = false;
    }
    ++count;
  };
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
    if (cp < 0x80) {
      put(cp);
    } else if (cp < 0x800) {
      put(0xC0 | (cp >> 6));
      put(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      put(0xE0 | (cp >> 12));
      put(0x80 | ((cp >> 6) & 0x3F));
      put(0x80 | (cp & 0x3F));
    } else {
      put(0xF0 | (cp >> 18));
      put(0x80 | ((cp >> 12) & 0x3F));
      put(0x80 | ((cp >> 6) & 0x3F));
      put(0x80 | (cp & 0x3F));
    }
  }
  return {fits ? codec_status::ok : codec_status::too_small, count};
}

}  // namespace utf
}  // namespace internal
}  // namespace v6
}  // namespace zant

#endif  // ZANT_SRC_OS_UTF_CODEC_H_
