// expect: a string of another code-unit type cannot be formatted here
#include <string>

#include "zant/format.h"
int main() {
  std::string s = "narrow";
  return static_cast<int>(zant::format(L"{}", s).size());
}
