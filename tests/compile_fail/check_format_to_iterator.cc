// expect: invalid format string
// format_to an output iterator checks its format string.
#include <iterator>
#include <string>

#include "checked.h"
int main() {
  std::string s;
  zant::format_to(std::back_inserter(s), CHECKED("{} and {"), 1);
  return static_cast<int>(s.size());
}
