// expect: cannot format an argument of this type
// A reference (std::cref) to a type without a formatter, plain or named, is refused as
// its value would be.
#include <functional>

#include "zant/args.h"
struct point {
  int x, y;
};
int main() {
  point p{1, 2};
  zant::dynamic_args list;
  list.push_back(std::cref(p));
  list.push_back(zant::arg("p", std::cref(p)));
  return static_cast<int>(list.size());
}
