// The writers of the 128-bit integers of wchar_t output: the argument writer's entry
// points and the "{}" writers of their kinds. A unit of its own, so that a program
// that formats no 128-bit integer links none of it (see ZANT_INT128_LINKED_BY_USE).
#define ZANT_INT128_WRITERS_UNIT 1
#include "src/engine/arg_writer.h"
#include "src/engine/int128_writer-inl.h"

namespace zant {
inline namespace v6 {
namespace internal {

// What a 128-bit argument's slot refers to, so that its program links this unit
// (defined in every build, as the float writers' marker is).
const char wide_int128_writers = 0;

#if ZANT_HAS_INT128
template void output_writer<wchar_t>::put_integer(int128_t, const field_spec<wchar_t>*);
template void output_writer<wchar_t>::put_integer(uint128_t, const field_spec<wchar_t>*);

// Instantiates put_sole<K, wchar_t> for the 128-bit kinds.
extern const auto wide_int128_sole_writers = sole_writers<wchar_t, sole_group::int128>(
    std::make_index_sequence<custom_kind + 1>());

void put_int128_arg(output_writer<wchar_t>& w, int128_t value,
                    const field_spec<wchar_t>* spec) {
  w.put_integer(value, spec);
}
void put_int128_arg(output_writer<wchar_t>& w, uint128_t value,
                    const field_spec<wchar_t>* spec) {
  w.put_integer(value, spec);
}
#endif

}  // namespace internal
}  // namespace v6
}  // namespace zant
