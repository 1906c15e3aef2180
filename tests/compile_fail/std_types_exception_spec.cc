// expect: invalid format specifier for this type
// An exception's spec is its padding alone.
#include <stdexcept>

#include "checked.h"
#include "zant/std_types.h"

int main() {
  std::runtime_error e("x");
  return static_cast<int>(zant::format(CHECKED("{:?}"), e).size());
}
