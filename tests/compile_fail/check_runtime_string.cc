// expect: no matching function for call to
// standards: 20
// In C++20 a format string known only at run time does not compile as one: it goes
// through runtime_format (see check_control.cc) or the v functions.
#include <string>

#include "zant/format.h"
int main(int argc, char**) {
  std::string fmt = argc > 1 ? "{}" : "{:x}";
  return static_cast<int>(zant::format(fmt, 255).size());
}
