// expect: invalid format specifier for this type
// A thread id's spec is its padding alone.
#include <thread>

#include "checked.h"
#include "zant/std_types.h"

int main() {
  return static_cast<int>(zant::format(CHECKED("{:x}"), std::thread::id()).size());
}
