// A program built against an installed zant: it formats through the public headers and
// the compiled library (static or shared) and exits non-zero on any wrong result.
#include <zant/chrono.h>
#include <zant/color.h>
#include <zant/file_handles.h>
#include <zant/format.h>
#include <zant/ostream.h>

#include <cstdio>
#include <ostream>
#include <sstream>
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

struct tag {
  const char* name;
};

std::ostream& operator<<(std::ostream& os, const tag& t) { return os << '#' << t.name; }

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
  check(zant::format("{:.3f}|{}|{:e}|{}", 3.14159, 0.1, 1e-10, 0.5f),
        "3.142|0.1|1.000000e-10|0.5", __LINE__);
  check(zant::format(L"{:<5}|{}", L"ab", 18446744073709551615ULL),
        L"ab   |18446744073709551615", __LINE__);

  // The optional chrono header, whose writers are in the compiled library.
  std::chrono::time_point<std::chrono::system_clock, std::chrono::milliseconds> t(
      std::chrono::milliseconds(1234567890123));
  check(zant::format("{}|{:%a %j}|{:%T}", t, t, std::chrono::seconds(-3723)),
        "2009-02-13 23:31:30.123|Fri 044|-01:02:03", __LINE__);
  check(zant::format(L"{}", std::chrono::microseconds(5)), L"5\u00B5s", __LINE__);

  // The optional stream and style headers, whose styled text is written by the library.
  check(zant::format("[{:>6}]", zant::via_ostream(tag{"ab"})), "[   #ab]", __LINE__);
  std::ostringstream stream;
  zant::println(stream, "{}|{}", 1, zant::via_ostream(tag{"c"}));
  check(stream.str(), "1|#c\n", __LINE__);
  auto style = zant::text_effect::bold | zant::foreground(zant::rgb_color(1, 2, 3));
  check(zant::format(style, "{}", 4), "\x1b[1;38;2;1;2;3m4\x1b[0m", __LINE__);
  check(zant::format(L"[{:<3}]",
                     zant::with_style(5, zant::background(zant::ansi_color::red))),
        L"[\x1b[41m5  \x1b[0m]", __LINE__);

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

  // OS errors, UTF conversion, printing and file handles.
  try {
    zant::stream_handle missing("zant-consumer-missing/file.txt", "r");
    check("opened", "system_error", __LINE__);
  } catch (const zant::system_error& e) {
    check(std::string(e.what()).substr(0, 46),
          "cannot open file zant-consumer-missing/file.tx", __LINE__);
  }
  try {
    zant::utf16_text bad("\xff");
    check("converted", "windows_error", __LINE__);
  } catch (const zant::system_error& e) {  // windows_error, caught by its base
    check(zant::format("{}", e.error_code()), "1113", __LINE__);
  }
  zant::utf16_text wide("h\xc3\xa9");
  zant::utf8_text back(zant::utf16_string_view(wide.c_str(), wide.size()));
  check(zant::format("{} {}", wide.size(), back.c_str()), "2 h\xc3\xa9", __LINE__);

  const char* path = "zant-consumer-output.txt";
  {
    zant::stream_handle out(path, "wb");
    zant::print(out.get(), "{}-{}", "printed", 7);
    zant::print(out.get(), zant::text_effect::italic, "{}", 8);
    out.close_stream();
  }
  {
    zant::descriptor_handle in(path, 0);  // 0 is O_RDONLY on both platforms
    char text[32];
    size_t n = in.read_bytes(text, sizeof text);
    check(std::string(text, n), "printed-7\x1b[3m8\x1b[0m", __LINE__);
  }
  std::remove(path);

  if (failures != 0) return 1;
  std::puts("consumer: ok");
  return 0;
}
