// The writers of the 128-bit integers of char output: the argument writer's entry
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
const char narrow_int128_writers = 0;

#if ZANT_HAS_INT128
template void output_writer<char>::put_integer(int128_t, const field_spec<char>*);
template void output_writer<char>::put_integer(uint128_t, const field_spec<char>*);

// Instantiates put_sole<K, char> for the 128-bit kinds.
extern const auto narrow_int128_sole_writers =
    sole_writers<char, sole_group::int128>(std::make_index_sequence<custom_kind + 1>());

void put_int128_arg(output_writer<char>& w, int128_t value,
                    const field_spec<char>* spec) {
  w.put_integer(value, spec);
}
void put_int128_arg(output_writer<char>& w, uint128_t value,
                    const field_spec<char>* spec) {
  w.put_integer(value, spec);
}
#endif

}  // namespace internal
}  // namespace v6
}  // namespace zant
