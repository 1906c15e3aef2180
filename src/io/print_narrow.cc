// Printing narrow text (src/io/print-inl.h): to a Windows console as UTF-16, to a
// stream in a Unicode mode as UTF-16 units, to everything else as the bytes.
// (src/io/print_wide.cc prints wide text: a program that prints only narrow text links
// none of the wide formatting.)
#include <cstdio>

#include "src/io/console.h"
#include "src/io/print-inl.h"
#include "src/io/print.h"
#include "src/os/os.h"
#include "zant/format.h"

namespace zant {
inline namespace v6 {
namespace internal {

// A console gets UTF-16, so that the text shows right whatever its code page; all else
// gets what its translation mode takes. (A platform without consoles links no console
// code for print.)
void write_formatted(std::FILE* f, const buffer<char>& text) {
  if constexpr (os::has_consoles) {
    console_target console = find_console(f);
    if (console.found &&
        write_console_text(f, console, string_view(text.data(), text.size())))
      return;
  }
  write_stream_text(f, text.data(), text.size());
}

}  // namespace internal

void vprint(std::FILE* f, string_view format_str, format_args args) {
  internal::print_formatted(f, format_str, args, false);
}
void vprint(string_view format_str, format_args args) {
  internal::print_formatted(stdout, format_str, args, false);
}

// The bytes as they are, to a console too: no console code is reached from here.
void vprint_nonunicode(std::FILE* f, string_view format_str, format_args args) {
  basic_memory_buffer<char, inline_buffer_size> text;
  internal::vformat_to_unaliased(text, format_str, args);
  internal::write_text(f, text.data(), text.size());
}

namespace internal {

void vprintln(std::FILE* f, string_view format_str, format_args args) {
  print_formatted(f, format_str, args, true);
}

}  // namespace internal
}  // namespace v6
}  // namespace zant
