// Terminal styles of wchar_t text (src/io/color-inl.h): the wide forms of
// src/io/color_narrow.cc.
#include <cstdio>

#include "src/io/color-inl.h"

namespace zant {
inline namespace v6 {
namespace internal {

void append_style_start(buffer<wchar_t>& out, const text_style& style) {
  append_start_sequence(out, style);
}
void append_style_end(buffer<wchar_t>& out, const text_style& style) {
  append_end_sequence(out, style);
}

void vformat_styled_to(buffer<wchar_t>& out, const text_style& style,
                       wstring_view format_str, wformat_args args) {
  format_styled(out, style, format_str, args);
}

void vprint_styled(std::FILE* f, const text_style& style, wstring_view format_str,
                   wformat_args args) {
  print_styled(f, style, format_str, args);
}

}  // namespace internal
}  // namespace v6
}  // namespace zant
