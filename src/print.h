// Printing's private helpers, shared by the narrow and the wide print units.
#ifndef ZANT_SRC_PRINT_H_
#define ZANT_SRC_PRINT_H_

#include <cstddef>
#include <cstdio>

#include "zant/core.h"

namespace zant {
inline namespace v6 {
namespace internal {

// Writes the UTF-8 text [text, text + size) to f with one fwrite, so that concurrent
// writers to f interleave whole calls at worst (a text longer than os::max_transfer
// bytes, in one fwrite for each piece of that size). Throws system_error "cannot write
// to file" with errno (EIO when the C runtime set none) when not all of it was written.
void write_text(std::FILE* f, const char* text, size_t size);

// Writes formatted text to f in one piece: to a Windows console as UTF-16 (see
// write_console_text and write_console_units), to everything else as UTF-8 with one
// fwrite (write_text; wide text converted first). The narrow form is print's
// (src/print.cc), the wide one wide print's (src/wprint.cc). Throws as those do.
void write_formatted(std::FILE* f, const buffer<char>& text);
void write_formatted(std::FILE* f, const buffer<wchar_t>& text);

}  // namespace internal
}  // namespace v6
}  // namespace zant

#endif  // ZANT_SRC_PRINT_H_
