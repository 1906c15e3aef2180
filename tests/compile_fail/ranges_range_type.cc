// expect: invalid type specifier
// A range's own spec is checked as the program compiles: 's' needs a range of the
// call's characters.
#include <vector>

#include "checked.h"
#include "zant/ranges.h"

int main() {
  std::vector<int> numbers{1};
  return static_cast<int>(zant::format(CHECKED("{:s}"), numbers).size());
}
