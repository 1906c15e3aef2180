// expect: invalid type specifier
// A function of the user's that takes a format_string passes it on checked: the fault
// is found where the wrapper is called.
#include <utility>

#include "checked.h"

template <typename... Args>
void log_line(zant::memory_buffer& log, zant::format_string<Args...> format_str,
              Args&&... args) {
  zant::format_to(log, format_str, args...);
  log.push_back('\n');
}

int main() {
  zant::memory_buffer log;
  log_line(log, CHECKED("{} files"), 3);
  log_line(log, CHECKED("{:d} files"), "no");
}
