// expect: argument index out of range
#include "checked.h"
#include "zant/chrono.h"
int main() {
  auto now = std::chrono::system_clock::now();
  return static_cast<int>(zant::format(CHECKED("{0:>{1}%F}"), now).size());
}
