// expect: no error
// The valid counterpart of the chrono_spec_* programs: the checks compile, with the
// parser on its own and through a formatter's parse.
#include "zant/chrono.h"

constexpr char spec[] = "%Y-%m-%d %H:%M:%S}";
static_assert(zant::internal::check_chrono_spec(spec, spec + sizeof spec - 1,
                                                zant::internal::chrono_subject::sys_time),
              "a spec checked at compile time");

constexpr bool parses_in_a_constant_expression() {
  zant::format_parse_context ctx(zant::string_view("*^12%T}", 7));
  zant::formatter<std::chrono::milliseconds> f;
  return *f.parse(ctx) == '}';
}
static_assert(parses_in_a_constant_expression(), "a formatter's parse at compile time");

int main() {}
