// expect: check_dynamic_spec takes bool
// check_dynamic_spec names the types an argument may have as they are stored: a
// std::string argument is a string view, so std::string is no such type.
#include "zant/format.h"

struct label {};

template <>
struct zant::formatter<label> {
  constexpr const char* parse(zant::format_parse_context& ctx) {
    ctx.check_dynamic_spec<std::string>(0);
    return ctx.begin();
  }
  auto format(const label&, zant::format_context& ctx) const { return ctx.out(); }
};

int main() { return static_cast<int>(zant::format("{}", label{}).size()); }
