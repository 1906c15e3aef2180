// The run-time parts of prepared format strings for wchar_t text (src/engine/prepared-inl.h).
#include "src/engine/prepared-inl.h"
#include "zant/system.h"

namespace zant {
inline namespace v6 {
namespace internal {

// Instantiates put_spec_field<K, wchar_t> for every kind that has one.
extern const auto wide_spec_writers =
    spec_writers<wchar_t>(std::make_index_sequence<custom_kind + 1>());

void run_prepared_step(buffer_context<wchar_t>& ctx, wstring_view format_str,
                       const prepared_step<wchar_t>& step) {
  run_step(ctx, format_str, step);
}

void run_prepared(buffer<wchar_t>& out, wstring_view format_str,
                  const prepared_step<wchar_t>* steps, size_t count, wformat_args args) {
  run_steps(out, format_str, steps, count, args);
}

std::wstring format_prepared(wprepared_fill fill, const void* args) {
  basic_memory_buffer<wchar_t> buf;
  fill(buf, args);
  return std::wstring(buf.data(), buf.size());
}

// The text goes out as print writes a text of its own (a console as UTF-16, a stream
// as one write), by vprint of a string argument.
void print_prepared(std::FILE* f, wprepared_fill fill, const void* args) {
  basic_memory_buffer<wchar_t> buf;
  fill(buf, args);
  auto text =
      make_format_args<buffer_context<wchar_t>>(wstring_view(buf.data(), buf.size()));
  vprint(f, L"{}", wformat_args(text));
}

}  // namespace internal
}  // namespace v6
}  // namespace zant
