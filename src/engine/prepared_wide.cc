// The run-time parts of prepared format strings for wchar_t text (src/engine/prepared-inl.h).
#include "src/engine/prepared-inl.h"

namespace zant {
inline namespace v6 {
namespace internal {

void put_prepared_field(buffer<wchar_t>& out, arg_kind kind,
                        const arg_value<buffer_context<wchar_t>>& value,
                        const field_spec<wchar_t>& spec) {
  put_field_by_spec(out, kind, value, spec);
}

void run_prepared_step(buffer_context<wchar_t>& ctx, wstring_view format_str,
                       const prepared_step<wchar_t>& step) {
  run_step(ctx, format_str, step);
}

void run_prepared(buffer<wchar_t>& out, wstring_view format_str,
                  const prepared_step<wchar_t>* steps, size_t count, wformat_args args) {
  run_steps(out, format_str, steps, count, args);
}

}  // namespace internal
}  // namespace v6
}  // namespace zant
