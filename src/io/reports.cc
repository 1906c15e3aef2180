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
