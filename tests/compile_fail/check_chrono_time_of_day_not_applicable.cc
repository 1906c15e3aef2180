// expect: chrono conversion not applicable to this type
// standards: 20
// A time of day (hh_mm_ss) has no days and no count: %j and %Q are a duration's.
#include "checked.h"
#include "zant/chrono.h"
int main() {
  using namespace std::chrono;
  return static_cast<int>(
      zant::format(CHECKED("{:%T %j}"), hh_mm_ss<seconds>(seconds(90))).size());
}
