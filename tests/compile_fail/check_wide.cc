// expect: invalid type specifier
// A wide format string.
#include "checked.h"
int main() {
  return static_cast<int>(zant::format(CHECKED(L"{:>{}d}"), L"text", 5).size());
}
