// expect: invalid type specifier
// An optional's spec is its value's: the check refuses what the value's formatter refuses.
#include <optional>

#include "checked.h"
#include "zant/std_types.h"

int main() {
  return static_cast<int>(zant::format(CHECKED("{:s}"), std::optional<int>(1)).size());
}
