// expect: format specifier requires numeric argument
// Zero padding of a string.
#include <string>

#include "checked.h"
int main() {
  std::string s = "text";
  return static_cast<int>(zant::format(CHECKED("{:06}"), s).size());
}
