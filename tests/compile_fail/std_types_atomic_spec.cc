// expect: invalid type specifier
// An atomic's spec is its value's.
#include <atomic>

#include "checked.h"
#include "zant/std_types.h"

int main() {
  std::atomic<int> n{1};
  return static_cast<int>(zant::format(CHECKED("{:s}"), n).size());
}
