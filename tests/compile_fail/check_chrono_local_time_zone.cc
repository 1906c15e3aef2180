// expect: chrono conversion not applicable to this type
// standards: 20
// A local time has no time zone, so no %z or %Z.
#include "checked.h"
#include "zant/chrono.h"
int main() {
  using namespace std::chrono;
  return static_cast<int>(
      zant::format(CHECKED("{:%F %T %Z}"), local_seconds(seconds(0))).size());
}
