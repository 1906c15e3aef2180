// expect: invalid type specifier
// 'm' writes a pair or a tuple of two as a map's entry: a tuple of three has none, and
// the check says so as the program compiles.
#include <tuple>

#include "checked.h"
#include "zant/ranges.h"

int main() {
  return static_cast<int>(zant::format(CHECKED("{:m}"), std::make_tuple(1, 2, 3)).size());
}
