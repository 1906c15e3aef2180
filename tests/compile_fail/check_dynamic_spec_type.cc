// expect: dynamic spec argument has an invalid type
// A formatter's parse that takes an argument for its spec checks the argument's type
// with check_dynamic_spec, at compile time too: here a string where an integer is due.
#include "checked.h"

struct bar {
  int length;
};

template <>
struct zant::formatter<bar> {
  int length_id = -1;
  constexpr const char* parse(zant::format_parse_context& ctx) {
    auto it = ctx.begin();
    if (it != ctx.end() && *it == '*') {
      length_id = ctx.next_arg_id();
      ctx.check_dynamic_spec_integral(static_cast<size_t>(length_id));
      ++it;
    }
    return it;
  }
  auto format(const bar& b, zant::format_context& ctx) const {
    return zant::format_to(ctx.out(), "{}", b.length);
  }
};

int main() {
  return static_cast<int>(zant::format(CHECKED("{:*}"), bar{1}, "five").size());
}
