// The integer path of to_string (src/engine/integer_string-inl.h).
#include "src/engine/integer_string-inl.h"

namespace zant {
inline namespace v6 {
namespace internal {

std::string decimal_string(unsigned magnitude, bool negative) {
  return make_decimal_string<char>(static_cast<uint32_t>(magnitude), negative);
}
std::string decimal_string(unsigned long long magnitude, bool negative) {
  return make_decimal_string<char>(static_cast<uint64_t>(magnitude), negative);
}

}  // namespace internal
}  // namespace v6
}  // namespace zant
