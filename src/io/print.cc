// Printing to C streams, the assertion report and the error reports to stderr.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "src/io/console.h"
#include "src/os/os.h"
#include "src/os/utf_codec.h"
#include "src/io/print.h"
#include "zant/format.h"

namespace zant {
inline namespace v6 {

namespace {

// fwrite(data, size, count, f) once, when the items take at most os::max_transfer
// bytes; a larger write goes in pieces of that many bytes, one fwrite each (the Windows
// C runtime counts a write in an int: its fwrite refuses a larger count, and its _write
// reports one as a negative number). Returns 0 when every item was written, else the
// code of the failure: errno as the call left it, or EIO when the call set none (glibc
// refuses a write to a wide-oriented stream without a word). errno is cleared first, so
// a code that an earlier call left behind is never taken for this call's; on success
// the caller's errno is restored. Items of size 0 have nothing to write: fwrite counts
// none of them written, and that is no failure.
int write_items(const void* data, size_t size, size_t count, std::FILE* f) noexcept {
  constexpr size_t limit = internal::os::max_transfer;
  int saved = errno;
  errno = 0;
  if (size == 0 || count <= limit / size) {
    size_t written = std::fwrite(data, size, count, f);
    if (written == count || size == 0) {
      errno = saved;
      return 0;
    }
    return errno != 0 ? errno : EIO;
  }
  // The items are there in memory, so their byte count fits a size_t.
  const char* p = static_cast<const char*>(data);
  for (size_t rest = size * count; rest != 0;) {
    size_t piece = rest < limit ? rest : limit;
    if (std::fwrite(p, 1, piece, f) != piece) return errno != 0 ? errno : EIO;
    p += piece;
    rest -= piece;
  }
  errno = saved;
  return 0;
}

}  // namespace

namespace internal {

void write_text(std::FILE* f, const char* text, size_t size) {
  int error = write_items(text, 1, size, f);
  if (error != 0) throw system_error(error, "cannot write to file");
}

void write_units(std::FILE* f, const utf16_char* units, size_t count) {
  int error = write_items(units, sizeof(utf16_char), count, f);
  if (error != 0) throw system_error(error, "cannot write to file");
}

bool takes_utf16(std::FILE* f) noexcept {
  os::stream_translation mode = os::stream_translation::none;
  // A stream whose mode cannot be read (its descriptor is no longer valid) gets the
  // bytes, and their write fails as it would have.
  os::stream_translation_of(f, &mode);
  return mode == os::stream_translation::utf16;
}

void write_stream_text(std::FILE* f, const char* text, size_t size) {
  if (!takes_utf16(f)) {
    write_text(f, text, size);
    return;
  }
  // Each byte gives at most one UTF-16 unit, so size units always suffice.
  basic_memory_buffer<utf16_char, inline_buffer_size> units;
  units.resize(size);
  utf::codec_result r =
      utf::decode_utf8_replacing(text, size, units.data(), units.size());
  ZANT_ASSERT(r.status == utf::codec_status::ok, "invalid buffer");
  write_units(f, units.data(), r.count);
}

// A console gets UTF-16, so that the text shows right whatever its code page; all else
// gets what its translation mode takes.
void write_formatted(std::FILE* f, const buffer<char>& text) {
  console_target console = find_console(f);
  if (console.found &&
      write_console_text(f, console, string_view(text.data(), text.size())))
    return;
  write_stream_text(f, text.data(), text.size());
}

}  // namespace internal

void vprint(std::FILE* f, string_view format_str, format_args args) {
  // text is the call's own, new buffer: no argument can lie in its storage, so the
  // test that vformat_to makes for that is skipped.
  basic_memory_buffer<char, inline_buffer_size> text;
  internal::vformat_to_unaliased(text, format_str, args);
  internal::write_formatted(f, text);
}

namespace internal {

void vprintln(std::FILE* f, string_view format_str, format_args args) {
  basic_memory_buffer<char, inline_buffer_size> text;
  vformat_to_unaliased(text, format_str, args);
  text.push_back('\n');
  write_formatted(f, text);
}

}  // namespace internal

void vprint(string_view format_str, format_args args) {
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
  // The line goes out as print writes text, in one piece: to a console as UTF-16, so
  // that a system text in any language shows right. Nothing can be done about a
  // failed write to stderr: it is ignored.
  bool line_break = false;
  try {
    text.push_back('\n');
    line_break = true;
    internal::write_formatted(stderr, text);
    return;
  } catch (const std::bad_alloc&) {
    // No memory for the line break or for the UTF-16 of a long line: the bytes still
    // tell what happened.
  } catch (...) {
    return;
  }
  size_t size = text.size() - (line_break ? 1 : 0);
  static_cast<void>(std::fwrite(text.data(), size, 1, stderr));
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
