// expect: invalid type specifier
// A formatter that derives from a built-in one takes its spec, and its checks.
#include "checked.h"

struct point {
  double x, y;
};

template <>
struct zant::formatter<point> : zant::formatter<double> {
  template <typename Ctx>
  decltype(auto) format(const point& p, Ctx& ctx) {
    zant::format_to(ctx.out(), "(");
    zant::formatter<double>::format(p.x, ctx);
    zant::format_to(ctx.out(), ", ");
    zant::formatter<double>::format(p.y, ctx);
    return zant::format_to(ctx.out(), ")");
  }
};

int main() {
  return static_cast<int>(zant::format(CHECKED("{:.2x}"), point{1, 2}).size());
}
