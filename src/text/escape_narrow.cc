// Escaped strings and characters for char (UTF-8).
#include "src/text/escape-inl.h"

namespace zant {
inline namespace v6 {
namespace internal {

template size_t escaped_prefix_size(basic_string_view<char>, size_t);
template void append_escaped_string(buffer<char>&, basic_string_view<char>);
template void append_escaped_char(buffer<char>&, char);

}  // namespace internal
}  // namespace v6
}  // namespace zant
