// The run-time parts of prepared format strings for char text (src/engine/prepared-inl.h).
#include "src/engine/prepared-inl.h"

namespace zant {
inline namespace v6 {
namespace internal {

void put_prepared_field(buffer<char>& out, arg_kind kind,
                        const arg_value<buffer_context<char>>& value,
                        const field_spec<char>& spec) {
  put_field_by_spec(out, kind, value, spec);
}

void run_prepared_step(buffer_context<char>& ctx, string_view format_str,
                       const prepared_step<char>& step) {
  run_step(ctx, format_str, step);
}

void run_prepared(buffer<char>& out, string_view format_str,
                  const prepared_step<char>* steps, size_t count, format_args args) {
  run_steps(out, format_str, steps, count, args);
}

}  // namespace internal
}  // namespace v6
}  // namespace zant
