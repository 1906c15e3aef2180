// expect: unknown chrono conversion
#include <ctime>

#include "checked.h"
#include "zant/chrono.h"
int main() {
  std::tm t{};
  return static_cast<int>(zant::format(CHECKED(L"{:%F %k}"), t).size());
}
