// system_error and the message writers of errno codes, which join a caller's message
// with the C runtime's text for the code (or the fallback). (windows_error and its
// writer: src/errors/windows_error.cc.)
#include <cerrno>
#include <cstring>
#include <new>

#include "src/engine/output_writer.h"
#include "src/errors/error_message.h"
#include "src/errors/error_text.h"
#include "src/format_data.h"
#include "src/os/os.h"

namespace zant {
inline namespace v6 {
namespace {

using internal::append_text;
using internal::error_word;
using internal::separator;
using internal::trimmed_length;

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
  ZANT_TRY {
    if (message.size() <= max_message) {
      append_text(out, message);
      append_text(out, string_view(separator, sizeof(separator) - 1));
    }
    append_code(out, error_code);
  }
  ZANT_CATCH_ALL {
    // out could not grow (a caller's buffer that cannot allocate): the bare form is
    // the shortest text that still names the code.
    out.clear();
    ZANT_TRY { append_code(out, error_code); }
    ZANT_CATCH_ALL { out.clear(); }
  }
  ZANT_ASSERT(out.size() <= inline_buffer_size,
              "error message fallback longer than the inline buffer");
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
  ZANT_TRY {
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
  }
  ZANT_CATCH_ALL {
    // Fall through to the fallback: a writer must not throw.
  }
  write_error_code_message(out, error_code, message);
}

namespace internal {

std::string full_message(error_message_writer writer, int error_code,
                         string_view format_str, format_args args) {
  std::string message = vformat(format_str, args);
  basic_memory_buffer<char, inline_buffer_size> text;
  writer(text, error_code, message);
  return std::string(text.data(), text.size());
}

}  // namespace internal

void system_error::assign_message(int error_code, string_view format_str,
                                  format_args args) {
  code_ = error_code;
  std::runtime_error::operator=(std::runtime_error(
      internal::full_message(write_errno_message, error_code, format_str, args)));
}

}  // namespace v6
}  // namespace zant
