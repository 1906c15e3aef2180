// expect: invalid type specifier
// A range's element spec is checked by the element's own formatter as the program
// compiles: 'x' is no presentation of a string.
#include <string>
#include <vector>

#include "checked.h"
#include "zant/ranges.h"

int main() {
  std::vector<std::string> names{"a"};
  return static_cast<int>(zant::format(CHECKED("{::x}"), names).size());
}
