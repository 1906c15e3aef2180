// expect: must be trivially destructible
#include <string>

#include "zant/format.h"
// A formatter that says its parse may run under the try forms' fault trap, which
// jumps out of it without running destructors, but has a member with a destructor.
struct tag {};
template <>
struct zant::formatter<tag> {
  using trap_safe_parse = formatter;
  std::string kept;
  const char* parse(zant::format_parse_context& ctx) { return ctx.begin(); }
  auto format(tag, zant::format_context& ctx) const -> decltype(ctx.out()) {
    return ctx.out();
  }
};
int main() { return static_cast<int>(zant::format("{}", tag{}).size()); }
