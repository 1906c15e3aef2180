// expect: invalid chrono modifier
// A chrono spec checked in a constant expression: %Ed is no conversion of the standard.
#include "zant/chrono.h"

constexpr wchar_t spec[] = L"%Ed}";
static_assert(zant::internal::check_chrono_spec(spec, spec + 4,
                                                zant::internal::chrono_subject::tm),
              "a spec checked at compile time");

int main() {}
