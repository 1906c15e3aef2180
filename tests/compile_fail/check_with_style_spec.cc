// expect: invalid type specifier
// A styled value's spec is the value's own, checked by the value's formatter.
#include "checked.h"
#include "zant/color.h"
int main() {
  auto red = zant::foreground(zant::ansi_color::red);
  return static_cast<int>(
      zant::format(CHECKED("[{:>5s}]"), zant::with_style(42, red)).size());
}
