// Printing formatted text to C streams, for char in src/io/print_narrow.cc and for
// wchar_t in src/io/print_wide.cc: the text is formatted into a buffer of the call's
// own and written in one piece by write_formatted (src/io/print.h).
#ifndef ZANT_SRC_IO_PRINT_INL_H_
#define ZANT_SRC_IO_PRINT_INL_H_

#include <cstdio>

#include "src/io/print.h"
#include "zant/format.h"

namespace zant {
inline namespace v6 {
namespace internal {

// What vprint does, and with line_break vprintln: formats format_str with args into a
// buffer of its own (no argument can lie in its storage, so the test that vformat_to
// makes for that is skipped), adds '\n' when line_break is set, and writes it to f.
// Throws format_error before anything reaches f, or what write_formatted throws.
template <typename Char>
void print_formatted(std::FILE* f, basic_string_view<Char> format_str,
                     basic_format_args<buffer_context<Char>> args, bool line_break) {
  basic_memory_buffer<Char, inline_buffer_size> text;
  vformat_to_unaliased(text, format_str, args);
  if (line_break) text.push_back(Char('\n'));
  write_formatted(f, text);
}

}  // namespace internal
}  // namespace v6
}  // namespace zant

#endif  // ZANT_SRC_IO_PRINT_INL_H_
