// Windows consoles: finding the console behind a stream, writing text to it as UTF-16,
// and turning on its processing of escape sequences.
//
// A console shows UTF-16 text whatever its code page when the text goes through
// WriteConsoleW, while bytes written through the C runtime are read in the console's
// code page (rarely UTF-8). So printing writes to a console this way and to everything
// else (files, pipes, devices, and every stream on POSIX, which has no consoles) with
// the C runtime, unchanged.
#ifndef ZANT_SRC_IO_CONSOLE_H_
#define ZANT_SRC_IO_CONSOLE_H_

#include <cstddef>
#include <cstdio>

#include "src/os/os.h"
#include "zant/format.h"

namespace zant {
inline namespace v6 {
namespace internal {

// The console that a stream may write to.
struct console_target {
  // The stream writes to a character device that may be a console: one that
  // GetConsoleMode accepted (confirmed), or one whose mode could not be read, such as a
  // console handle without read access (and the null device, which only a console
  // write tells apart).
  bool found;
  bool confirmed;             // GetConsoleMode accepted the handle: a console
  os::console_handle handle;  // the device's handle, when found
  unsigned mode;              // the console's mode, when confirmed
};

// The console behind f. found is false for files, pipes, streams without a descriptor,
// and on POSIX. Costs one GetConsoleMode on a character device, no system call on
// anything else. Never throws.
console_target find_console(std::FILE* f) noexcept;

// The most UTF-16 units that one WriteConsoleW is asked to write. Older consoles pass
// a write's text through a 64 KiB shared heap and refuse a text that does not fit;
// 16384 units are 32 KiB.
constexpr size_t console_chunk_units = 16384;

// The number of units of the text [s, s + size) (size > 0) that the next console write
// takes: all of them when there are at most max_units (which must be 2 or more, else
// an assertion failure, "invalid chunk size"); otherwise max_units, or one unit fewer
// when the last of those would be the first half of a surrogate pair whose second half
// follows, so that no write ends between the two halves of a character.
size_t console_chunk_size(const utf16_char* s, size_t size, size_t max_units) noexcept;

// Writes the UTF-16 units [s, s + size) to the console of f, which find_console found.
// First flushes f, so that text the stream still buffers comes out before this; then
// writes chunks of console_chunk_size(.., console_chunk_units) units with WriteConsoleW
// until every unit is written (a write that takes fewer units goes on with the rest).
// Returns true. On a device that find_console could not confirm, the first write
// decides: when it fails, the device is no console (or one this process cannot write
// to as one), nothing has been written, and the result is false, so that the caller
// writes the text through the stream as bytes. Throws system_error "cannot write to
// file" with errno (EIO when the runtime set none) when the flush fails, and
// windows_error "cannot write to file" with the Windows code when a later console
// write fails (or any on a confirmed console), or with win_write_fault (29) when one
// reports success but takes no unit. The units before a failed write stay written.
bool write_console_units(std::FILE* f, const console_target& console, const utf16_char* s,
                         size_t size);

// Writes the UTF-8 text to the console of f: converts it to UTF-16 with one U+FFFD for
// each maximal subpart of an ill-formed sequence (utf::decode_utf8_replacing), then
// writes it as write_console_units does, with the same result and failures. A text of
// up to 500 bytes needs no heap memory.
bool write_console_text(std::FILE* f, const console_target& console, string_view text);

// Prepares f for text with escape sequences (terminal styles). The first call of the
// process whose stream is a confirmed console adds console_virtual_terminal_processing
// to the mode that GetConsoleMode reports (SetConsoleMode; no call when the bit is set
// already) and records the outcome; every later call returns that outcome without
// touching a console's mode. Returns 0 when f is not a console (what reads a file or a
// pipe gets the sequences as text), or one whose mode cannot be read (a console handle
// without read access: the console shows the sequences in the mode it has), or when
// the bit was set; otherwise the Windows code that SetConsoleMode reported (consoles
// older than Windows 10 refuse the bit). Never throws.
int enable_virtual_terminal_processing(std::FILE* f) noexcept;

}  // namespace internal
}  // namespace v6
}  // namespace zant

#endif  // ZANT_SRC_IO_CONSOLE_H_
