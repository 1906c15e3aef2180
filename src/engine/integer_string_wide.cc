// The integer path of to_wstring (src/engine/integer_string-inl.h).
#include "src/engine/integer_string-inl.h"

namespace zant {
inline namespace v6 {
namespace internal {

std::wstring decimal_wstring(unsigned magnitude, bool negative) {
  return make_decimal_string<wchar_t>(static_cast<uint32_t>(magnitude), negative);
}
std::wstring decimal_wstring(unsigned long long magnitude, bool negative) {
  return make_decimal_string<wchar_t>(static_cast<uint64_t>(magnitude), negative);
}

}  // namespace internal
}  // namespace v6
}  // namespace zant
