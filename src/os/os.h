// The platform layer: one system call per function, raw result and error code.
//
// Every function here does one system call (or, where the platform lacks the call, its
// equivalent) and hands back what it returned plus the error code read right after it.
// None of them throws, formats or decides what a failure means for the library: that
// logic lives once, above this layer, in src/errors/, src/text/utf.cc, src/io/ and
// src/float/printf_fallback.cc. src/os/windows.cc implements it with the Windows API
// and C runtime, src/os/posix.cc with POSIX calls and the codec of src/os/utf_codec.h.
//
// Error codes: functions whose Windows form reports GetLastError() return Windows codes
// (on POSIX the same numbers: 87, 122, 1113 and so on); functions over the C runtime
// return errno values. 0 always means success.
#ifndef ZANT_SRC_OS_OS_H_
#define ZANT_SRC_OS_OS_H_

#include <cstdarg>
#include <cstddef>
#include <cstdio>

#include "zant/format.h"

namespace zant {
inline namespace v6 {
namespace internal {
namespace os {

// Windows error codes that the library reports itself, on every platform.
enum : int {
  win_invalid_handle = 6,            // ERROR_INVALID_HANDLE
  win_write_fault = 29,              // ERROR_WRITE_FAULT
  win_invalid_parameter = 87,        // ERROR_INVALID_PARAMETER
  win_insufficient_buffer = 122,     // ERROR_INSUFFICIENT_BUFFER
  win_message_not_found = 317,       // ERROR_MR_MID_NOT_FOUND
  win_no_unicode_translation = 1113  // ERROR_NO_UNICODE_TRANSLATION
};

// --- System texts -------------------------------------------------------------------

// Writes the C runtime's text for the errno value `code` into buffer[0, size) as a
// NUL-terminated string (strerror_s / strerror_r). Needs size > 0. Returns 0 or the
// errno value the call reported (ERANGE when the platform says the buffer is too small).
// A text longer than the buffer may come back cut short with a result of 0.
int errno_text(int code, char* buffer, size_t size) noexcept;

// Writes the system's text for the Windows error code `code` into buffer[0, size) with
// its terminating NUL and stores its length (without the NUL) in *length
// (FormatMessageW with FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, the
// user's default language). The text is stored as it comes (Windows messages end in
// "\r\n"); the message writers trim it. Returns 0 or the Windows code of the failure:
// win_insufficient_buffer when the text does not fit.
int windows_text(int code, utf16_char* buffer, size_t size, size_t* length) noexcept;

// --- UTF-8 and UTF-16 ---------------------------------------------------------------

// MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, ...): converts [s, s + size) into
// out[0, out_size), or with out_size == 0 only counts. Stores the number of units in
// *count. Needs size > 0. Returns 0 or a Windows code (win_no_unicode_translation for
// malformed input, win_insufficient_buffer when out is too small).
int utf8_to_utf16(const char* s, int size, utf16_char* out, int out_size,
                  int* count) noexcept;

// WideCharToMultiByte(CP_UTF8, 0, ...): the other direction, replacing unpaired
// surrogates with U+FFFD. Same conventions.
int utf16_to_utf8(const utf16_char* s, int size, char* out, int out_size,
                  int* count) noexcept;

// --- Formatting a value -------------------------------------------------------------

// The C runtime's bounded printf: formats args by conversion into out[0, size)
// (size > 0), NUL-terminated and cut to fit. Returns the number of characters written
// (without the NUL), or -1 when formatting failed, with errno set (ENOMEM when the
// runtime ran out of memory). When the text does not fit, MSVC's runtime
// (_vsnprintf_s with _TRUNCATE) returns -1 too; the C99 formatters (vsnprintf, and on
// mingw-w64 the runtime's own __mingw_vsnprintf, since msvcrt's rounds exact ties away
// from zero and does not know the 80-bit long double) return the length of the whole
// text instead. Callers handle both.
int bounded_vsnprintf(char* out, size_t size, const char* conversion,
                      va_list args) noexcept;

// --- Consoles (Windows codes) -------------------------------------------------------

// Whether the platform has consoles that take UTF-16 text (Windows). Where it has none,
// stream_console finds none, and the callers leave the console paths out of the
// program.
#ifdef _WIN32
constexpr bool has_consoles = true;
#else
constexpr bool has_consoles = false;
#endif

// A console screen buffer or input handle (a Windows HANDLE); never dereferenced.
using console_handle = void*;

// The ENABLE_VIRTUAL_TERMINAL_PROCESSING bit of a console output mode: the console
// reads escape sequences (styles, cursor moves) instead of showing them.
constexpr unsigned console_virtual_terminal_processing = 0x0004;

// The console that `stream` may write to. Only a descriptor that the C runtime opened
// on a character device (_isatty, a flag of the runtime: files and pipes cost no system
// call) can be a console. For those, GetConsoleMode on the handle behind the
// descriptor (_get_osfhandle(_fileno(stream))) decides where it can:
//  - It accepts the handle: a console (an input handle too). Returns 0 and stores the
//    handle and its mode.
//  - It refuses the handle: a device that is no console (NUL, a serial port), or a
//    console handle without read access, whose mode cannot be read (CONOUT$ opened for
//    writing only, as freopen("CONOUT$", "w", stdout) does); only a console write can
//    tell them apart. Returns the Windows code of the refusal and stores the handle,
//    with *mode 0.
// Anything else (a file, a pipe, a stream without a descriptor) returns
// win_invalid_handle with *console null and *mode 0.
// POSIX has no consoles: every stream is "not a console" (win_invalid_handle, null),
// and a terminal is written with the same bytes as a file and reads escape sequences
// itself.
int stream_console(FILE* stream, console_handle* console, unsigned* mode) noexcept;

// SetConsoleMode(console, mode). Returns 0 or the Windows code.
int set_console_mode(console_handle console, unsigned mode) noexcept;

// WriteConsoleW of the UTF-16 units [s, s + count) at the console's cursor; stores the
// number of units written in *written. Returns 0 or the Windows code (on a console
// input handle, which GetConsoleMode accepts too, and on a device that is no console,
// win_invalid_handle).
int write_console(console_handle console, const utf16_char* s, unsigned count,
                  unsigned* written) noexcept;

// --- Streams and descriptors (errno values) -----------------------------------------

// The most bytes that one read or write of the C runtime is asked to move: INT_MAX
// rounded down to whole 4 KiB pages. The Windows C runtime's _read and _write take an
// unsigned count but return the number moved as an int, so a count above INT_MAX that
// is moved whole comes back negative, which reads as a failure (and fwrite refuses such
// a count); Linux moves no more than this in one call either.
constexpr size_t max_transfer = 0x7FFFF000;
static_assert(max_transfer <= 2147483647 && max_transfer % 4096 == 0,
              "one transfer fits an int and ends on a page");

// What the C runtime makes of the bytes written to a stream, by the translation mode of
// its descriptor.
enum class stream_translation {
  none,      // binary mode (and every stream on POSIX): the bytes as they are
  newlines,  // text mode (_O_TEXT): each '\n' is written as "\r\n"
  // A Unicode mode (_O_U16TEXT, _O_WTEXT, _O_U8TEXT; fopen with ccs=UTF-16LE,
  // ccs=UNICODE or ccs=UTF-8): the runtime takes what it is given as UTF-16 units,
  // writes each '\n' as "\r\n", and writes the result as UTF-16LE (or UTF-8).
  utf16
};

// The translation mode of the stream's descriptor: _setmode(fd, _O_BINARY) returns the
// mode it replaces, which is set back at once, with the stream locked so that no other
// thread's stdio flushes it meanwhile. The C runtime reports every Unicode mode as
// _O_WTEXT, and setting that back makes a descriptor in _O_U8TEXT one in _O_WTEXT
// (UTF-16): no call of the runtime tells the two apart without changing the mode. A
// stream without a descriptor is `none`. POSIX: always `none`. Returns 0, or the errno
// value of a failed _setmode (*mode is `none` then).
int stream_translation_of(FILE* stream, stream_translation* mode) noexcept;

int open_stream(const char* path, const char* mode, FILE** stream) noexcept;  // fopen
int close_stream(FILE* stream) noexcept;                                      // fclose
int stream_descriptor(FILE* stream, int* fd) noexcept;                        // _fileno
int attach_stream(int fd, const char* mode, FILE** stream) noexcept;          // _fdopen

// Opens `path` with the caller's flags; a file it creates gets owner read and write
// permission only. Stores the descriptor (or -1) in *fd.
int open_descriptor(const char* path, int flags, int* fd) noexcept;
#ifdef _WIN32
// The same with UTF-16 paths and mode: _wfopen (which shares the file as fopen does)
// and _wsopen_s, which reach any name (the narrow calls read a path in the ANSI code
// page).
int open_stream(const wchar_t* path, const wchar_t* mode, FILE** stream) noexcept;
int open_descriptor(const wchar_t* path, int flags, int* fd) noexcept;
#endif
int close_descriptor(int fd) noexcept;  // _close
// Read and write at most `count` bytes (no more than max_transfer) and store the
// number transferred in *done.
int read_descriptor(int fd, void* buffer, unsigned count, size_t* done) noexcept;
int write_descriptor(int fd, const void* data, unsigned count, size_t* done) noexcept;
int duplicate_descriptor(int fd, int* new_fd) noexcept;      // _dup
int duplicate_descriptor_onto(int fd, int target) noexcept;  // _dup2
// Makes a pipe: fds[0] reads, fds[1] writes (on Windows a 65536-byte binary pipe).
int create_pipe(int fds[2]) noexcept;

// The size of the file behind `fd`. On Windows this is GetFileSize on the descriptor's
// handle and the result is a Windows code; elsewhere fstat and an errno value.
int file_size(int fd, long long* size) noexcept;
// Whether file_size reports Windows codes (and so must raise windows_error).
extern const bool file_size_reports_windows_codes;

// The size of a virtual-memory page (GetSystemInfo / sysconf).
long page_size() noexcept;

}  // namespace os
}  // namespace internal
}  // namespace v6
}  // namespace zant

#endif  // ZANT_SRC_OS_OS_H_
