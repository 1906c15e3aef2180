// expect: precision is not integer
// The nested precision of an inherited parse is checked against its argument's kind.
#include "checked.h"

struct point {
  double x, y;
};

template <>
struct zant::formatter<point> : zant::formatter<double> {
  void format(const point& p, zant::format_context& ctx) const {
    zant::formatter<double>::format(p.x, ctx);
    ctx.out().push_back(',');
    zant::formatter<double>::format(p.y, ctx);
  }
};

int main() {
  return static_cast<int>(zant::format(CHECKED("{:.{}f}"), point{1, 2}, 2.5).size());
}
