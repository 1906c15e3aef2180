// What the message writers share (src/errors/system_error.cc, windows_error.cc): the
// separator between the caller's message and the system's text, the trimming of that
// text, and the whole what() text of an exception.
#ifndef ZANT_SRC_ERRORS_ERROR_MESSAGE_H_
#define ZANT_SRC_ERRORS_ERROR_MESSAGE_H_

#include <string>

#include "zant/format.h"

namespace zant {
inline namespace v6 {
namespace internal {

// What separates the caller's message from the system text or the fallback, and what
// precedes the code in the fallback.
constexpr char separator[] = ": ";
constexpr char error_word[] = "error ";

inline void append_text(buffer<char>& out, string_view s) {
  out.append(s.begin(), s.end());
}

// The length of a system text without what ends it on the right: line breaks and
// blanks (' ', '\t', '\r', '\n'). Windows messages end in "\r\n", and a message writer
// writes one line, so that a report or a log entry stays on one line. Char is char (the
// C runtime's texts) or utf16_char (the Windows texts, trimmed before conversion).
template <typename Char>
size_t trimmed_length(const Char* text, size_t length) {
  while (length != 0) {
    Char last = text[length - 1];
    if (last != Char(' ') && last != Char('\t') && last != Char('\r') &&
        last != Char('\n'))
      break;
    --length;
  }
  return length;
}

// The whole what() text: the formatted message joined by writer with the system's
// text for the code (or the fallback). Throws what vformat throws.
std::string full_message(error_message_writer writer, int error_code,
                         string_view format_str, format_args args);

}  // namespace internal
}  // namespace v6
}  // namespace zant

#endif  // ZANT_SRC_ERRORS_ERROR_MESSAGE_H_
