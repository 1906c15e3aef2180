// expect: invalid type specifier
// The spec of a program's formatter written through range_formatter is checked as the
// program compiles: 's' needs a range of the call's characters, and a grid's rows are
// no characters.
#include <vector>

#include "checked.h"
#include "zant/ranges.h"

struct grid {
  std::vector<std::vector<int>> rows;
};

template <>
struct zant::formatter<grid> : zant::range_formatter<std::vector<int>> {
  template <typename Context>
  decltype(auto) format(const grid& g, Context& ctx) const {
    return range_formatter::format(g.rows, ctx);
  }
};

int main() {
  grid g{{{1, 2}, {3, 4}}};
  return static_cast<int>(zant::format(CHECKED("{:s}"), g).size());
}
