// The integer path of to_string and to_wstring: the digits written straight into the
// string that is returned, for char in src/engine/integer_string_narrow.cc and for
// wchar_t in src/engine/integer_string_wide.cc, units of their own, so that a program
// that never asks for such a string links none of it.
#ifndef ZANT_SRC_ENGINE_INTEGER_STRING_INL_H_
#define ZANT_SRC_ENGINE_INTEGER_STRING_INL_H_

#include <cstddef>
#include <string>

#include "src/engine/digits.h"

namespace zant {
inline namespace v6 {
namespace internal {

// The string of exactly the text's length, its digits written in place: one
// construction, no copy (texts of up to 15 code units, every 32-bit value among them,
// fit the string's own storage).
template <typename Char, typename UInt>
std::basic_string<Char> make_decimal_string(UInt magnitude, bool negative) {
  int digits = decimal_digit_count(magnitude);
  size_t sign = negative ? 1 : 0;
  std::basic_string<Char> s(static_cast<size_t>(digits) + sign, Char('-'));
  write_decimal_digits(&s[sign], magnitude, digits);
  return s;
}

}  // namespace internal
}  // namespace v6
}  // namespace zant

#endif  // ZANT_SRC_ENGINE_INTEGER_STRING_INL_H_
