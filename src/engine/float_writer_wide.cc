// The float writers of wchar_t output: the argument writer's entry points for float,
// double and long double values, the shortcuts, and the "{}" writers of the float
// kinds. A unit of its own, so that a program that formats no floating-point value
// links none of it (see ZANT_FLOATS_LINKED_BY_USE).
#define ZANT_FLOAT_WRITERS_UNIT 1
#include "src/engine/arg_writer.h"
#include "src/engine/float_writer-inl.h"

namespace zant {
inline namespace v6 {
namespace internal {

// What a float argument's slot refers to, so that its program links this unit
// (defined in every build: a program's objects and the library's may differ in
// ZANT_FLOATS_LINKED_BY_USE, as the tests of internals of a shared build do).
const char wide_float_writers = 0;

// Instantiates put_sole<K, wchar_t> for the floating-point kinds.
extern const auto wide_float_sole_writers =
    sole_writers<wchar_t, sole_group::floats>(std::make_index_sequence<custom_kind + 1>());

void put_float_arg(output_writer<wchar_t>& w, float value, field_spec<wchar_t>* spec) {
  put_float_value(w, value, spec);
}
void put_float_arg(output_writer<wchar_t>& w, double value, field_spec<wchar_t>* spec) {
  put_float_value(w, value, spec);
}
void put_float_arg(output_writer<wchar_t>& w, long double value,
                   field_spec<wchar_t>* spec) {
  put_float_value(w, value, spec);
}

}  // namespace internal
}  // namespace v6
}  // namespace zant
