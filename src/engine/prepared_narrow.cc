// The run-time parts of prepared format strings for char text (src/engine/prepared-inl.h).
#include "src/engine/prepared-inl.h"
#include "zant/system.h"

namespace zant {
inline namespace v6 {
namespace internal {

// Instantiates put_spec_field<K, char> for every kind that has one.
extern const auto narrow_spec_writers =
    spec_writers<char>(std::make_index_sequence<custom_kind + 1>());

void run_prepared_step(buffer_context<char>& ctx, string_view format_str,
                       const prepared_step<char>& step) {
  run_step(ctx, format_str, step);
}

void run_prepared(buffer<char>& out, string_view format_str,
                  const prepared_step<char>* steps, size_t count, format_args args) {
  run_steps(out, format_str, steps, count, args);
}

std::string format_prepared(prepared_fill fill, const void* args) {
  basic_memory_buffer<char> buf;
  fill(buf, args);
  return std::string(buf.data(), buf.size());
}

// The text goes out as print writes a text of its own (a console as UTF-16, a stream
// as one write), by vprint of a string argument.
void print_prepared(std::FILE* f, prepared_fill fill, const void* args) {
  basic_memory_buffer<char> buf;
  fill(buf, args);
  auto text = make_format_args<buffer_context<char>>(string_view(buf.data(), buf.size()));
  vprint(f, "{}", format_args(text));
}

}  // namespace internal
}  // namespace v6
}  // namespace zant
