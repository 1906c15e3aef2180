// expect: cannot join elements that have no formatter
// The join of elements without a formatter: its static_assert is the only error.
#include <vector>

#include "zant/ranges.h"

struct point {
  int x, y;
};

int main() {
  std::vector<point> points{{1, 2}};
  return static_cast<int>(zant::format("{}", zant::join(points, ", ")).size());
}
