// A C++17 program built against an installed zant: its format strings written
// ZANT_CHECKED are checked as it compiles (a fault would stop the build), plain ones as
// they are used, and it exits non-zero on any wrong result.
#include <zant/format.h>

#include <cstdio>
#include <string>

namespace {

int failures = 0;

void check(const std::string& got, const char* expected, int line) {
  if (got == expected) return;
  std::fprintf(stderr, "checked_cxx17.cc:%d: got \"%s\", expected \"%s\"\n", line,
               got.c_str(), expected);
  ++failures;
}

struct point {
  double x, y;
};

// A function of the program's own that passes its format string on: checked when its
// caller writes ZANT_CHECKED.
template <typename... Args>
std::string bracketed(zant::format_string<Args...> format_str, const Args&... args) {
  zant::memory_buffer buf;
  buf.push_back('[');
  zant::format_to(buf, format_str, args...);
  buf.push_back(']');
  return zant::to_string(buf);
}

}  // namespace

// Takes the spec of a double, and with it the checks of its constexpr parse.
template <>
struct zant::formatter<point> : zant::formatter<double> {
  template <typename Ctx>
  decltype(auto) format(const point& p, Ctx& ctx) const {
    zant::format_to(ctx.out(), "(");
    zant::formatter<double>::format(p.x, ctx);
    zant::format_to(ctx.out(), ", ");
    zant::formatter<double>::format(p.y, ctx);
    return zant::format_to(ctx.out(), ")");
  }
};

int main() {
  check(zant::format(ZANT_CHECKED("{:>6}|{:#x}|{n}"), "ok", 255, zant::arg("n", 7)),
        "    ok|0xff|7", __LINE__);
  check(zant::format(ZANT_CHECKED("{:.2f}|{:>{}.1f}"), point{1, 2.5}, point{0, -1}, 5),
        "(1.00, 2.50)|(  0.0,  -1.0)", __LINE__);
  check(bracketed(ZANT_CHECKED("{:*^5}"), 'c'), "[**c**]", __LINE__);
  char array[4];
  auto r = zant::format_to_n(array, sizeof array, ZANT_CHECKED("{}"), 123456);
  check(zant::format(ZANT_CHECKED("{}/{}"), std::string(array, r.out), r.size), "1234/6",
        __LINE__);
  if (zant::format(ZANT_CHECKED(L"{:>3}"), L'w') != L"  w")
    check("wide", "  w", __LINE__);

  // Plain strings, constant or not, are taken unchecked and read as the call runs.
  std::string pattern = "{1}{0}";
  check(zant::format(pattern, 'a', 'b'), "ba", __LINE__);
  check(zant::format(zant::runtime_format(pattern), 'c', 'd'), "dc", __LINE__);
  try {
    zant::format("{:d}", "text");
    check("no exception", "format_error", __LINE__);
  } catch (const zant::format_error& e) {
    check(e.what(), "invalid type specifier", __LINE__);
  }

  if (failures != 0) return 1;
  zant::println(ZANT_CHECKED("consumer C++17 checked calls: {}"), "ok");
  return 0;
}
