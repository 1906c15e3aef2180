// Wide styled text formatted and printed: the wide forms of src/io/color.cc.
#include <cstdio>

#include "src/io/console.h"
#include "src/io/print.h"
#include "zant/color.h"

namespace zant {
inline namespace v6 {
namespace internal {

void vformat_styled_to(buffer<wchar_t>& out, const text_style& style,
                       wstring_view format_str, wformat_args args) {
  write_style_start(out, style);
  vformat_to(out, format_str, args);
  write_style_end(out, style);
}

void vprint_styled(std::FILE* f, const text_style& style, wstring_view format_str,
                   wformat_args args) {
  basic_memory_buffer<wchar_t, inline_buffer_size> text;
  vformat_styled_to(text, style, format_str, args);
  if (!style.empty()) static_cast<void>(enable_virtual_terminal_processing(f));
  write_formatted(f, text);
}

}  // namespace internal
}  // namespace v6
}  // namespace zant
