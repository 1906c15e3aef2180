// expect: non-const lvalue reference
// ctx.out() returns the call's output iterator by value: a formatter that binds a
// reference to it, as one could to the buffer that ctx.out() once returned, does not
// compile (`auto out = ctx.out();` does, and so does `buffer<char>& out = ctx.out();`).
#include "zant/format.h"

struct point {
  int x, y;
};

template <>
struct zant::formatter<point> {
  constexpr const char* parse(zant::format_parse_context& ctx) { return ctx.begin(); }
  void format(const point& p, zant::format_context& ctx) const {
    auto& out = ctx.out();
    zant::format_to(out, "({}, {})", p.x, p.y);
  }
};

int main() { return static_cast<int>(zant::format("{}", point{1, 2}).size()); }
