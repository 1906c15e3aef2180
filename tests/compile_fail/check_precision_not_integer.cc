// expect: precision is not integer
// A manual nested index whose argument is a string.
#include "checked.h"
int main() {
  return static_cast<int>(zant::format(CHECKED("{0:.{1}}"), "ab", "3").size());
}
