// expect: std::byte is not formattable
// std::byte is no number and no character: it is not formattable, as in the standard.
#include <cstddef>

#include "checked.h"
#include "zant/std_types.h"

int main() { return static_cast<int>(zant::format("{}", std::byte{1}).size()); }
