// A C++20 program built against an installed zant: its constant format strings are
// checked as it compiles (a fault would stop the build), run-time ones go through
// runtime_format, and it exits non-zero on any wrong result.
#include <zant/format.h>

#include <cstdio>
#include <iterator>
#include <string>
#include <string_view>
#include <type_traits>

namespace {

int failures = 0;

void check(const std::string& got, const char* expected, int line) {
  if (got == expected) return;
  std::fprintf(stderr, "checked_cxx20.cc:%d: got \"%s\", expected \"%s\"\n", line,
               got.c_str(), expected);
  ++failures;
}

struct point {
  double x, y;
};

// A function of the program's own that passes its format string on checked.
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

// Only a constant makes a format string in C++20.
static_assert(!std::is_convertible_v<std::string, zant::format_string<int>>);
static_assert(
    std::is_convertible_v<zant::runtime_format_string<char>, zant::format_string<int>>);

int main() {
  check(zant::format("{:>6}|{:#x}|{n}", "ok", 255, zant::arg("n", 7)), "    ok|0xff|7",
        __LINE__);
  check(zant::format("{:.2f}|{:>{}.1f}", point{1, 2.5}, point{0, -1}, 5),
        "(1.00, 2.50)|(  0.0,  -1.0)", __LINE__);
  constexpr std::string_view view = "{}-{}";
  check(zant::format(view, 1, 2), "1-2", __LINE__);
  check(bracketed("{:*^5}", 'c'), "[**c**]", __LINE__);

  std::string s = "id=";
  zant::format_to(std::back_inserter(s), "{:04}", 42);
  check(s, "id=0042", __LINE__);
  char array[4];
  auto r = zant::format_to_n(array, sizeof array, "{}", 123456);
  check(zant::format("{}/{}", std::string(array, r.out), r.size), "1234/6", __LINE__);
  check(zant::to_string(zant::formatted_size("{:8}", 1.5)), "8", __LINE__);
  zant::memory_buffer buf;
  zant::format_to(buf, "{}{}", 'a', true);
  check(zant::to_string(buf), "atrue", __LINE__);
  if (zant::format(L"{:>3}", L'w') != L"  w") check("wide", "  w", __LINE__);

  // A string known only at run time: checked as the call runs.
  std::string pattern = "{1}{0}";
  check(zant::format(zant::runtime_format(pattern), 'a', 'b'), "ba", __LINE__);
  check(zant::vformat(pattern, zant::make_format_args('c', 'd')), "dc", __LINE__);
  try {
    zant::format(zant::runtime_format(std::string("{:d}")), "text");
    check("no exception", "format_error", __LINE__);
  } catch (const zant::format_error& e) {
    check(e.what(), "invalid type specifier", __LINE__);
  }

  if (failures != 0) return 1;
  zant::println("consumer C++20 checked calls: {}", "ok");
  return 0;
}
