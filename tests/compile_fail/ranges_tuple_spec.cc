// expect: unknown format specifier
// A tuple's spec has no element spec: its parse stops at the second ':', which the
// check reports as the formatting call does.
#include <tuple>

#include "checked.h"
#include "zant/ranges.h"

int main() {
  return static_cast<int>(zant::format(CHECKED("{::}"), std::make_tuple(1, 'c')).size());
}
