// expect in source: angle spec takes d or r
// A user formatter's own fault, thrown by its parse, shows in the diagnostic too.
#include "checked.h"

struct angle {
  double degrees;
};

template <>
struct zant::formatter<angle> {
  char unit = 'd';
  constexpr const char* parse(zant::format_parse_context& ctx) {
    auto it = ctx.begin();
    if (it != ctx.end() && *it != '}') {
      if (*it != 'd' && *it != 'r') throw zant::format_error("angle spec takes d or r");
      unit = *it++;
    }
    return it;
  }
  void format(const angle& a, zant::format_context& ctx) const {
    zant::format_to(ctx.out(), "{}",
                    unit == 'r' ? a.degrees / 57.29577951308232 : a.degrees);
  }
};

int main() {
  return static_cast<int>(zant::format(CHECKED("{} {:x}"), angle{1}, angle{2}).size());
}
