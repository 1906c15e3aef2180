// The writers' entry points for the 128-bit integers, which the argument writer
// calls: one per code-unit type and integer type, defined in
// src/engine/int128_writer_narrow.cc and src/engine/int128_writer_wide.cc.
#ifndef ZANT_SRC_ENGINE_INT128_WRITER_H_
#define ZANT_SRC_ENGINE_INT128_WRITER_H_

#include "src/engine/output_writer.h"

// Weak where they are linked by use, as the float writers' entry points are (see
// src/engine/float_writer.h); the units that define them (ZANT_INT128_WRITERS_UNIT)
// see them as they are.
#if ZANT_INT128_LINKED_BY_USE && !defined(ZANT_INT128_WRITERS_UNIT)
#define ZANT_INT128_ENTRY __attribute__((weak))
#else
#define ZANT_INT128_ENTRY
#endif

#if ZANT_HAS_INT128
namespace zant {
inline namespace v6 {
namespace internal {

// Writes value by spec (null: "{}") with every integer presentation, as put_integer
// writes the narrower integers. Where ZANT_INT128_LINKED_BY_USE is set, a program
// links them only when its code makes a 128-bit argument (see kind_slot).
ZANT_INT128_ENTRY void put_int128_arg(output_writer<char>& w, int128_t value,
                                      const field_spec<char>* spec);
ZANT_INT128_ENTRY void put_int128_arg(output_writer<char>& w, uint128_t value,
                                      const field_spec<char>* spec);
ZANT_INT128_ENTRY void put_int128_arg(output_writer<wchar_t>& w, int128_t value,
                                      const field_spec<wchar_t>* spec);
ZANT_INT128_ENTRY void put_int128_arg(output_writer<wchar_t>& w, uint128_t value,
                                      const field_spec<wchar_t>* spec);

}  // namespace internal
}  // namespace v6
}  // namespace zant
#endif

#endif  // ZANT_SRC_ENGINE_INT128_WRITER_H_
