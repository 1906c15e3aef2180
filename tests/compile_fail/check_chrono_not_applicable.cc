// expect: chrono conversion not applicable to this type
// A chrono field's spec is checked by its formatter's parse.
#include "checked.h"
#include "zant/chrono.h"
int main() {
  return static_cast<int>(
      zant::format(CHECKED("{:%H:%M:%Y}"), std::chrono::seconds(1)).size());
}
