// Printing wide text (src/io/print-inl.h): UTF-16 to a Windows console and to a stream
// in a Unicode mode, UTF-8 to everything else. Apart from the narrow printing
// (src/io/print_narrow.cc), so that a program that prints only narrow text links none
// of the wide formatting.
#include <cstdio>
#include <type_traits>

#include "src/io/console.h"
#include "src/io/print-inl.h"
#include "src/io/print.h"
#include "src/os/utf_codec.h"
#include "zant/format.h"

namespace zant {
inline namespace v6 {

namespace {

// The UTF-8 form of wide text for a stream that is not a console: UTF-16 (wchar_t of
// 16 bits) or UTF-32 (wchar_t of 32 bits), with U+FFFD for each unpaired surrogate or
// invalid code point. Counted first, then converted, so that the buffer takes only the
// bytes the text needs: up to 500 of them stay inline.
template <typename Wide>
void append_utf8(buffer<char>& out, const Wide* s, size_t size) {
  auto convert = [s, size](char* p, size_t n) {
    if constexpr (sizeof(Wide) == 2)
      return internal::utf::encode_utf8(s, size, p, n);
    else
      return internal::utf::encode_utf8_from_utf32(s, size, p, n);
  };
  internal::utf::codec_result counted = convert(nullptr, 0);
  ZANT_ASSERT(counted.status == internal::utf::codec_status::ok, "invalid buffer");
  out.resize(counted.count);
  internal::utf::codec_result r = convert(out.data(), out.size());
  ZANT_ASSERT(r.status == internal::utf::codec_status::ok && r.count == counted.count,
              "invalid buffer");
}

// Wide text whose units are UTF-16 (Windows), to a console or to a stream in a
// Unicode mode: the units as they are. Returns false for every other stream.
template <typename Wide>
bool write_wide_as_units(std::FILE* f, const Wide* s, size_t size) {
  if constexpr (std::is_same<Wide, utf16_char>::value) {
    internal::console_target console = internal::find_console(f);
    if (console.found && internal::write_console_units(f, console, s, size)) return true;
    if (!internal::takes_utf16(f)) return false;
    internal::write_units(f, s, size);
    return true;
  } else {
    // wchar_t is UTF-32 only where there are no Windows consoles (POSIX).
    static_cast<void>(f);
    static_cast<void>(s);
    static_cast<void>(size);
    return false;
  }
}

}  // namespace

namespace internal {

// As it is to a console and to a stream in a Unicode mode, as UTF-8 to anything else.
void write_formatted(std::FILE* f, const buffer<wchar_t>& text) {
  if (write_wide_as_units(f, text.data(), text.size())) return;
  basic_memory_buffer<char, inline_buffer_size> bytes;
  append_utf8(bytes, text.data(), text.size());
  write_text(f, bytes.data(), bytes.size());
}

}  // namespace internal

void vprint(std::FILE* f, wstring_view format_str, wformat_args args) {
  internal::print_formatted(f, format_str, args, false);
}
void vprint(wstring_view format_str, wformat_args args) {
  internal::print_formatted(stdout, format_str, args, false);
}

namespace internal {

void vprintln(std::FILE* f, wstring_view format_str, wformat_args args) {
  print_formatted(f, format_str, args, true);
}

}  // namespace internal
}  // namespace v6
}  // namespace zant
