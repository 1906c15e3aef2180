// expect: cannot format a pair or tuple with an element of a type that has no formatter
#include <utility>

#include "zant/ranges.h"

struct point {
  int x, y;
};

int main() {
  return static_cast<int>(zant::format("{}", std::make_pair(1, point{1, 2})).size());
}
