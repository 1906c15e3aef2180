// expect: invalid format specifier for this type
// An error code's spec is its padding alone.
#include <system_error>

#include "checked.h"
#include "zant/std_types.h"

int main() {
  std::error_code code;
  return static_cast<int>(zant::format(CHECKED("{:d}"), code).size());
}
