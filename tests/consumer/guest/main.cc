// A program that uses greeting (and zant through it); exits non-zero on a wrong result.
#include <cstdio>
#include <string>

#include "greeting.h"

int main() {
  int failures = 0;
  auto check = [&](const std::string& got, const char* expected) {
    if (got == expected) return;
    std::fprintf(stderr, "got \"%s\", expected \"%s\"\n", got.c_str(), expected);
    ++failures;
  };
  check(greeting::hello("zant", 2), "hello, zant! hello, zant!");
  check(greeting::framed("[{:^18}]", "you"), "[   hello, you!    ]");
  check(zant::format("{:.3f}|{:>4}", 2.5, 7), "2.500|   7");
  if (failures != 0) return 1;
  std::puts("greet: ok");
  return 0;
}
