// The integer path of to_string and to_wstring: the digits written straight into the
// string that is returned. A unit of its own, so that a program that never asks for
// one links none of it.
#include <string>

#include "src/engine/digits.h"

namespace zant {
inline namespace v6 {
namespace internal {
namespace {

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

}  // namespace

std::string decimal_string(unsigned magnitude, bool negative) {
  return make_decimal_string<char>(static_cast<uint32_t>(magnitude), negative);
}
std::string decimal_string(unsigned long long magnitude, bool negative) {
  return make_decimal_string<char>(static_cast<uint64_t>(magnitude), negative);
}
std::wstring decimal_wstring(unsigned magnitude, bool negative) {
  return make_decimal_string<wchar_t>(static_cast<uint32_t>(magnitude), negative);
}
std::wstring decimal_wstring(unsigned long long magnitude, bool negative) {
  return make_decimal_string<wchar_t>(static_cast<uint64_t>(magnitude), negative);
}

}  // namespace internal
}  // namespace v6
}  // namespace zant
