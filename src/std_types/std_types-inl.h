// What the formatters of <zant/std_types.h> need compiled: the text of a path's native
// units in the output's encoding, and the text of a thread id.
#ifndef ZANT_SRC_STD_TYPES_STD_TYPES_INL_H_
#define ZANT_SRC_STD_TYPES_STD_TYPES_INL_H_

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <thread>

#include "src/os/utf_codec.h"
#include "zant/std_types.h"

namespace zant {
inline namespace v6 {
namespace internal {

// Appends the scalar value cp in out's encoding: UTF-8 for char, UTF-16 or UTF-32 for
// wchar_t by its size.
template <typename Char>
void append_code_point(buffer<Char>& out, uint32_t cp) {
  if constexpr (sizeof(Char) == 1) {
    char units[4];
    utf::utf8_sink sink(units, sizeof(units));
    sink.put(cp);
    out.append(units, units + sink.count());
  } else if constexpr (sizeof(Char) == 2) {
    if (cp < 0x10000) {
      out.push_back(static_cast<Char>(cp));
    } else {
      cp -= 0x10000;
      out.push_back(static_cast<Char>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<Char>(0xDC00 + (cp & 0x3FF)));
    }
  } else {
    out.push_back(static_cast<Char>(cp));
  }
}

// UTF-8 in: each maximal subpart of an ill-formed sequence becomes one U+FFFD (the
// codec's read_utf8). Well-formed narrow text is copied as it is.
template <typename Char>
void append_text_of(buffer<Char>& out, const char* s, size_t size) {
  const auto* p = reinterpret_cast<const unsigned char*>(s);
  const unsigned char* end = p + size;
  while (p != end) {
    if (*p < 0x80) {
      out.push_back(static_cast<Char>(*p++));
      continue;
    }
    utf::utf8_char c = utf::read_utf8(p, end);
    if constexpr (sizeof(Char) == 1) {
      if (c.valid) {
        out.append(reinterpret_cast<const char*>(p),
                   reinterpret_cast<const char*>(p + c.length));
        p += c.length;
        continue;
      }
    }
    p += c.length;
    append_code_point(out, c.valid ? c.value : utf::replacement_character);
  }
}

// wchar_t in, UTF-16 or UTF-32 by its size: an unpaired surrogate, or a UTF-32 unit
// that is no scalar value, becomes U+FFFD.
template <typename Char>
void append_text_of(buffer<Char>& out, const wchar_t* s, size_t size) {
  for (size_t i = 0; i < size;) {
    uint32_t cp;
    if constexpr (sizeof(wchar_t) == 2) {
      utf::utf16_char c = utf::read_utf16(s, i, size);
      cp = c.value;
      i += c.length;
    } else {
      cp = static_cast<uint32_t>(s[i++]);
      if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        cp = utf::replacement_character;
    }
    append_code_point(out, cp);
  }
}

template <typename Char>
void append_thread_id_of(buffer<Char>& out, std::thread::id id) {
  std::basic_ostringstream<Char> stream;
  stream << id;
  std::basic_string<Char> text = stream.str();
  out.append(text.data(), text.data() + text.size());
}

}  // namespace internal
}  // namespace v6
}  // namespace zant

#endif  // ZANT_SRC_STD_TYPES_STD_TYPES_INL_H_
