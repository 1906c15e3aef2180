// expect: invalid type specifier
// A range marked string is formatted by the spec of a string, checked as the program
// compiles: 'd' is no presentation of a string.
#include <type_traits>
#include <vector>

#include "checked.h"
#include "zant/ranges.h"

struct word {
  std::vector<char> letters;
  auto begin() const { return letters.begin(); }
  auto end() const { return letters.end(); }
};

template <>
struct zant::range_format_kind<word, char>
    : std::integral_constant<zant::range_format, zant::range_format::string> {};

int main() {
  return static_cast<int>(zant::format(CHECKED("{:d}"), word{{'h', 'i'}}).size());
}
