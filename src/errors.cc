// system_error and windows_error, and the message writers that join a caller's message
// with the system's text for an error code.
#include <cassert>
#include <cerrno>
#include <cstring>
#include <new>

#include "src/error_text.h"
#include "src/os/os.h"
#include "zant/format-inl.h"

namespace zant {
inline namespace v6 {
namespace {

// What separates the caller's message from the system text or the fallback, and what
// precedes the code in the fallback.
constexpr char separator[] = ": ";
constexpr char error_word[] = "error ";

void append_text(buffer<char>& out, string_view s) { out.append(s.begin(), s.end()); }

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

// The fallback text without the caller's message: "error " and the code, at most
// 6 + 11 characters. out may be a caller's buffer of any capacity, so this can throw
// when out has to grow.
void append_code(buffer<char>& out, int error_code) {
  append_text(out, string_view(error_word, sizeof(error_word) - 1));
  internal::append_decimal(out, error_code);
}

}  // namespace

void write_error_code_message(buffer<char>& out, int error_code,
                              string_view message) noexcept {
  out.clear();
  // The magnitude as an unsigned 32-bit number: 0u - x is exact for every int,
  // INT_MIN included.
  uint32_t magnitude = error_code < 0 ? 0u - static_cast<uint32_t>(error_code)
                                      : static_cast<uint32_t>(error_code);
  size_t negative = error_code < 0 ? 1 : 0;
  size_t digits = static_cast<size_t>(internal::decimal_digit_count(magnitude));
  // ": " and "error " take 8 characters; with the sign and the digits the rest of the
  // 500 is what the message may use (at least 500 - 8 - 1 - 10 = 481).
  constexpr size_t fixed_size = sizeof(separator) - 1 + sizeof(error_word) - 1;
  static_assert(fixed_size == 8, "the fallback's fixed part");
  size_t max_message = inline_buffer_size - fixed_size - negative - digits;
  try {
    if (message.size() <= max_message) {
      append_text(out, message);
      append_text(out, string_view(separator, sizeof(separator) - 1));
    }
    append_code(out, error_code);
  } catch (...) {
    // out could not grow (a caller's buffer that cannot allocate): the bare form is
    // the shortest text that still names the code.
    out.clear();
    try {
      append_code(out, error_code);
    } catch (...) {
      out.clear();
    }
  }
  assert(out.size() <= inline_buffer_size);
}

namespace internal {

int lookup_errno_text(int error_code, char*& buffer, size_t size) noexcept {
  ZANT_ASSERT(buffer != nullptr && size != 0, "invalid buffer");
  int result = os::errno_text(error_code, buffer, size);
  // The lookups cut a long text short without saying so; a text that fills the buffer
  // to the last byte is taken to be cut.
  if (result == 0 && std::strlen(buffer) == size - 1) return ERANGE;
  return result;
}

}  // namespace internal

void write_errno_message(buffer<char>& out, int error_code,
                         string_view message) noexcept {
  try {
    basic_memory_buffer<char, inline_buffer_size> text;
    text.resize(inline_buffer_size);
    for (;;) {
      char* data = text.data();
      int result = internal::lookup_errno_text(error_code, data, text.size());
      if (result == 0) {
        append_text(out, message);
        append_text(out, string_view(separator, sizeof(separator) - 1));
        append_text(out, string_view(data, trimmed_length(data, std::strlen(data))));
        return;
      }
      if (result != ERANGE) break;
      text.resize(text.size() * 2);
    }
  } catch (...) {
    // Fall through to the fallback: a writer must not throw.
  }
  write_error_code_message(out, error_code, message);
}

void write_windows_message(buffer<char>& out, int error_code,
                           string_view message) noexcept {
  try {
    basic_memory_buffer<utf16_char, inline_buffer_size> text;
    text.resize(inline_buffer_size);
    for (;;) {
      size_t length = 0;
      int result =
          internal::os::windows_text(error_code, text.data(), text.size(), &length);
      if (result == 0) {
        utf8_text utf8;
        length = trimmed_length(text.data(), length);
        if (utf8.try_convert(utf16_string_view(text.data(), length)) != 0) break;
        append_text(out, message);
        append_text(out, string_view(separator, sizeof(separator) - 1));
        append_text(out, string_view(utf8.c_str(), utf8.size()));
        return;
      }
      if (result != internal::os::win_insufficient_buffer) break;
      text.resize(text.size() * 2);
    }
  } catch (...) {
    // Fall through to the fallback: a writer must not throw.
  }
  write_error_code_message(out, error_code, message);
}

namespace {

// The whole what() text: the formatted message joined by writer with the system's
// text for the code (or the fallback). Throws what vformat throws.
std::string full_message(error_message_writer writer, int error_code,
                         string_view format_str, format_args args) {
  std::string message = vformat(format_str, args);
  basic_memory_buffer<char, inline_buffer_size> text;
  writer(text, error_code, message);
  return std::string(text.data(), text.size());
}

}  // namespace

void system_error::assign_message(int error_code, string_view format_str,
                                  format_args args) {
  code_ = error_code;
  std::runtime_error::operator=(std::runtime_error(
      full_message(write_errno_message, error_code, format_str, args)));
}

void windows_error::assign_message(int error_code, string_view format_str,
                                   format_args args) {
  code_ = error_code;
  std::runtime_error::operator=(std::runtime_error(
      full_message(write_windows_message, error_code, format_str, args)));
}

}  // namespace v6
}  // namespace zant
