// expect: unknown format specifier
// A formatter whose parse is constexpr parses a prepared field's spec as the program
// compiles, and its refusal does not compile.
#include "zant/prepared.h"

struct point {
  int x, y;
};

template <>
struct zant::formatter<point> {
  constexpr const char* parse(zant::format_parse_context& ctx) { return ctx.begin(); }
  auto format(const point& p, zant::format_context& ctx) const {
    return zant::format_to(ctx.out(), "({}, {})", p.x, p.y);
  }
};

int main() {
  return static_cast<int>(zant::format(ZANT_PREPARED("{:x}"), point{1, 2}).size());
}
