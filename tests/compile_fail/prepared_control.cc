// expect: no error
// The control of the prepared programs: the same calls with strings that fit compile.
#include <cstdio>
#include <iterator>
#include <string>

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
  zant::memory_buffer buf;
  zant::format_to(buf, ZANT_PREPARED("{0}{0}"), 1);
  std::string s = zant::format(ZANT_PREPARED("{:x}{}"), 42, point{1, 2});
  std::wstring w = zant::format(ZANT_PREPARED(L"a}}b{}"), 1);
  zant::format_to(std::back_inserter(s), ZANT_PREPARED("{:{}}"), 1, 2);
  zant::print(stdout, ZANT_PREPARED("{}\n"), s.size() + w.size() + buf.size());
}
