// expect: no error
// The valid counterparts of the check_* programs: they compile, which shows that those
// fail for what they do wrong. Every front end, both code-unit types, the built-in
// kinds, named arguments, user formatters whose parse can and cannot run at compile
// time, the chrono formatters, and strings known only at run time.
#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>

#include "checked.h"
#include "zant/chrono.h"

// A formatter whose parse is not constexpr (the rgb of docs/api.md): its specs are
// checked at run time, and the fields after one are not checked at all.
struct rgb {
  unsigned char r, g, b;
};

template <>
struct zant::formatter<rgb> {
  bool hex = false;
  const char* parse(zant::format_parse_context& ctx) {
    auto it = ctx.begin();
    if (it != ctx.end() && *it == 'x') hex = true, ++it;
    return it;
  }
  void format(const rgb& c, zant::format_context& ctx) {
    zant::format_to(ctx.out(), "{}{}{}", c.r, c.g, hex ? c.b : 0);
  }
};

// A formatter whose constexpr parse takes an argument of its own for "*".
struct angle {
  double degrees;
};

template <>
struct zant::formatter<angle> {
  int digits_arg = -1;
  constexpr const char* parse(zant::format_parse_context& ctx) {
    auto it = ctx.begin();
    if (it != ctx.end() && *it == '*') digits_arg = ctx.next_arg_id(), ++it;
    return it;
  }
  void format(const angle& a, zant::format_context& ctx) const {
    zant::format_to(ctx.out(), "{}", a.degrees);
  }
};

// The user formatter that derives from a built-in one.
struct point {
  double x, y;
};

template <>
struct zant::formatter<point> : zant::formatter<double> {
  template <typename Ctx>
  decltype(auto) format(const point& p, Ctx& ctx) {
    zant::format_to(ctx.out(), "(");
    zant::formatter<double>::format(p.x, ctx);
    zant::format_to(ctx.out(), ", ");
    zant::formatter<double>::format(p.y, ctx);
    return zant::format_to(ctx.out(), ")");
  }
};

template <typename... Args>
void log_line(zant::memory_buffer& log, zant::format_string<Args...> format_str,
              Args&&... args) {
  zant::format_to(log, format_str, args...);
  log.push_back('\n');
}

constexpr zant::string_view constant_view("{}|{}");
constexpr std::string_view constant_std_view("[{:^5}]");

int main() {
  zant::memory_buffer buf;
  const void* none = nullptr;
  zant::format_to(buf, CHECKED("{} {:>8.3f} {:#x} {:+} {:c} {:p} {:s} {:d} {:e}"), 1, 2.5,
                  255, -3, 'x', none, "s", true, 1.5f);
  zant::format_to(buf, CHECKED("{0}{0:*^{1}}{1}{{}}"), "ab", 6);
  zant::format_to(buf, CHECKED("{:{}.{}}|{:{w}}|{:.{p}}"), "abc", 5, 2u, 1, 2.5,
                  zant::arg("w", 3), zant::arg("p", 2ll));
  zant::format_to(buf, CHECKED("{n:>4} {n:x} {0} {n:{w}}|{}"), zant::arg("n", 5),
                  zant::arg("w", 3));
  zant::format_to(buf, CHECKED("{} {:x}|{}{:q}"), rgb{1, 2, 3}, rgb{4, 5, 6}, 7, 8);
  zant::format_to(buf, CHECKED("{c:x} on {0}"), zant::arg("c", rgb{0, 0, 0}));
  zant::format_to(buf, CHECKED("{:.2f} {:>{}.{}e} {}"), point{1, 2.5}, point{3, 4}, 20, 3,
                  point{5, 6});
  zant::format_to(buf, CHECKED("{:*} {} {}"), angle{90}, 3, 4, angle{1});
  zant::format_to(buf, CHECKED("{:%H:%M} {:>{}%F} {:.{}%S}"), std::chrono::minutes(62),
                  std::chrono::system_clock::now(), 12,
                  std::chrono::duration<double>(1.5), 3);
  zant::format_to(buf, CHECKED(constant_view), 1, 2);
  zant::format_to(buf, ZANT_CHECKED("{{{}}}"), 1);
  zant::format_to(buf, zant::runtime_format("{:q}"), "checked when it runs");
  zant::format_to(buf, zant::runtime_format(std::string("{}")), 1);
  zant::vformat_to(buf, "{:q}", zant::make_format_args(1));
  log_line(buf, CHECKED("{} files in {}"), 3, std::string("dir"));
  std::string text = zant::format(CHECKED("{:>{}}"), "x", 4) +
                     zant::format(CHECKED(constant_std_view), 'c');
  std::wstring wide =
      zant::format(CHECKED(L"{:>{}}|{}|{:%T}"), L"w", 4, 'c', std::chrono::seconds(5));
  zant::print(CHECKED("{}{}\n"), text, wide.size());
  zant::print(stderr, CHECKED(L"{}\n"), 1);
  zant::system_error e(2, CHECKED("cannot open {}"), "x");
  zant::windows_error w(5, CHECKED("cannot {} {}"), "open", 1);
  return static_cast<int>(buf.size() + e.error_code() + w.error_code());
}
