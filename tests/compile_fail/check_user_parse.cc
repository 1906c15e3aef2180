// expect: unknown format specifier
// A user formatter whose parse can run at compile time has its spec checked: here it
// stops before the field's '}'.
#include "checked.h"

struct angle {
  double degrees;
};

template <>
struct zant::formatter<angle> {
  bool radians = false;
  constexpr const char* parse(zant::format_parse_context& ctx) {
    auto it = ctx.begin();
    if (it != ctx.end() && *it == 'r') radians = true, ++it;
    return it;
  }
  void format(const angle& a, zant::format_context& ctx) const {
    zant::format_to(ctx.out(), "{}", radians ? a.degrees / 57.29577951308232 : a.degrees);
  }
};

int main() { return static_cast<int>(zant::format(CHECKED("{:rad}"), angle{90}).size()); }
