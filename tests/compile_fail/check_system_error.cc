// expect: invalid format string
// The OS errors' constructors check their format strings.
#include "checked.h"
int main() {
  try {
    throw zant::system_error(2, CHECKED("cannot open file {"), "x");
  } catch (const zant::system_error&) {
  }
}
