// The writers of the 128-bit integers: output_writer's put_integer for them, on the
// integer body that the narrower integers take (put_integer_with_spec, put_decimal).
#ifndef ZANT_SRC_ENGINE_INT128_WRITER_INL_H_
#define ZANT_SRC_ENGINE_INT128_WRITER_INL_H_

#include "src/engine/int128_writer.h"
#include "src/engine/output_writer-inl.h"

#if ZANT_HAS_INT128
namespace zant {
inline namespace v6 {
namespace internal {

template <typename Char>
void output_writer<Char>::put_integer(int128_t value, const field_spec<Char>* spec) {
  bool negative = value < 0;
  uint128_t magnitude = static_cast<uint128_t>(value);
  if (negative) magnitude = 0 - magnitude;
  if (!spec)
    put_decimal(*out_, negative, magnitude);
  else
    put_integer_with_spec(negative, magnitude, *spec);
}

template <typename Char>
void output_writer<Char>::put_integer(uint128_t value, const field_spec<Char>* spec) {
  if (!spec)
    put_decimal(*out_, false, value);
  else
    put_integer_with_spec(false, value, *spec);
}

}  // namespace internal
}  // namespace v6
}  // namespace zant
#endif

#endif  // ZANT_SRC_ENGINE_INT128_WRITER_INL_H_
