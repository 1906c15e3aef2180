// expect: invalid format specifier for this type
// A variant takes no spec.
#include <variant>

#include "checked.h"
#include "zant/std_types.h"

int main() {
  std::variant<int, double> v = 1;
  return static_cast<int>(zant::format(CHECKED("{:>4}"), v).size());
}
