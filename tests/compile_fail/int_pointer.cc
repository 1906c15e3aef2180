// expect: formatting of non-void pointers is disallowed
#include "zant/format.h"
int main() {
  int x = 0;
  return static_cast<int>(zant::format("{}", &x).size());
}
