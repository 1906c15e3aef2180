// Terminal styles of char text (src/io/color-inl.h): the escape sequences of a
// text_style, and styled text formatted and printed. (src/io/color_wide.cc holds the
// wide forms, so that a program that styles narrow text links none of the wide
// formatting.)
#include <cstdio>

#include "src/io/color-inl.h"

namespace zant {
inline namespace v6 {
namespace internal {

void append_style_start(buffer<char>& out, const text_style& style) {
  append_start_sequence(out, style);
}
void append_style_end(buffer<char>& out, const text_style& style) {
  append_end_sequence(out, style);
}

void vformat_styled_to(buffer<char>& out, const text_style& style, string_view format_str,
                       format_args args) {
  format_styled(out, style, format_str, args);
}

void vprint_styled(std::FILE* f, const text_style& style, string_view format_str,
                   format_args args) {
  print_styled(f, style, format_str, args);
}

}  // namespace internal
}  // namespace v6
}  // namespace zant
