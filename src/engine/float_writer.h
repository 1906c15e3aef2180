// The float writers' entry points, which the argument writer calls: one per
// code-unit type and floating-point type, defined in src/engine/float_writer_narrow.cc
// and src/engine/float_writer_wide.cc.
#ifndef ZANT_SRC_ENGINE_FLOAT_WRITER_H_
#define ZANT_SRC_ENGINE_FLOAT_WRITER_H_

#include "src/engine/output_writer.h"

// The float writers' entry points are weak where they are linked by use (see
// put_float_arg), so that the argument writer's calls do not link them; the units
// that define them (ZANT_FLOAT_WRITERS_UNIT) see them as they are.
#if ZANT_FLOATS_LINKED_BY_USE && !defined(ZANT_FLOAT_WRITERS_UNIT)
#define ZANT_FLOAT_ENTRY __attribute__((weak))
#else
#define ZANT_FLOAT_ENTRY
#endif

namespace zant {
inline namespace v6 {
namespace internal {

// The float writers behind the argument writer: value by spec, which they may adjust
// (alignment, fill: the field is its last reader), or without a spec (null) the
// shortest form that reads back to it. Defined, with the "{}" writers of the float
// kinds, in src/engine/float_writer_narrow.cc and src/engine/float_writer_wide.cc,
// apart from the rest of the library: where ZANT_FLOATS_LINKED_BY_USE is set, a
// program links them only when its code makes a floating-point argument (see
// kind_slot), and the argument writer refers to them weakly.
ZANT_FLOAT_ENTRY void put_float_arg(output_writer<char>& w, float value,
                                    field_spec<char>* spec);
ZANT_FLOAT_ENTRY void put_float_arg(output_writer<char>& w, double value,
                                    field_spec<char>* spec);
ZANT_FLOAT_ENTRY void put_float_arg(output_writer<char>& w, long double value,
                                    field_spec<char>* spec);
ZANT_FLOAT_ENTRY void put_float_arg(output_writer<wchar_t>& w, float value,
                                    field_spec<wchar_t>* spec);
ZANT_FLOAT_ENTRY void put_float_arg(output_writer<wchar_t>& w, double value,
                                    field_spec<wchar_t>* spec);
ZANT_FLOAT_ENTRY void put_float_arg(output_writer<wchar_t>& w, long double value,
                                    field_spec<wchar_t>* spec);

}  // namespace internal
}  // namespace v6
}  // namespace zant

#endif  // ZANT_SRC_ENGINE_FLOAT_WRITER_H_
