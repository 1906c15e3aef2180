// Out-of-line template code of zant: driver, scanner, spec parser, writers, float presentation.
// Included by src/format.cc, which instantiates it for char and wchar_t.
#ifndef ZANT_FORMAT_INL_H_
#define ZANT_FORMAT_INL_H_

#include "zant/format.h"

namespace zant {
inline namespace v6 {

// ===== Driver, scanner, spec parser and validator ===========================================

namespace internal {}  // namespace internal

// ===== Writers and integer formatting =======================================================

namespace internal {}  // namespace internal

// ===== Float presentation ===================================================================

namespace internal {}  // namespace internal

}  // namespace v6
}  // namespace zant

#endif  // ZANT_FORMAT_INL_H_
