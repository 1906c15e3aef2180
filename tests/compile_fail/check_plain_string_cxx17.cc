// expect: no error
// standards: 17
// Under C++17 a plain string is taken unchecked, as before: this malformed one throws
// format_error when the program runs.
#include "zant/format.h"
int main() {
  try {
    return static_cast<int>(zant::format("{:d} {", "x").size());
  } catch (const zant::format_error&) {
    return 0;
  }
}
