// A program built against an installed zant: it formats through the public headers and
// the compiled library (static or shared) and exits non-zero on any wrong result.
#include <zant/chrono.h>
#include <zant/color.h>
#include <zant/file_handles.h>
#include <zant/format.h>
#include <zant/ostream.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale>
#include <new>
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

// ---- One C++ runtime for the program and the library ----------------------------------
// The program uses locales of its own and replaces operator new and delete, as C++ lets
// a program do for all of its code. A library with a C++ runtime of its own (a DLL
// that linked the runtime statically) does not know the program's facets
// (std::bad_cast) or global locale, and allocates with its own operator new the strings
// that this program frees.
//
// Each block that the replacement hands out starts with a mark, so a block without it
// came from another operator new. On Linux the replacement serves the whole program,
// shared libraries included, so no such block may come. On Windows each DLL calls the
// operator new it was linked with: a block that zant's DLL or libstdc++-6.dll made (a
// std::string's, even one the program itself makes) comes from the runtime's operator
// new, which allocates with malloc, and this delete frees it with free, as a
// replacement for a program with DLLs of C++ code must (docs/platforms.md).
#if defined(_WIN32) && defined(ZANT_SHARED)
constexpr bool replacement_serves_the_library = false;
#else
constexpr bool replacement_serves_the_library = true;
#endif
constexpr size_t block_header = 16;
constexpr unsigned block_mark = 0x7a616e74u;  // "zant"
long replaced_news = 0;
bool foreign_delete = false;

void* allocate(size_t n) {
  void* p = std::malloc(n + block_header);
  if (p == nullptr) throw std::bad_alloc();
  std::memcpy(p, &block_mark, sizeof block_mark);
  ++replaced_news;
  return static_cast<char*>(p) + block_header;
}

void release(void* p) noexcept {
  if (p == nullptr) return;
  char* block = static_cast<char*>(p) - block_header;
  unsigned mark = 0;
  std::memcpy(&mark, block, sizeof mark);
  if (mark == block_mark) {
    std::memset(block, 0, sizeof mark);
    std::free(block);
  } else if (replacement_serves_the_library) {
    foreign_delete = true;  // freeing it here could corrupt the heap
  } else {
    std::free(p);
  }
}

struct comma_thousands : std::numpunct<char> {
  char do_thousands_sep() const override { return ','; }
  std::string do_grouping() const override { return "\3"; }
};

}  // namespace

void* operator new(size_t n) { return allocate(n); }
void* operator new[](size_t n) { return allocate(n); }
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, size_t) noexcept { release(p); }
void operator delete[](void* p, size_t) noexcept { release(p); }

namespace {

// Runs the checks that need one C++ runtime; the failures are counted like the others.
template <typename F>
void without_exception(F run, int line) {
  try {
    run();
  } catch (const std::exception& e) {
    check(std::string("exception: ") + e.what(), "no exception", line);
  }
}

void check_one_runtime() {
  std::locale loc(std::locale::classic(), new comma_thousands);
  without_exception(
      [&] {
        check(zant::format(loc, "{:n}", 1234567), "1,234,567", __LINE__);
        check(zant::locale_grouping<char>(zant::locale_handle(loc)), "\3", __LINE__);
      },
      __LINE__);
  without_exception(
      [] {
        check(zant::format(std::locale::classic(), "{:n}", 1234567), "1234567", __LINE__);
      },
      __LINE__);
  std::locale previous = std::locale::global(loc);
  without_exception(
      [] { check(zant::format("{:n}|{}", 7654321, 1234), "7,654,321|1234", __LINE__); },
      __LINE__);
  std::locale::global(previous);
  without_exception([] { check(zant::format("{:n}", 7654321), "7654321", __LINE__); },
                    __LINE__);
  // A string longer than any inline storage, made by the library and freed here.
  long before = replaced_news;
  {
    std::string s = zant::format("{:>200}", "heap");
    check(s.substr(196), "heap", __LINE__);
  }
  if (replacement_serves_the_library && replaced_news == before)
    check("the library's allocation", "through the replaced operator new", __LINE__);
  if (foreign_delete)
    check("a block of another operator new", "freed by the replaced delete", __LINE__);
}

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

  check_one_runtime();

  if (failures != 0) return 1;
  std::puts("consumer: ok");
  return 0;
}
