// expect: argument index out of range
// format_to_n checks its format string.
#include "checked.h"
int main() {
  char array[8];
  auto r = zant::format_to_n(array, 8, CHECKED("{0}{1}"), 1);
  return static_cast<int>(r.size);
}
