// expect: chrono conversion not applicable to this type
// standards: 20
// A calendar type's spec names only what the type holds: a month_day has no year.
#include "checked.h"
#include "zant/chrono.h"
int main() {
  using namespace std::chrono;
  return static_cast<int>(zant::format(CHECKED("{:%d %b %Y}"), February / 29d).size());
}
