// The compiled parts of the standard types' formatters for wchar_t output.
#include "src/std_types/std_types-inl.h"

namespace zant {
inline namespace v6 {
namespace internal {

void append_native_text(buffer<wchar_t>& out, const char* s, size_t size) {
  append_text_of(out, s, size);
}
void append_native_text(buffer<wchar_t>& out, const wchar_t* s, size_t size) {
  append_text_of(out, s, size);
}
void append_thread_id(buffer<wchar_t>& out, std::thread::id id) {
  append_thread_id_of(out, id);
}

}  // namespace internal
}  // namespace v6
}  // namespace zant
