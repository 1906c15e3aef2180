// expect: cannot format an argument of this type
#include "zant/format.h"
struct point {
  int x, y;
};
int main() { return static_cast<int>(zant::format("{}", point{1, 2}).size()); }
