// expect: no error
// The same kind of program, well-formed: it must compile, which shows that the failures
// above come from what they do wrong and not from the way they are compiled.
#include "zant/format.h"
enum plain { red };
int main() {
  int x = 0;
  return static_cast<int>(
      zant::format("{}{}{}", static_cast<const void*>(&x), red, L'x' == 0).size());
}
