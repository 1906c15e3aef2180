// expect: invalid format specifier for this type
// A path's spec is its padding, '?' and 'g'; a precision is none of them.
#include <filesystem>

#include "checked.h"
#include "zant/std_types.h"

int main() {
  std::filesystem::path p("a");
  return static_cast<int>(zant::format(CHECKED("{:.3}"), p).size());
}
