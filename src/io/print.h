// Printing's private helpers: writing text to C streams (src/io/streams.cc) and the
// writer of formatted text of each code-unit type (src/io/print_narrow.cc,
// src/io/print_wide.cc).
#ifndef ZANT_SRC_IO_PRINT_H_
#define ZANT_SRC_IO_PRINT_H_

#include <cstddef>
#include <cstdio>

#include "zant/core.h"
#include "zant/system.h"

namespace zant {
inline namespace v6 {
namespace internal {

// Writes the UTF-8 text [text, text + size) to f with one fwrite, so that concurrent
// writers to f interleave whole calls at worst (a text longer than os::max_transfer
// bytes, in one fwrite for each piece of that size). Throws system_error "cannot write
// to file" with errno (EIO when the C runtime set none) when not all of it was written.
void write_text(std::FILE* f, const char* text, size_t size);

// Writes the UTF-16 units [units, units + count) to f with one fwrite of units, for a
// stream in a Unicode mode of the Windows C runtime. Throws as write_text does.
void write_units(std::FILE* f, const utf16_char* units, size_t count);

// Whether f is in a Unicode mode of the Windows C runtime (os::stream_translation_of),
// which takes UTF-16 units, not bytes. Never on POSIX. Never throws.
bool takes_utf16(std::FILE* f) noexcept;

// Writes the UTF-8 text [text, text + size) to f, which is no console, in the form its
// translation mode takes: the bytes (write_text), or for a stream in a Unicode mode the
// text as UTF-16 units, with one U+FFFD for each maximal ill-formed subpart as on a
// console (write_units; up to 500 bytes need no heap memory). Throws as those do.
void write_stream_text(std::FILE* f, const char* text, size_t size);

// Writes formatted text to f in one piece: to a Windows console as UTF-16 (see
// write_console_text and write_console_units), to everything else as its translation
// mode takes it: UTF-8 with one fwrite (write_stream_text; wide text converted first),
// or UTF-16 units to a stream in a Unicode mode. The narrow form is in
// src/io/print_narrow.cc, the wide one in src/io/print_wide.cc. Throws as those do.
void write_formatted(std::FILE* f, const buffer<char>& text);
void write_formatted(std::FILE* f, const buffer<wchar_t>& text);

}  // namespace internal
}  // namespace v6
}  // namespace zant

#endif  // ZANT_SRC_IO_PRINT_H_
