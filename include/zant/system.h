// zant and the operating system: system_error and windows_error with their message
// writers and reports to stderr, UTF-8/UTF-16 conversion (utf8_text, utf16_text),
// and printing formatted text to C streams (print, println, vprint, checked_fwrite).
#ifndef ZANT_SYSTEM_H_
#define ZANT_SYSTEM_H_

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "zant/core.h"
#include "zant/memory_buffer.h"

namespace zant {
inline namespace v6 {

// The UTF-16 code unit: wchar_t where it has 16 bits (Windows), char16_t elsewhere.
#if WCHAR_MAX == 0xFFFF
using utf16_char = wchar_t;
#else
using utf16_char = char16_t;
#endif
using utf16_string_view = basic_string_view<utf16_char>;

// An operating-system failure: the C runtime's errno code (code_) and a message that
// joins the caller's text, naming the failed operation, with the system's text for the
// code. what() returns the whole message.
class ZANT_API system_error : public std::runtime_error {
 public:
  // Formats format_str with args (format_error if it is malformed) and appends ": " and
  // the C runtime's text for error_code, or the "error N" fallback when there is none.
  template <typename... Args>
  system_error(int error_code, format_string<Args...> format_str, const Args&... args)
      : std::runtime_error(std::string()) {
    assign_message(error_code, format_str.get(), format_args(make_format_args(args...)));
  }

  // The error code given to the constructor.
  int error_code() const noexcept { return code_; }

 protected:
  system_error() : std::runtime_error(std::string()), code_(0) {}

  // Stores the code and replaces the message with the formatted text followed by the
  // errno text (see write_errno_message).
  void assign_message(int error_code, string_view format_str, format_args args);

  int code_;
};

// A Windows failure: code_ holds a GetLastError() code and the message ends with the
// system's text for it (on Windows as FormatMessageW gives it, without the line break
// that ends it there).
class ZANT_API windows_error : public system_error {
 public:
  template <typename... Args>
  windows_error(int error_code, format_string<Args...> format_str, const Args&... args) {
    assign_message(error_code, format_str.get(), format_args(make_format_args(args...)));
  }

 protected:
  // As system_error's, with the Windows text (see write_windows_message).
  void assign_message(int error_code, string_view format_str, format_args args);
};

// The message writers. Each appends one of three forms to out and never throws:
//   message ": " system-text                 when the system has a text for the code;
//   message ": error " code                  otherwise, when that fits in 500 characters;
//   "error " code                            otherwise.
// The code is written in decimal with its sign. The system text is one line: the line
// breaks and blanks that end it (Windows texts end in "\r\n") are left out.

// Writes the two fallback forms. out is emptied first; the result is at most
// inline_buffer_size characters. Should out be unable to grow to hold the line, the
// bare "error N" form is tried and, failing that too, out is left empty.
ZANT_API void write_error_code_message(buffer<char>& out, int error_code,
                                       string_view message) noexcept;
// Appends message, ": " and the C runtime's text for the errno value error_code;
// falls back to write_error_code_message when the text cannot be had.
ZANT_API void write_errno_message(buffer<char>& out, int error_code,
                                  string_view message) noexcept;
// Appends message, ": " and the system's text for the Windows code error_code; falls
// back to write_error_code_message when the text cannot be had.
ZANT_API void write_windows_message(buffer<char>& out, int error_code,
                                    string_view message) noexcept;

// The type of the writers above, the callback of print_error_report.
using error_message_writer = void (*)(buffer<char>& out, int error_code,
                                      string_view message) noexcept;

// Print one line to stderr: what writer writes for (error_code, message), then a line
// break. They never throw and ignore failed writes: they are for code that must not
// throw, destructors above all.
ZANT_API void print_error_report(error_message_writer writer, int error_code,
                                 string_view message) noexcept;
ZANT_API void print_errno_report(int error_code, string_view message) noexcept;
ZANT_API void print_windows_report(int error_code, string_view message) noexcept;

// The UTF-16 form of a UTF-8 text, NUL-terminated. Texts of up to 499 units need no
// heap memory.
class ZANT_API utf16_text {
 public:
  // Converts s strictly: malformed UTF-8 (a stray continuation byte, a truncated
  // sequence, an overlong form, an encoded surrogate, a value above U+10FFFF) throws
  // windows_error "cannot convert string from UTF-8 to UTF-16" with the system's code
  // (1113 for malformed input, 87 for an input longer than INT_MAX bytes). NULs inside
  // s are converted like any other character.
  explicit utf16_text(string_view s);

  // The text; it ends at the first NUL it holds, size() counts all units.
  const utf16_char* c_str() const noexcept { return buffer_.data(); }
  size_t size() const noexcept { return buffer_.size() - 1; }

 private:
  basic_memory_buffer<utf16_char, inline_buffer_size> buffer_;
};

// The UTF-8 form of a UTF-16 text, NUL-terminated. Texts of up to 499 bytes need no
// heap memory.
class ZANT_API utf8_text {
 public:
  // The empty text.
  utf8_text() noexcept { buffer_[0] = '\0'; }
  // Converts s; an unpaired surrogate becomes U+FFFD. Throws windows_error "cannot
  // convert string from UTF-16 to UTF-8" with the code try_convert returns.
  explicit utf8_text(utf16_string_view s);

  // Replaces the text with the UTF-8 form of s. Returns 0, or on failure a Windows
  // error code (87 for an input longer than INT_MAX units, and for a UTF-8 form longer
  // than INT_MAX bytes, which the system cannot count), leaving the object empty.
  // Throws only std::bad_alloc, when a text of 500 bytes or more cannot be stored.
  int try_convert(utf16_string_view s);

  const char* c_str() const noexcept { return buffer_.data(); }
  size_t size() const noexcept { return buffer_.size() == 0 ? 0 : buffer_.size() - 1; }

 private:
  void make_empty() noexcept {
    buffer_.clear();
    buffer_[0] = '\0';
  }

  basic_memory_buffer<char, inline_buffer_size> buffer_;
};

// Formats format_str with args and writes the text to f with one fwrite: no separator,
// no line break, no flush. A malformed format string throws format_error before
// anything reaches f; a short write throws system_error "cannot write to file" with
// errno, or EIO when the C runtime set none.
// On Windows, when f is a console, the text is written as UTF-16 with WriteConsoleW
// instead, so that UTF-8 shows right whatever the console's code page: each maximal
// subpart of an ill-formed UTF-8 sequence shows as one U+FFFD, f is flushed first (text
// it still buffers comes out before this), and a failed console write throws
// windows_error "cannot write to file" with the Windows code.
ZANT_API void vprint(std::FILE* f, string_view format_str, format_args args);
// The same, to stdout.
ZANT_API void vprint(string_view format_str, format_args args);

// Formats wide text and writes it to f: to a Windows console as UTF-16 (as vprint
// above does, with the units as they are), to anything else (files, pipes, and every
// stream where wchar_t is UTF-32) as UTF-8 with one fwrite. In the UTF-8 form each
// unpaired surrogate, and where wchar_t is UTF-32 each unit that is no Unicode scalar
// value (a surrogate, a value above U+10FFFF), becomes U+FFFD. Failures as for vprint.
ZANT_API void vprint(std::FILE* f, wstring_view format_str, wformat_args args);
// The same, to stdout.
ZANT_API void vprint(wstring_view format_str, wformat_args args);

// The standard's names for the two ways of writing narrow text. vprint_unicode is
// vprint: to a Windows console as UTF-16 (so that UTF-8 shows right whatever the
// console's code page), to everything else as vprint writes it. vprint_nonunicode
// writes the bytes as they are with one fwrite, to a console too, and whatever the
// stream's translation mode; elsewhere than on Windows the two write the same.
// Failures as for vprint (a short write: system_error "cannot write to file").
inline void vprint_unicode(std::FILE* f, string_view format_str, format_args args) {
  vprint(f, format_str, args);
}
inline void vprint_unicode(string_view format_str, format_args args) {
  vprint(stdout, format_str, args);
}
ZANT_API void vprint_nonunicode(std::FILE* f, string_view format_str, format_args args);
inline void vprint_nonunicode(string_view format_str, format_args args) {
  vprint_nonunicode(stdout, format_str, args);
}

template <typename... Args>
void print(std::FILE* f, format_string<Args...> format_str, const Args&... args) {
  vprint(f, format_str.get(), format_args(make_format_args(args...)));
}
template <typename... Args>
void print(format_string<Args...> format_str, const Args&... args) {
  vprint(format_str.get(), format_args(make_format_args(args...)));
}
template <typename... Args>
void print(std::FILE* f, wformat_string<Args...> format_str, const Args&... args) {
  vprint(f, format_str.get(), wformat_args(make_wformat_args(args...)));
}
template <typename... Args>
void print(wformat_string<Args...> format_str, const Args&... args) {
  vprint(format_str.get(), wformat_args(make_wformat_args(args...)));
}

namespace internal {

// vprint with a line break ('\n') after the text, written with it in one piece.
ZANT_API void vprintln(std::FILE* f, string_view format_str, format_args args);
ZANT_API void vprintln(std::FILE* f, wstring_view format_str, wformat_args args);

}  // namespace internal

// print, with a line break after the text; the text and the line break reach f in one
// write (narrow or wide, as the format string is).
template <typename... Args>
void println(std::FILE* f, format_string<Args...> format_str, const Args&... args) {
  internal::vprintln(f, format_str.get(), format_args(make_format_args(args...)));
}
template <typename... Args>
void println(std::FILE* f, wformat_string<Args...> format_str, const Args&... args) {
  internal::vprintln(f, format_str.get(), wformat_args(make_wformat_args(args...)));
}
// The same, to stdout.
template <typename... Args>
void println(format_string<Args...> format_str, const Args&... args) {
  internal::vprintln(stdout, format_str.get(), format_args(make_format_args(args...)));
}
template <typename... Args>
void println(wformat_string<Args...> format_str, const Args&... args) {
  internal::vprintln(stdout, format_str.get(), wformat_args(make_wformat_args(args...)));
}

// A line break alone ('\n'), written as println writes its text: println() to stdout,
// println(f) to f.
inline void println(std::FILE* f) { internal::vprintln(f, string_view(), format_args()); }
inline void println() { println(stdout); }

// fwrite(data, size, count, f) once; throws system_error "cannot write to file" with
// errno (EIO when the C runtime set none) when fewer than count items were written.
// Items of size 0 are all written by writing nothing.
ZANT_API void checked_fwrite(const void* data, size_t size, size_t count, std::FILE* f);

}  // namespace v6
}  // namespace zant

#endif  // ZANT_SYSTEM_H_
