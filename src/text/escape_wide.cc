// Escaped strings and characters for wchar_t (UTF-16 or UTF-32).
#include "src/text/escape-inl.h"

namespace zant {
inline namespace v6 {
namespace internal {

template size_t escaped_prefix_size(basic_string_view<wchar_t>, size_t);
template void append_escaped_string(buffer<wchar_t>&, basic_string_view<wchar_t>);
template void append_escaped_char(buffer<wchar_t>&, wchar_t);

}  // namespace internal
}  // namespace v6
}  // namespace zant
