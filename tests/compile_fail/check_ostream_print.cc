// expect: argument index out of range
// print to a std::ostream checks its format string.
#include <sstream>

#include "checked.h"
#include "zant/ostream.h"
int main() {
  std::ostringstream out;
  zant::print(out, CHECKED("{} of {}\n"), 3);
}
