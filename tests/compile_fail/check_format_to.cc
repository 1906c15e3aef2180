// expect: invalid type specifier
// format_to a memory buffer checks its format string.
#include "checked.h"
int main() {
  zant::memory_buffer buf;
  zant::format_to(buf, CHECKED("{}:{:q}"), 1, 2);
  return static_cast<int>(buf.size());
}
