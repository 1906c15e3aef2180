// A program built against an installed zant: it formats through the public headers and
// the compiled library (static or shared) and exits non-zero on any wrong result.
#include <zant/format.h>

#include <cstdio>
#include <string>

namespace {

int failures = 0;

void check(const std::string& got, const char* expected, int line) {
  if (got == expected) return;
  std::fprintf(stderr, "main.cc:%d: got \"%s\", expected \"%s\"\n", line, got.c_str(),
               expected);
  ++failures;
}

void check(const std::wstring& got, const wchar_t* expected, int line) {
  if (got == expected) return;
  std::fprintf(stderr, "main.cc:%d: wide result differs\n", line);
  ++failures;
}

struct money {
  long long cents;
};

}  // namespace

// A user type: "{}" writes 12.34, "{:$}" writes $12.34.
template <typename Char>
struct zant::formatter<money, Char> {
  bool dollar = false;
  const Char* parse(zant::basic_format_parse_context<Char>& ctx) {
    auto it = ctx.begin();
    if (it != ctx.end() && *it == Char('$')) dollar = true, ++it;
    return it;
  }
  void format(const money& m, zant::buffer_context<Char>& ctx) {
    if (dollar) ctx.out().push_back(Char('$'));
    const Char f[] = {'{', '}', '.', '{', ':', '0', '2', '}', 0};
    zant::format_to(ctx.out(), f, m.cents / 100, m.cents % 100);
  }
};

int main() {
  check(zant::format("{:>8}|{:#x}|{name}", "left", 255, zant::arg("name", 42)),
        "    left|0xff|42", __LINE__);
  check(zant::format("{0}{1}{0}", 'a', true), "atruea", __LINE__);
  check(zant::format("{:*^9}|{:+06}|{:b}", "mid", -42, 5u), "***mid***|-00042|101",
        __LINE__);
  check(zant::format("{} {:$}", money{1234}, money{5}), "12.34 $0.05", __LINE__);
  check(zant::format(L"{:<5}|{}", L"ab", 18446744073709551615ULL),
        L"ab   |18446744073709551615", __LINE__);

  zant::memory_buffer buf;
  zant::format_to(buf, "{}-", 1);
  auto store = zant::make_format_args(2, "three");
  zant::vformat_to(buf, "{}{}", store);
  check(zant::to_string(buf), "1-2three", __LINE__);

  // An exception thrown inside the library is caught here by its type.
  try {
    zant::format("{:d}", "text");
    check("no exception", "format_error", __LINE__);
  } catch (const zant::format_error& e) {
    check(e.what(), "invalid type specifier", __LINE__);
  }

  if (failures != 0) return 1;
  std::puts("consumer: ok");
  return 0;
}
