// windows_error, its message writer, which joins a caller's message with the system's
// text for a Windows error code (from FormatMessageW, converted to UTF-8), and its
// report to stderr. Apart from the errno side, so that a program that never meets a
// Windows code links none of it (nor the UTF conversion).
#include "src/errors/error_message.h"
#include "src/os/os.h"
#include "zant/format.h"

namespace zant {
inline namespace v6 {

void write_windows_message(buffer<char>& out, int error_code,
                           string_view message) noexcept {
  ZANT_TRY {
    basic_memory_buffer<utf16_char, inline_buffer_size> text;
    text.resize(inline_buffer_size);
    for (;;) {
      size_t length = 0;
      int result =
          internal::os::windows_text(error_code, text.data(), text.size(), &length);
      if (result == 0) {
        utf8_text utf8;
        length = internal::trimmed_length(text.data(), length);
        if (utf8.try_convert(utf16_string_view(text.data(), length)) != 0) break;
        internal::append_text(out, message);
        internal::append_text(
            out, string_view(internal::separator, sizeof(internal::separator) - 1));
        internal::append_text(out, string_view(utf8.c_str(), utf8.size()));
        return;
      }
      if (result != internal::os::win_insufficient_buffer) break;
      text.resize(text.size() * 2);
    }
  }
  ZANT_CATCH_ALL {
    // Fall through to the fallback: a writer must not throw.
  }
  write_error_code_message(out, error_code, message);
}

void windows_error::assign_message(int error_code, string_view format_str,
                                   format_args args) {
  code_ = error_code;
  std::runtime_error::operator=(std::runtime_error(
      internal::full_message(write_windows_message, error_code, format_str, args)));
}

void print_windows_report(int error_code, string_view message) noexcept {
  print_error_report(write_windows_message, error_code, message);
}

}  // namespace v6
}  // namespace zant
