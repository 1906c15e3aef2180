// expect: cannot prepare a nested field of a run-time spec
// A spec that only a run-time parse can read may not hold a nested field: which
// arguments it takes, and so the numbering of the fields after it, is known only then.
#include "zant/prepared.h"

struct point {
  int x, y;
};

template <>
struct zant::formatter<point> {
  const char* parse(zant::format_parse_context& ctx) {
    const char* p = ctx.begin();
    while (*p != '}') ++p;
    return p;
  }
  auto format(const point& p, zant::format_context& ctx) const {
    return zant::format_to(ctx.out(), "({}, {})", p.x, p.y);
  }
};

int main() {
  return static_cast<int>(
      zant::format(ZANT_PREPARED("{:{}}{}"), point{1, 2}, 3, 4).size());
}
