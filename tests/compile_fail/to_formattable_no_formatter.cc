// expect: to_formattable returns a value of a type that has no formatter
// to_formattable must return a formattable value.
#include <string>

#include "checked.h"
#include "zant/std_types.h"

namespace app {
struct opaque {};
struct wrapper {};
inline opaque to_formattable(const wrapper&) { return {}; }
}  // namespace app

int main() { return static_cast<int>(zant::format("{}", app::wrapper()).size()); }
