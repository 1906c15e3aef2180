// expect: argument index out of range
// A prepared format string's fields must select arguments of the call.
#include "zant/prepared.h"
int main() {
  zant::memory_buffer buf;
  zant::format_to(buf, ZANT_PREPARED("{0}{1}"), 1);
  return static_cast<int>(buf.size());
}
