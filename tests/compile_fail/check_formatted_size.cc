// expect: invalid type specifier
// formatted_size checks its format string, with a locale too.
#include <locale>

#include "checked.h"
int main() {
  return static_cast<int>(
      zant::formatted_size(std::locale::classic(), CHECKED("{:n} {:z}"), 1, 2));
}
