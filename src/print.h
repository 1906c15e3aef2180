// Printing's private helpers, shared by the narrow and the wide print units.
#ifndef ZANT_SRC_PRINT_H_
#define ZANT_SRC_PRINT_H_

#include <cstddef>
#include <cstdio>

namespace zant {
inline namespace v6 {
namespace internal {

// Writes the UTF-8 text [text, text + size) to f with one fwrite, so that concurrent
// writers to f interleave whole calls at worst. Throws system_error "cannot write to
// file" with errno (EIO when the C runtime set none) when not all of it was written.
void write_text(std::FILE* f, const char* text, size_t size);

}  // namespace internal
}  // namespace v6
}  // namespace zant

#endif  // ZANT_SRC_PRINT_H_
