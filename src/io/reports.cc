// Reports to stderr: the error reports of the message writers, which never throw, and
// the report of a broken internal invariant, which ends the process.
#include <cstdio>
#include <cstdlib>
#include <new>

#include "src/io/print.h"
#include "zant/format.h"

namespace zant {
inline namespace v6 {

void print_error_report(error_message_writer writer, int error_code,
                        string_view message) noexcept {
  basic_memory_buffer<char, inline_buffer_size> text;
  writer(text, error_code, message);
  // The line goes out as print writes text, in one piece: to a console as UTF-16, so
  // that a system text in any language shows right. Nothing can be done about a
  // failed write to stderr: it is ignored.
  bool line_break = false;
#if ZANT_HAS_EXCEPTIONS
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
#else
  // Without exceptions a failed write cannot leave write_formatted (it would end the
  // process with a report of its own), so the raw bytes are written instead.
  static_cast<void>(line_break);
#endif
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
  ZANT_TRY { print(stderr, "{}:{}: assertion failed: {}", file, line, message); }
  ZANT_CATCH_ALL {}
  std::abort();
}

void report_uncaught(const char* file, int line, const char* kind,
                     const char* message) noexcept {
  // Written with plain stdio: the report must not raise what it reports (a failed
  // write, no memory), and it has no fields a call could get wrong.
  std::fprintf(stderr, "%s:%d: %s: %s", file, line, kind, message);
  std::fflush(stderr);
  std::abort();
}

// The marks of the library's build that the headers refer to (see config.h).
#if ZANT_HAS_EXCEPTIONS
void code_with_exceptions_needs_zant_built_with_ZANT_EXCEPTIONS_ON() {}
#else
void code_without_exceptions_needs_zant_built_with_ZANT_EXCEPTIONS_OFF() {}
#endif
#if ZANT_LOCALE
void code_with_locales_needs_zant_built_with_ZANT_LOCALE_ON() {}
#else
void code_without_locales_needs_zant_built_with_ZANT_LOCALE_OFF() {}
#endif

}  // namespace internal
}  // namespace v6
}  // namespace zant
