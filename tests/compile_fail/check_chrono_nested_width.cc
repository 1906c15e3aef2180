// expect: width is not integer
// A chrono field's nested width is checked against its argument.
#include "checked.h"
#include "zant/chrono.h"
int main() {
  return static_cast<int>(
      zant::format(CHECKED("{:>{}%T}"), std::chrono::seconds(1), 2.5).size());
}
