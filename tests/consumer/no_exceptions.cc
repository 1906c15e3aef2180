// A program built without exceptions (-fno-exceptions) against a zant installed with
// ZANT_EXCEPTIONS=OFF: it formats, and takes a bad run-time string through the
// error-returning form. Exits non-zero on any wrong result.
#include <zant/args.h>
#include <zant/format.h>

#include <cstdio>
#include <string>

static_assert(!ZANT_HAS_EXCEPTIONS, "built without exceptions");

int main() {
  int failures = 0;
  auto check = [&](const std::string& got, const char* expected) {
    if (got == expected) return;
    std::fprintf(stderr, "no_exceptions.cc: got \"%s\", expected \"%s\"\n", got.c_str(),
                 expected);
    ++failures;
  };
  check(zant::format("{:>6}|{:.2f}|{}", 42, 3.14159, "text"), "    42|3.14|text");
  zant::dynamic_args args;
  args.push_back(std::string("run time"));
  zant::format_result<std::string> good = zant::try_vformat("[{}]", args);
  check(good ? good.value() : good.error(), "[run time]");
  zant::format_result<std::string> bad = zant::try_vformat("[{:d}]", args);
  check(bad ? bad.value() : bad.error(), "invalid type specifier");
  zant::memory_buffer buf;
  zant::format_to(buf, "kept");
  if (zant::try_vformat_to(buf, "{", args)) ++failures;
  check(zant::to_string(buf), "kept");
  if (failures == 0) std::puts("no-exceptions consumer: ok");
  return failures == 0 ? 0 : 1;
}
