// expect: argument index out of range
#include "checked.h"
int main() {
  try {
    throw zant::windows_error(5, CHECKED("cannot open {} for {}"), "x");
  } catch (const zant::windows_error&) {
  }
}
