// expect: invalid type specifier
// The spec of a type with to_formattable is checked against what it returns (text here).
#include <string>

#include "checked.h"
#include "zant/std_types.h"

namespace app {
enum class colour { red };
inline const char* to_formattable(colour) { return "red"; }
}  // namespace app

int main() {
  return static_cast<int>(zant::format(CHECKED("{:d}"), app::colour::red).size());
}
