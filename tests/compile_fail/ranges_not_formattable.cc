// expect: cannot format a range whose elements have no formatter
// A range of elements without a formatter does not compile, and the message says why.
#include <vector>

#include "zant/ranges.h"

struct point {
  int x, y;
};

int main() {
  std::vector<point> points{{1, 2}};
  return static_cast<int>(zant::format("{}", points).size());
}
