// Printing to C streams, the assertion report and the error reports to stderr.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <type_traits>

#include "src/console.h"
#include "src/os/utf_codec.h"
#include "zant/format.h"

namespace zant {
inline namespace v6 {

namespace {

// fwrite(data, size, count, f) once. Returns 0 when every item was written, else the
// code of the failure: errno as the call left it, or EIO when the call set none (glibc
// refuses a write to a wide-oriented stream without a word). errno is cleared first, so
// a code that an earlier call left behind is never taken for this call's; on success
// the caller's errno is restored. Items of size 0 have nothing to write: fwrite counts
// none of them written, and that is no failure.
int write_items(const void* data, size_t size, size_t count, std::FILE* f) noexcept {
  int saved = errno;
  errno = 0;
  size_t written = std::fwrite(data, size, count, f);
  if (written == count || size == 0) {
    errno = saved;
    return 0;
  }
  return errno != 0 ? errno : EIO;
}

// Writes UTF-8 text to f with one write, so that concurrent writers to f interleave
// whole calls at worst.
void write_text(std::FILE* f, const char* text, size_t size) {
  int error = write_items(text, 1, size, f);
  if (error != 0) throw system_error(error, "cannot write to file");
}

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

// Wide text on a console whose units are UTF-16 (Windows): the units as they are.
template <typename Wide>
bool write_wide_to_console(std::FILE* f, const Wide* s, size_t size) {
  if constexpr (std::is_same<Wide, utf16_char>::value) {
    internal::console_target console = internal::find_console(f);
    if (!console.found) return false;
    internal::write_console_units(f, console, s, size);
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

void vprint(std::FILE* f, string_view format_str, format_args args) {
  basic_memory_buffer<char, inline_buffer_size> text;
  vformat_to(text, format_str, args);
  // A console gets UTF-16, so that the text shows right whatever its code page; all
  // else gets the bytes.
  internal::console_target console = internal::find_console(f);
  if (console.found)
    internal::write_console_text(f, console, string_view(text.data(), text.size()));
  else
    write_text(f, text.data(), text.size());
}

void vprint(string_view format_str, format_args args) {
  vprint(stdout, format_str, args);
}

void vprint(std::FILE* f, wstring_view format_str, wformat_args args) {
  basic_memory_buffer<wchar_t, inline_buffer_size> text;
  vformat_to(text, format_str, args);
  if (write_wide_to_console(f, text.data(), text.size())) return;
  basic_memory_buffer<char, inline_buffer_size> bytes;
  append_utf8(bytes, text.data(), text.size());
  write_text(f, bytes.data(), bytes.size());
}

void vprint(wstring_view format_str, wformat_args args) {
  vprint(stdout, format_str, args);
}

void checked_fwrite(const void* data, size_t size, size_t count, std::FILE* f) {
  int error = write_items(data, size, count, f);
  if (error != 0) throw system_error(error, "cannot write to file");
}

void print_error_report(error_message_writer writer, int error_code,
                        string_view message) noexcept {
  basic_memory_buffer<char, inline_buffer_size> text;
  writer(text, error_code, message);
  // Nothing can be done about a failed write to stderr: the results are ignored.
  static_cast<void>(std::fwrite(text.data(), text.size(), 1, stderr));
  static_cast<void>(std::fputc('\n', stderr));
}

void print_errno_report(int error_code, string_view message) noexcept {
  print_error_report(write_errno_message, error_code, message);
}

namespace internal {

void report_assertion_failure(const char* file, int line, const char* message) {
  // A broken invariant ends the process even when the report cannot be written: going
  // on with corrupt state would be worse than losing the report.
  try {
    print(stderr, "{}:{}: assertion failed: {}", file, line, message);
  } catch (...) {
  }
  std::abort();
}

}  // namespace internal
}  // namespace v6
}  // namespace zant
