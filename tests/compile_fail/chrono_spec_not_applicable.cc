// expect: chrono conversion not applicable to this type
// A chrono spec checked in a constant expression: %Y of a duration fails to compile,
// and the diagnostic quotes the message of the fault.
#include "zant/chrono.h"

constexpr char spec[] = "%H:%M:%Y}";
static_assert(zant::internal::check_chrono_spec(spec, spec + sizeof spec - 1,
                                                zant::internal::chrono_subject::duration),
              "a spec checked at compile time");

int main() {}
