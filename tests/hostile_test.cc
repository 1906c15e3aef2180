// Hostile input: the largest widths and precisions, nested dynamic specs, long
// names, NULs and malformed code units in format strings, thousands of fields, and
// output that outgrows the inline storage of every kind of buffer, for char and
// wchar_t.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <locale>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/test_args.h"
#include "zant/format.h"

using test::cstr;
using test::named_int;
using test::text;

namespace {

// Refuses any allocation above limit_bytes with std::bad_alloc, as a system would
// whose memory ran out; otherwise std::allocator.
constexpr size_t limit_bytes = size_t(16) << 20;

template <typename T>
struct capped_allocator {
  using value_type = T;
  capped_allocator() = default;
  template <typename U>
  capped_allocator(const capped_allocator<U>&) noexcept {}

  T* allocate(size_t n) {
    if (n > limit_bytes / sizeof(T)) throw std::bad_alloc();
    return std::allocator<T>().allocate(n);
  }
  void deallocate(T* p, size_t n) noexcept { std::allocator<T>().deallocate(p, n); }

  friend bool operator==(capped_allocator, capped_allocator) { return true; }
  friend bool operator!=(capped_allocator, capped_allocator) { return false; }
};

template <typename Char>
using capped_buffer = zant::basic_memory_buffer<Char, 500, capped_allocator<Char>>;

// Always on the heap and grown to exactly the capacity asked for, so that the
// sanitizers of the asan lane see a write one past what a writer claimed.
template <typename T>
class exact_buffer : public zant::buffer<T> {
 public:
  exact_buffer() = default;
  ~exact_buffer() override { delete[] this->data(); }
  void enlarge(size_t min_capacity) override {
    T* p = new T[min_capacity];
    if (this->size() != 0) std::memcpy(p, this->data(), this->size() * sizeof(T));
    delete[] this->data();
    this->set_storage(p, min_capacity);
  }
};

// Each byte of s as one code unit (0x80..0xff stay 0x80..0xff in wide text).
template <typename Char>
std::basic_string<Char> units(const std::string& s) {
  std::basic_string<Char> r;
  for (char c : s) r += static_cast<Char>(static_cast<unsigned char>(c));
  return r;
}

template <typename Char>
std::string bytes(const std::basic_string<Char>& s) {
  return test::narrow(s);
}

template <typename Char, typename... Args>
std::basic_string<Char> format_units(const std::basic_string<Char>& fmt,
                                     const Args&... args) {
  using context = zant::buffer_context<Char>;
  return zant::vformat(
      zant::basic_string_view<Char>(fmt.data(), fmt.size()),
      zant::basic_format_args<context>(zant::make_format_args<context>(args...)));
}

// Appends fmt formatted with args to buf.
template <typename Char, typename... Args>
void append_to(zant::buffer<Char>& buf, const std::basic_string<Char>& fmt,
               const Args&... args) {
  using context = zant::buffer_context<Char>;
  zant::vformat_to(
      buf, zant::basic_string_view<Char>(fmt.data(), fmt.size()),
      zant::basic_format_args<context>(zant::make_format_args<context>(args...)));
}

// A value of each kind that takes a width, in the output's code-unit type.
template <typename Char>
struct kind_values {
  std::basic_string<Char> str = units<Char>("abc");
  const Char* c_str = str.c_str();
  Char code_unit = Char('x');
  const void* pointer = reinterpret_cast<const void*>(uintptr_t(0x10));
};

// Runs one field with a width of 2147483647 (literal or from an argument) for every
// kind into a capped buffer that already holds text: each must fail with bad_alloc,
// leave the buffer as it was, and leave it usable.
template <typename Char>
void check_largest_width_fails_cleanly() {
  kind_values<Char> v;
  // Which values each field takes: i signed integers, u unsigned integers and bool,
  // s strings, c the code unit, p the pointer.
  struct row {
    int line;
    const char* format;
    const char* kinds;
  };
  const row rows[] = {
      {__LINE__, "{:2147483647}", "iuscp"},  {__LINE__, "{:*^2147483647}", "iuscp"},
      {__LINE__, "{:<2147483647}", "iuscp"}, {__LINE__, "{:>{}}", "iuscp"},
      {__LINE__, "{:{w}}", "iuscp"},         {__LINE__, "{:2147483647.1}", "s"},
      {__LINE__, "{:=+2147483647}", "i"},    {__LINE__, "{:#02147483647x}", "iuc"},
      {__LINE__, "{:02147483647}", "iu"},    {__LINE__, "{:.>{w}p}", "p"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << "row at line " << r.line << ": " << r.format);
    std::basic_string<Char> fmt = units<Char>(r.format);
    auto attempt = [&](char kind, auto value) {
      if (!std::strchr(r.kinds, kind)) return;
      capped_buffer<Char> buf;
      const Char before[] = {'o', 'k'};
      buf.append(before, before + 2);
      EXPECT_THROW(append_to(buf, fmt, value, INT_MAX,
                             zant::arg(units<Char>("w").c_str(), INT_MAX)),
                   std::bad_alloc)
          << "kind " << kind;
      ASSERT_EQ(buf.size(), 2u);
      EXPECT_EQ(buf[0], Char('o'));
      EXPECT_EQ(buf[1], Char('k'));
      append_to(buf, units<Char>("{:3}"), 7);
      EXPECT_EQ(bytes(std::basic_string<Char>(buf.data(), buf.size())), "ok  7");
    };
    attempt('i', 42);
    attempt('i', -42LL);
    attempt('u', 42u);
    attempt('u', true);
    attempt('s', v.str);
    attempt('s', v.c_str);
    attempt('c', v.code_unit);
    attempt('p', v.pointer);
  }
}

TEST(HostileHugeSpecTest, LargestWidthFailsWithBadAllocAndKeepsTheBuffer) {
  check_largest_width_fails_cleanly<char>();
  check_largest_width_fails_cleanly<wchar_t>();
}

// A width that fits under the cap formats completely, with the body at the right
// place, for every alignment.
template <typename Char>
void check_large_width_formats() {
  const int width = 3000000;
  struct row {
    int line;
    const char* format;
    size_t body_at;  // index of the body "abc" in the field
  };
  const row rows[] = {
      {__LINE__, "{:{}}", 0},
      {__LINE__, "{:<{}}", 0},
      {__LINE__, "{:>{}}", size_t(width - 3)},
      {__LINE__, "{:^{}}", size_t((width - 3) / 2)},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << "row at line " << r.line);
    capped_buffer<Char> buf;
    std::basic_string<Char> s = units<Char>("abc");
    append_to(buf, units<Char>(r.format), s, width);
    ASSERT_EQ(buf.size(), size_t(width));
    std::basic_string<Char> out(buf.data(), buf.size());
    EXPECT_EQ(out.find(units<Char>("abc")), r.body_at);
    EXPECT_EQ(out.find_first_not_of(Char(' ')), r.body_at);
    EXPECT_EQ(out.find_last_not_of(Char(' ')), r.body_at + 2);
  }
  // The zero flag pads between the sign and the digits over the whole width.
  capped_buffer<Char> buf;
  append_to(buf, units<Char>("{:+0{}}"), 5, width);
  ASSERT_EQ(buf.size(), size_t(width));
  EXPECT_EQ(buf[0], Char('+'));
  EXPECT_EQ(buf[1], Char('0'));
  EXPECT_EQ(buf[size_t(width) - 2], Char('0'));
  EXPECT_EQ(buf[size_t(width) - 1], Char('5'));
}

TEST(HostileHugeSpecTest, LargeWidthUnderTheLimitFormatsCompletely) {
  check_large_width_formats<char>();
  check_large_width_formats<wchar_t>();
}

TEST(HostileHugeSpecTest, LargestPrecisionCutsNothing) {
  test::check_rows({
      {__LINE__, "{:.2147483647}", {text{"abc"}}, "abc"},
      {__LINE__, "{:.2147483647}", {cstr{"abc"}}, "abc"},
      {__LINE__, "{:.{}}", {text{"abc"}, INT_MAX}, "abc"},
      {__LINE__, "{:.{}}", {text{"abc"}, 2147483647u}, "abc"},
      {__LINE__, "{:.{}}", {text{"abc"}, 2147483647ull}, "abc"},
      {__LINE__, "{:.{p}}", {text{"abc"}, named_int{"p", INT_MAX}}, "abc"},
      {__LINE__, "{:5.2147483647}", {text{"abc"}}, "abc  "},
      {__LINE__, "{:.2147483648}", {text{"abc"}}, "error: number is too big"},
      {__LINE__, "{:.99999999999999999999}", {text{"abc"}}, "error: number is too big"},
      {__LINE__, "{:99999999999999999999}", {text{"abc"}}, "error: number is too big"},
      {__LINE__,
       "{:.2147483647}",
       {5},
       "error: precision not allowed for this argument type"},
  });
}

TEST(HostileHugeSpecTest, LargestWidthWithEmptyBodyStillFails) {
  // An empty string or a zero-precision cut leaves the whole width to fill.
  capped_buffer<char> buf;
  EXPECT_THROW(append_to(buf, std::string("{:2147483647}"), std::string()),
               std::bad_alloc);
  EXPECT_THROW(append_to(buf, std::string("{:2147483647.0}"), std::string("abc")),
               std::bad_alloc);
  EXPECT_EQ(buf.size(), 0u);
}

TEST(HostileNestedSpecTest, DynamicWidthAndPrecisionForEveryKind) {
  const void* p16 = reinterpret_cast<const void*>(uintptr_t(16));
  test::check_rows({
      {__LINE__, "{:>{}.{}}", {text{"abcdef"}, 8, 3}, "     abc"},
      {__LINE__, "{0:{1}.{2}}", {text{"abcdef"}, 6, 2}, "ab    "},
      {__LINE__, "{0:{1}.{1}}", {text{"abcdef"}, 4}, "abcd"},
      {__LINE__, "{2:{0}.{1}}", {5, 1, cstr{"xyz"}}, "x    "},
      {__LINE__,
       "{:{w}.{p}}",
       {text{"abcdef"}, named_int{"w", 5}, named_int{"p", 4}},
       "abcd "},
      {__LINE__,
       "{s:{w}.{w}}",
       {named_int{"w", 2}, named_int{"s", 7}},
       "error: precision not allowed for this argument type"},
      {__LINE__, "{:*^{}}", {'x', 5}, "**x**"},
      {__LINE__, "{:{}}", {true, 6}, "true  "},
      {__LINE__, "{:>{}}", {false, 6u}, " false"},
      {__LINE__, "{:{}}", {p16, 6}, "  0x10"},
      {__LINE__, "{:<{}}", {p16, 6ll}, "0x10  "},
      {__LINE__, "{:+0{}}", {42, 6ull}, "+00042"},
      {__LINE__, "{:#{}x}", {255u, 7}, "   0xff"},
      {__LINE__, "{:{}d}", {'a', 4}, "  97"},
      {__LINE__, "{:{}}{:{}}{:{}}", {1, 2, 3, 4, 5, 6}, " 1   3     5"},
      {__LINE__, "{:{}.{}}|{}", {text{"abc"}, 4, 1, 9}, "a   |9"},
      {__LINE__, "{:{}}", {text{"ab"}, named_int{"w", 4}}, "ab  "},  // a name by index
      {__LINE__, "{:{{}}}", {text{"ab"}, 4}, "error: invalid format string"},
      {__LINE__, "{:{:}}", {text{"ab"}, 4}, "error: invalid format string"},
      {__LINE__, "{0:{1:}}", {text{"ab"}, 4}, "error: invalid format string"},
      {__LINE__, "{:{}", {text{"ab"}, 4}, "error: missing '}' in format string"},
      {__LINE__, "{:{", {text{"ab"}}, "error: invalid format string"},
      {__LINE__, "{:.{", {text{"ab"}}, "error: invalid format string"},
      {__LINE__, "{:{w", {text{"ab"}, named_int{"w", 4}}, "error: invalid format string"},
      {__LINE__, "{:{}.{}}", {text{"ab"}, 4}, "error: argument index out of range"},
      {__LINE__, "{:{}}", {text{"ab"}, LLONG_MIN}, "error: negative width"},
      {__LINE__, "{:.{}}", {text{"ab"}, INT_MIN}, "error: negative precision"},
      {__LINE__, "{:{}}", {text{"ab"}, ULLONG_MAX}, "error: number is too big"},
      {__LINE__, "{:{}}", {text{"ab"}, cstr{nullptr}}, "error: width is not integer"},
      {__LINE__, "{:.{}}", {5, text{"x"}}, "error: precision is not integer"},
      {__LINE__, "{:{}}", {text{"ab"}, p16}, "error: width is not integer"},
  });
}

TEST(HostileNameTest, LongNamesAreFoundWhole) {
  for (size_t length : {size_t(1), size_t(64), size_t(4096), size_t(100000)}) {
    SCOPED_TRACE(testing::Message() << "name of " << length << " code units");
    std::string name(length, 'n');
    std::string other = name;
    other.back() = 'm';  // differs only in its last code unit
    std::string prefix = name.substr(0, length - 1);
    test::named_int a{name.c_str(), 1}, b{other.c_str(), 2};
    std::string fmt = "{" + name + "}{" + other + "}";
    test::check_rows({
        {__LINE__, fmt.c_str(), {b, a}, "12"},
        {__LINE__, ("{" + name + ":>3}").c_str(), {a}, "  1"},
        {__LINE__,
         ("{:{" + name + "}}").c_str(),
         {text{"x"}, named_int{name.c_str(), 3}},
         "x  "},
        {__LINE__, ("{" + name + "_}").c_str(), {a}, "error: argument not found"},
        {__LINE__,
         ("{" + name + " }").c_str(),
         {a},
         "error: missing '}' in format string"},
    });
    if (length > 1) {
      test::check_rows(
          {{__LINE__, ("{" + prefix + "}").c_str(), {a}, "error: argument not found"}});
    }
  }
}

TEST(HostileNameTest, ManyNamedArgumentsAndDuplicates) {
  // 300 named arguments (the unpacked list form), each found by its name; the first
  // of two equal names wins.
  std::vector<std::string> names;
  for (int i = 0; i < 300; ++i) names.push_back("n" + std::to_string(i));
  std::vector<test::value> values;
  std::string fmt, expected;
  for (int i = 0; i < 300; ++i) values.push_back(named_int{names[size_t(i)].c_str(), i});
  for (int i = 299; i >= 0; i -= 7) {
    fmt += "{" + names[size_t(i)] + "},";
    expected += std::to_string(i) + ",";
  }
  values.push_back(named_int{"n5", -1});
  fmt += "{n5}";
  expected += "5";
  test::check_rows({{__LINE__, fmt.c_str(), values, expected}});
}

template <typename Char>
void check_nul_and_malformed_units() {
  using S = std::basic_string<Char>;
  const std::string nul(1, '\0');
  // NULs: literal text, fill, and a type that must not read as "no type".
  EXPECT_EQ(bytes(format_units(units<Char>("a" + nul + "b{}" + nul), 1)),
            "a" + nul + "b1" + nul);
  EXPECT_EQ(bytes(format_units(units<Char>("{:" + nul + ">4}"), Char('x'))),
            nul + nul + nul + "x");
  EXPECT_EQ(bytes(format_units(units<Char>("{:" + nul + "^5}"), 7)),
            nul + nul + "7" + nul + nul);
  for (const char* tail : {"}", "s}"}) {
    S fmt = units<Char>("{:" + nul + tail);
    if (std::strlen(tail) == 1) {
      EXPECT_THROW(format_units(fmt, 5), zant::format_error);
      EXPECT_THROW(format_units(fmt, S(units<Char>("s"))), zant::format_error);
    }
  }
  EXPECT_THROW(
      format_units(units<Char>("{a" + nul + "}"), zant::arg(units<Char>("a").c_str(), 1)),
      zant::format_error);
  EXPECT_THROW(format_units(units<Char>("{" + nul + "}"), 1), zant::format_error);
  EXPECT_THROW(format_units(units<Char>("{0" + nul + "}"), 1), zant::format_error);
  EXPECT_THROW(format_units(units<Char>("{:.{" + nul + "}}"), S(), 1),
               zant::format_error);

  // Bytes that are not UTF-8 are code units like any other.
  EXPECT_EQ(bytes(format_units(units<Char>("\xff{}\xfe\x80"), 1)),
            "\xff"
            "1\xfe\x80");
  EXPECT_EQ(bytes(format_units(units<Char>("{:\xff<3}"), S(units<Char>("a")))),
            "a\xff\xff");
  EXPECT_EQ(bytes(format_units(units<Char>("{:\xc3>3}"), Char('b'))),
            "\xc3\xc3"
            "b");
  EXPECT_EQ(bytes(format_units(units<Char>("{:\xe9^4}"), true)), "true");
  EXPECT_EQ(bytes(format_units(units<Char>("\xe9}}\xe9"))), "\xe9}\xe9");
  try {
    format_units(units<Char>("\xe9}\xe9"));
    ADD_FAILURE() << "a lone '}' after a non-ASCII unit was accepted";
  } catch (const zant::format_error& e) {
    EXPECT_STREQ(e.what(), "unmatched '}' in format string");
  }
  try {
    format_units(units<Char>("{:\xe4}"), 1);
    ADD_FAILURE() << "a non-ASCII type was accepted";
  } catch (const zant::format_error& e) {
    EXPECT_STREQ(e.what(), "invalid type specifier");
  }
}

TEST(HostileCodeUnitTest, NulsAndMalformedUnitsInFormatStrings) {
  check_nul_and_malformed_units<char>();
  check_nul_and_malformed_units<wchar_t>();
}

TEST(HostileCodeUnitTest, WideUnitsBeyondBytesAreFillAndTextButNeverTypes) {
  // Lone surrogates and, where wchar_t is 32 bits, units beyond U+10FFFF.
  std::vector<wchar_t> odd = {wchar_t(0xD800), wchar_t(0xDFFF), wchar_t(0xFFFF)};
  if (sizeof(wchar_t) == 4) {
    odd.push_back(static_cast<wchar_t>(0x110000));
    odd.push_back(static_cast<wchar_t>(0x7FFFFFFF));
  }
  for (wchar_t u : odd) {
    SCOPED_TRACE(testing::Message()
                 << "unit " << std::hex << static_cast<unsigned long>(u));
    std::wstring fmt = std::wstring(1, u) + L"{:" + std::wstring(1, u) + L"^5}" + u;
    EXPECT_EQ(format_units(fmt, std::wstring(L"a")),
              std::wstring(1, u) + u + u + L"a" + u + u + u);
    // A unit whose low byte is a type letter ('d' = 0x64, 's' = 0x73) is no type.
    for (wchar_t letter : {L'd', L'x', L's', L'p', L'c'}) {
      wchar_t alias =
          static_cast<wchar_t>((static_cast<unsigned long>(u) & ~0xffUL) | letter);
      if (alias == letter) continue;
      std::wstring f = std::wstring(L"{:") + alias + L"}";
      EXPECT_THROW(format_units(f, 5), zant::format_error);
      EXPECT_THROW(format_units(f, std::wstring(L"s")), zant::format_error);
    }
  }
}

TEST(HostileManyFieldsTest, ThousandsOfFieldsInOneString) {
  // 20000 fields on one argument, with and without specs.
  std::string fmt, expected;
  for (int i = 0; i < 10000; ++i) {
    fmt += "{0}{0:>3}";
    expected += "7  7";
  }
  test::check_rows({{__LINE__, fmt.c_str(), {7}, expected}});

  // 5000 arguments (the unpacked list), each taken once by automatic index, then by
  // manual index in reverse.
  std::vector<test::value> values;
  std::string automatic, manual, expected_auto, expected_manual;
  for (int i = 0; i < 5000; ++i) {
    values.push_back(i);
    automatic += "{} ";
    expected_auto += std::to_string(i) + " ";
    manual += "{" + std::to_string(4999 - i) + ":x}";
    char hex[16];
    std::snprintf(hex, sizeof hex, "%x", 4999 - i);
    expected_manual += hex;
  }
  test::check_rows({
      {__LINE__, automatic.c_str(), values, expected_auto},
      {__LINE__, manual.c_str(), values, expected_manual},
      {__LINE__, (automatic + "{}").c_str(), values,
       "error: argument index out of range"},
      {__LINE__, "{5000}", values, "error: argument index out of range"},
      {__LINE__, "{4999}", values, "4999"},
  });

  // Escapes and nested widths by the thousand.
  std::string braces, nested, expected_braces, expected_nested;
  for (int i = 0; i < 5000; ++i) {
    braces += "{{}}";
    expected_braces += "{}";
    nested += "{0:{1}}";
    expected_nested += "ab  ";
  }
  test::check_rows({
      {__LINE__, braces.c_str(), {}, expected_braces},
      {__LINE__, nested.c_str(), {text{"ab"}, 4}, expected_nested},
  });
}

TEST(HostileManyFieldsTest, ErrorAfterThousandsOfFieldsKeepsTheirOutput) {
  std::string fmt;
  for (int i = 0; i < 3000; ++i) fmt += "{}";
  fmt += "}";
  zant::memory_buffer buf;
  try {
    std::vector<zant::basic_format_arg<zant::format_context>> args(
        3000, zant::internal::make_arg<zant::format_context>(1));
    zant::vformat_to(buf, fmt, zant::format_args(args.data(), 3000));
    FAIL();
  } catch (const zant::format_error& e) {
    EXPECT_STREQ(e.what(), "unmatched '}' in format string");
  }
  EXPECT_EQ(std::string(buf.data(), buf.size()), std::string(3000, '1'));
}

// A user type whose formatter writes a long run through a nested format_to.
struct wide_point {
  int x;
};

}  // namespace

template <typename Char>
struct zant::formatter<wide_point, Char> {
  const Char* parse(zant::basic_format_parse_context<Char>& ctx) { return ctx.begin(); }
  void format(const wide_point& p, zant::buffer_context<Char>& ctx) {
    static constexpr Char f[] = {'<', '{', ':', '*', '>', '{', '}', '}', '>', 0};
    zant::format_to(ctx.out(), f, p.x, 300);
  }
};

namespace {

// Groups of three, separator ','.
template <typename Char>
struct test_grouping : std::numpunct<Char> {
  Char do_thousands_sep() const override { return Char(','); }
  std::string do_grouping() const override { return "\3"; }
};

struct growth_row {
  int line;
  const char* format;
  std::vector<test::value> args;
  std::string expected;
};

// Formats the row after `before` code units already in a Buffer and checks the whole
// contents: the field's output crosses the end of the inline storage (or, in the
// exact buffer, of every allocation) wherever before puts it.
template <typename Char, typename Buffer>
void check_growth(const growth_row& r, size_t before, zant::locale_handle loc) {
  Buffer buf;
  std::basic_string<Char> filler(before, Char('.'));
  buf.append(filler.data(), filler.data() + filler.size());
  test::arg_list<Char> list(r.args);
  std::basic_string<Char> fmt = units<Char>(r.format);
  zant::vformat_to(buf, zant::basic_string_view<Char>(fmt.data(), fmt.size()),
                   list.args(), loc);
  std::string got = bytes(std::basic_string<Char>(buf.data(), buf.size()));
  ASSERT_EQ(got.size(), before + r.expected.size())
      << "after " << before << " code units";
  EXPECT_TRUE(got == std::string(before, '.') + r.expected)
      << "after " << before << " code units";
}

template <typename Char>
void check_growth_everywhere(const std::vector<growth_row>& rows) {
#if ZANT_LOCALE
  std::locale grouped(std::locale(std::locale::classic(), new test_grouping<char>),
                      new test_grouping<wchar_t>);
  zant::locale_handle loc(grouped);
#else
  zant::locale_handle loc;  // the 'n' rows need the grouping locale: they are left out
#endif
  const size_t befores[] = {0, 1, 250, 490, 495, 498, 499, 500, 501, 700, 749, 750, 751};
  for (const growth_row& r : rows) {
    SCOPED_TRACE(testing::Message() << "row at line " << r.line << ": " << r.format);
    if (!ZANT_LOCALE && std::strstr(r.format, "n}")) continue;
    for (size_t before : befores) {
      check_growth<Char, zant::basic_memory_buffer<Char>>(r, before, loc);
      check_growth<Char, zant::basic_memory_buffer<Char, 1>>(r, before, loc);
      check_growth<Char, exact_buffer<Char>>(r, before, loc);
      check_growth<Char, capped_buffer<Char>>(r, before, loc);
    }
    // vformat's own buffer, after a literal run that fills its inline storage (it
    // takes no locale: the 'n' rows are for the locale-taking calls only).
    if (std::strstr(r.format, "n}")) continue;
    test::arg_list<Char> list(r.args);
    std::basic_string<Char> fmt = units<Char>(std::string(497, '-') + r.format);
    std::basic_string<Char> out =
        zant::vformat(zant::basic_string_view<Char>(fmt.data(), fmt.size()), list.args());
    EXPECT_TRUE(bytes(out) == std::string(497, '-') + r.expected) << "vformat";
  }
}

std::string rep(size_t n, char c) { return std::string(n, c); }

// snprintf's text for one double.
std::string printf_text(const char* conversion, double v) {
  int n = std::snprintf(nullptr, 0, conversion, v);
  std::string s(static_cast<size_t>(n) + 1, '\0');
  std::snprintf(&s[0], s.size(), conversion, v);
  s.resize(static_cast<size_t>(n));
  return s;
}

TEST(HostileGrowthTest, EveryWriterCrossesTheInlineStorage) {
  static const std::string long_text = rep(700, 's');
  const void* p = reinterpret_cast<const void*>(uintptr_t(0xabcdef));
  std::string hundred_digits;
  for (int i = 0; i < 10; ++i) hundred_digits += "0123456789";
  std::vector<growth_row> rows = {
      {__LINE__, "", {}, ""},
      {__LINE__, "lit", {}, "lit"},
      {__LINE__, "{}", {text{long_text.c_str()}}, long_text},
      {__LINE__, "{:.650}", {text{long_text.c_str()}}, rep(650, 's')},
      {__LINE__,
       "{:*^705}",
       {text{long_text.c_str()}},
       rep(2, '*') + long_text + rep(3, '*')},
      {__LINE__, "{}", {cstr{long_text.c_str()}}, long_text},
      {__LINE__, "{:>600}", {cstr{"c"}}, rep(599, ' ') + "c"},
      {__LINE__, "{:^9}", {text{"ab"}}, "   ab    "},
      {__LINE__, "{}", {42}, "42"},
      {__LINE__, "{}", {LLONG_MIN}, "-9223372036854775808"},
      {__LINE__, "{}", {ULLONG_MAX}, "18446744073709551615"},
      {__LINE__, "{:>600}", {42}, rep(598, ' ') + "42"},
      {__LINE__, "{:0600}", {-42}, "-" + rep(597, '0') + "42"},
      {__LINE__, "{:+#0530x}", {255}, "+0x" + rep(525, '0') + "ff"},
      {__LINE__, "{:#b}", {ULLONG_MAX}, "0b" + rep(64, '1')},
      {__LINE__, "{:<#520B}", {5u}, "0B101" + rep(515, ' ')},
      {__LINE__, "{:#o}", {LLONG_MIN}, "-01000000000000000000000"},
      {__LINE__, "{:X}", {3735928559u}, "DEADBEEF"},
      {__LINE__, "{:n}", {1234567}, "1,234,567"},
      {__LINE__, "{:n}", {-1234567890123LL}, "-1,234,567,890,123"},
      {__LINE__, "{:>510n}", {1234567}, rep(501, ' ') + "1,234,567"},
      {__LINE__, "{}", {'x'}, "x"},
      {__LINE__, "{:->520}", {'x'}, rep(519, '-') + "x"},
      {__LINE__, "{:#520x}", {'a'}, rep(516, ' ') + "0x61"},
      {__LINE__, "{}", {true}, "true"},
      {__LINE__, "{:<510}", {false}, "false" + rep(505, ' ')},
      {__LINE__, "{:0530d}", {true}, rep(529, '0') + "1"},
      {__LINE__, "{}", {p}, "0xabcdef"},
      {__LINE__, "{:530}", {p}, rep(522, ' ') + "0xabcdef"},
      {__LINE__, "{:_<530p}", {p}, "0xabcdef" + rep(522, '_')},
      {__LINE__, "{:p}", {cstr{nullptr}}, "0x0"},
      {__LINE__,
       "{:{}.{}}",
       {text{long_text.c_str()}, 800, 600},
       rep(600, 's') + rep(200, ' ')},
      {__LINE__, "{{}}{{}}", {}, "{}{}"},
      {__LINE__, "{}", {0.1}, "0.1"},
      {__LINE__, "{}", {-1e300}, "-1e+300"},
      {__LINE__, "{:>600}", {1.5}, rep(597, ' ') + "1.5"},
      {__LINE__, "{:+0600.2f}", {-3.14159}, "-" + rep(595, '0') + "3.14"},
      {__LINE__, "{:*^601e}", {1e-300}, rep(294, '*') + "1.000000e-300" + rep(294, '*')},
      {__LINE__, "{:.600f}", {0.1}, printf_text("%.600f", 0.1)},
      {__LINE__, "{:.700e}", {1.0 / 3}, printf_text("%.700e", 1.0 / 3)},
      {__LINE__, "{:f}", {1e300}, printf_text("%f", 1e300)},
      {__LINE__, "{:<520a}", {1.0}, printf_text("%-520a", 1.0)},
      {__LINE__, "{:n}", {1234.5}, "1234.5"},
      {__LINE__, "{:>510}", {-HUGE_VAL}, rep(506, ' ') + "-inf"},
  };
  // The same fields many times in one call, so that the buffer grows repeatedly.
  std::string many_format, many_expected;
  for (int i = 0; i < 40; ++i) {
    many_format += "{0:>30}{{{1}}}" + hundred_digits;
    many_expected += rep(28, ' ') + "42{" + "true}" + hundred_digits;
  }
  rows.push_back({__LINE__, "", {}, ""});
  rows.back().format = many_format.c_str();
  rows.back().args = {42, true};
  rows.back().expected = many_expected;
  check_growth_everywhere<char>(rows);
  check_growth_everywhere<wchar_t>(rows);
}

template <typename Char>
void check_user_formatter_growth() {
  // The user's nested format_to appends to the same buffer, crossing its inline end.
  for (size_t before : {size_t(0), size_t(300), size_t(499), size_t(500)}) {
    zant::basic_memory_buffer<Char> buf;
    std::basic_string<Char> filler(before, Char('.'));
    buf.append(filler.data(), filler.data() + filler.size());
    append_to(buf, units<Char>("{}|{}"), wide_point{5}, wide_point{6});
    std::string expected =
        std::string(before, '.') + "<" + rep(299, '*') + "5>|<" + rep(299, '*') + "6>";
    EXPECT_TRUE(bytes(std::basic_string<Char>(buf.data(), buf.size())) == expected)
        << "after " << before << " code units";
  }
}

TEST(HostileGrowthTest, UserFormatterCrossesTheInlineStorage) {
  check_user_formatter_growth<char>();
  check_user_formatter_growth<wchar_t>();
}

// A buffer of type Buffer holding the code units of s.
template <typename Buffer, typename Char>
std::unique_ptr<Buffer> holding(const std::basic_string<Char>& s) {
  auto buf = std::make_unique<Buffer>();
  buf->append(s.data(), s.data() + s.size());
  return buf;
}

template <typename Char>
std::basic_string<Char> contents(const zant::buffer<Char>& buf) {
  return std::basic_string<Char>(buf.data(), buf.size());
}

// Text arguments and format strings that view the destination's own storage are read
// as a copy of them taken when the call starts would be, whatever the output does to
// that storage meanwhile: growing it frees the old block (the exact buffer frees it
// at every growth, the memory buffers once they are on the heap), and writing after
// its contents overwrites what lies in the unused rest of the storage.
template <typename Char, typename Buffer>
void check_views_of_the_destination(size_t length) {
  SCOPED_TRACE(testing::Message() << length << " code units in the buffer");
  using view = zant::basic_string_view<Char>;
  using context = zant::buffer_context<Char>;
  std::basic_string<Char> text;
  for (size_t i = 0; i < length; ++i) text += static_cast<Char>('a' + i % 26);

  {  // Two fields of a view of the whole contents; the first one grows the buffer.
    auto buf = holding<Buffer>(text);
    view v(buf->data(), buf->size());
    zant::format_to(*buf, zant::runtime_format(units<Char>("{}{}").c_str()), v, v);
    EXPECT_TRUE(contents(*buf) == text + text + text) << "format_to";
  }
  {  // The same through the type-erased entry points, with and without a locale.
    auto buf = holding<Buffer>(text);
    view v(buf->data(), buf->size());
    zant::vformat_to(
        *buf, view(units<Char>("{}|{}").c_str()),
        zant::basic_format_args<context>(zant::make_format_args<context>(v, v)));
    EXPECT_TRUE(contents(*buf) == text + text + Char('|') + text) << "vformat_to";
#if ZANT_LOCALE
    std::locale classic = std::locale::classic();
    zant::locale_handle loc(classic);
#else
    zant::locale_handle loc;
#endif
    buf = holding<Buffer>(text);
    v = view(buf->data(), buf->size());
    zant::vformat_to(
        *buf, view(units<Char>("{}{:n}{}").c_str()),
        zant::basic_format_args<context>(zant::make_format_args<context>(v, 7, v)), loc);
    EXPECT_TRUE(contents(*buf) == text + text + Char('7') + text)
        << "vformat_to with a locale";
  }
  {  // The sole-field shortcut of format_to, and fields with a spec.
    auto buf = holding<Buffer>(text);
    view v(buf->data(), buf->size());
    zant::format_to(*buf, zant::runtime_format(units<Char>("{}").c_str()), v);
    EXPECT_TRUE(contents(*buf) == text + text) << "{}";
    buf = holding<Buffer>(text);
    v = view(buf->data(), buf->size());
    zant::format_to(*buf, zant::runtime_format(units<Char>("{:>{}}|{:.3}").c_str()), v,
                    length + 2, v);
    EXPECT_TRUE(contents(*buf) ==
                text + units<Char>("  ") + text + Char('|') + text.substr(0, 3))
        << "with a spec";
  }
  {  // A named argument and a part of the contents.
    auto buf = holding<Buffer>(text);
    view v(buf->data() + 1, buf->size() - 1);
    zant::format_to(*buf, zant::runtime_format(units<Char>("{s}{0}").c_str()),
                    zant::arg(units<Char>("s").c_str(), v));
    EXPECT_TRUE(contents(*buf) == text + text.substr(1) + text.substr(1)) << "named";
  }
  {  // A C string: the contents end with a NUL.
    auto buf = holding<Buffer>(text + Char(0));
    const Char* s = buf->data();
    zant::format_to(*buf, zant::runtime_format(units<Char>("{}{}").c_str()), s, s);
    EXPECT_TRUE(contents(*buf) == text + Char(0) + text + text) << "C string";
    buf = holding<Buffer>(text + Char(0));
    s = buf->data();
    zant::format_to(*buf, zant::runtime_format(units<Char>("{}").c_str()), s);
    EXPECT_TRUE(contents(*buf) == text + Char(0) + text) << "C string, {}";
  }
  {  // The format string itself in the buffer, and text arguments that grow it.
    std::basic_string<Char> fmt = units<Char>("[{}|{}]");
    auto buf = holding<Buffer>(fmt);
    zant::format_to(*buf, zant::runtime_format(view(buf->data(), buf->size())), text,
                    text);
    EXPECT_TRUE(contents(*buf) == fmt + Char('[') + text + Char('|') + text + Char(']'))
        << "format string";
    buf = holding<Buffer>(fmt);
    zant::vformat_to(
        *buf, view(buf->data(), buf->size()),
        zant::basic_format_args<context>(zant::make_format_args<context>(text, text)));
    EXPECT_TRUE(contents(*buf) == fmt + Char('[') + text + Char('|') + text + Char(']'))
        << "format string, vformat_to";
  }
  {  // A view of the unused rest of the storage: the output writes over it.
    auto buf = holding<Buffer>(text);
    buf->clear();
    view v(buf->data(), length);
    zant::format_to(*buf, zant::runtime_format(units<Char>("<{}>").c_str()), v);
    EXPECT_TRUE(contents(*buf) == Char('<') + text + Char('>')) << "unused storage";
  }
  {  // An error keeps what was appended before it.
    auto buf = holding<Buffer>(text);
    view v(buf->data(), buf->size());
    EXPECT_THROW(
        zant::format_to(*buf, zant::runtime_format(units<Char>("{}{:q}").c_str()), v, 1),
        zant::format_error);
    EXPECT_TRUE(contents(*buf) == text + text) << "error";
  }
}

template <typename Char>
void check_views_of_the_destination_everywhere() {
  for (size_t length : {size_t(3), size_t(300), size_t(600)}) {
    check_views_of_the_destination<Char, zant::basic_memory_buffer<Char>>(length);
    check_views_of_the_destination<Char, zant::basic_memory_buffer<Char, 1>>(length);
    check_views_of_the_destination<Char, exact_buffer<Char>>(length);
  }
}

TEST(HostileAliasTest, TextArgumentsAndFormatStringsInTheDestinationReadAsCopies) {
  check_views_of_the_destination_everywhere<char>();
  check_views_of_the_destination_everywhere<wchar_t>();
}

// The same for the iterator forms: text in the std::string or std::vector that a
// back_insert_iterator appends to (which the output grows, freeing its old storage), and
// in the array that a pointer writes into, ahead of or at the place written.
template <typename Char>
void check_views_of_iterator_destinations(size_t length) {
  SCOPED_TRACE(testing::Message() << length << " code units in the destination");
  using view = zant::basic_string_view<Char>;
  using std_view = std::basic_string_view<Char>;
  std::basic_string<Char> text;
  for (size_t i = 0; i < length; ++i) text += static_cast<Char>('a' + i % 26);
  const std::basic_string<Char> two_fields = units<Char>("{}{}");

  {  // Views of a string, the string itself, its C string, a named view.
    std::basic_string<Char> s = text;
    view v(s.data(), s.size());
    zant::format_to(std::back_inserter(s), zant::runtime_format(two_fields), v,
                    std_view(s));
    EXPECT_TRUE(s == text + text + text) << "views of a string";
    s = text;
    zant::format_to(std::back_inserter(s), zant::runtime_format(units<Char>("{0}{0}{1}")),
                    s, s.c_str());
    EXPECT_TRUE(s == text + text + text + text) << "the string and its C string";
    s = text;
    zant::format_to(std::back_inserter(s), zant::runtime_format(units<Char>("{s}")),
                    zant::arg(units<Char>("s").c_str(), std_view(s).substr(1)));
    EXPECT_TRUE(s == text + text.substr(1)) << "named";
    s = text;
    zant::format_to(std::back_inserter(s), zant::runtime_format(units<Char>("{}")),
                    std_view(s));
    EXPECT_TRUE(s == text + text) << "{}";
  }
  {  // The format string in the string, through the variadic and the v form.
    std::basic_string<Char> fmt = units<Char>("[{}|{}]");
    std::basic_string<Char> s = fmt;
    zant::format_to(std::back_inserter(s), zant::runtime_format(std_view(s)), text, text);
    EXPECT_TRUE(s == fmt + Char('[') + text + Char('|') + text + Char(']'))
        << "format string";
    s = fmt;
    zant::vformat_to(std::back_inserter(s), std_view(s),
                     zant::make_format_args<zant::buffer_context<Char>>(text, text));
    EXPECT_TRUE(s == fmt + Char('[') + text + Char('|') + text + Char(']'))
        << "format string, vformat_to";
  }
  {  // A vector, and format_to_n into it.
    std::vector<Char> v(text.begin(), text.end());
    view all(v.data(), v.size());
    zant::format_to(std::back_inserter(v), zant::runtime_format(two_fields), all, all);
    EXPECT_TRUE(std::basic_string<Char>(v.begin(), v.end()) == text + text + text)
        << "vector";
    v.assign(text.begin(), text.end());
    all = view(v.data(), v.size());
    auto r = zant::format_to_n(std::back_inserter(v), static_cast<ptrdiff_t>(length + 1),
                               zant::runtime_format(two_fields), all, all);
    EXPECT_EQ(r.size, static_cast<ptrdiff_t>(2 * length));
    EXPECT_TRUE(std::basic_string<Char>(v.begin(), v.end()) ==
                text + text + text.substr(0, 1))
        << "format_to_n, vector";
  }
  {  // An array whose text is read and written over, one code unit further on.
    std::vector<Char> array(3 * length + 2, Char('#'));
    std::copy(text.begin(), text.end(), array.begin());
    view v(array.data(), length);
    Char* end = zant::format_to(array.data() + 1, zant::runtime_format(two_fields), v, v);
    EXPECT_EQ(end, array.data() + 1 + 2 * length);
    EXPECT_TRUE(std::basic_string<Char>(array.data() + 1, end) == text + text)
        << "pointer";
    std::copy(text.begin(), text.end(), array.begin());
    auto r = zant::format_to_n(array.data() + 1, static_cast<ptrdiff_t>(length + 1),
                               zant::runtime_format(two_fields), v, v);
    EXPECT_TRUE(std::basic_string<Char>(array.data() + 1, r.out) ==
                text + text.substr(0, 1))
        << "format_to_n, pointer";
  }
}

TEST(HostileAliasTest, TextInTheDestinationOfTheIteratorFormsReadsAsACopy) {
  for (size_t length : {size_t(3), size_t(300), size_t(600)}) {
    check_views_of_iterator_destinations<char>(length);
    check_views_of_iterator_destinations<wchar_t>(length);
  }
}

}  // namespace

namespace {

#if ZANT_LOCALE  // a std::locale passed to the library
// A locale whose numpunct facets have the given grouping and separator '.'.
template <typename Char>
struct any_grouping : std::numpunct<Char> {
  explicit any_grouping(std::string g) : groups(std::move(g)) {}
  Char do_thousands_sep() const override { return Char('.'); }
  std::string do_grouping() const override { return groups; }
  std::string groups;
};

template <typename Char, typename T>
void check_grouping_against_streams(const std::locale& loc, T value) {
  std::basic_ostringstream<Char> os;
  os.imbue(loc);
  os << value;
  zant::basic_memory_buffer<Char> buf;
  using context = zant::buffer_context<Char>;
  std::basic_string<Char> fmt = units<Char>("{:n}");
  zant::vformat_to(
      buf, zant::basic_string_view<Char>(fmt.data(), fmt.size()),
      zant::basic_format_args<context>(zant::make_format_args<context>(value)),
      zant::locale_handle(loc));
  EXPECT_EQ(bytes(std::basic_string<Char>(buf.data(), buf.size())), bytes(os.str()))
      << "value " << value;
}

TEST(HostileLocaleTest, OddGroupingsMatchTheStandardStreams) {
  // The standard streams group with the same facet by the same rules: a group size of
  // 0 or less or CHAR_MAX ends the grouping, and the last size repeats.
  const std::string groupings[] = {
      "",          "\3",
      "\1",        "\2",
      "\3\2",      "\1\2\3",
      "\3\0",      std::string(1, '\0'),
      "\x7f",      "\3\x7f",
      "\2\xff",    "\10",
      "\x14",      "\1\1\1\1\1\1\1\1\1\1\1\1\1\1\1\1\1\1\1\1\1\1",
      "\5\4\3\2\1"};
  for (const std::string& g : groupings) {
    SCOPED_TRACE(testing::Message() << "grouping of " << g.size() << " sizes, first "
                                    << (g.empty() ? 0 : int(g[0])));
    std::locale loc(std::locale(std::locale::classic(), new any_grouping<char>(g)),
                    new any_grouping<wchar_t>(g));
    for (long long v : {0LL, 1LL, -7LL, 12LL, 123LL, 1234LL, -12345LL, 123456LL,
                        1234567LL, 12345678901LL, LLONG_MIN, LLONG_MAX}) {
      check_grouping_against_streams<char>(loc, v);
      check_grouping_against_streams<wchar_t>(loc, v);
    }
    check_grouping_against_streams<char>(loc, ULLONG_MAX);
    check_grouping_against_streams<wchar_t>(loc, ULLONG_MAX);
    check_grouping_against_streams<char>(loc, INT_MIN);
    check_grouping_against_streams<wchar_t>(loc, 4294967295u);
  }
}
#endif  // ZANT_LOCALE

// Reads the argument at a fixed index from inside a user formatter, as any formatter
// that takes an index from its own spec would.
struct index_probe {
  int index;
};

}  // namespace

template <typename Char>
struct zant::formatter<index_probe, Char> {
  const Char* parse(zant::basic_format_parse_context<Char>& ctx) { return ctx.begin(); }
  void format(const index_probe& p, zant::buffer_context<Char>& ctx) {
    zant::format_to(ctx.out(), "{}", ctx.arg(p.index).kind() == zant::int_kind ? 1 : 0);
  }
};

namespace {

// A negative index has no argument, in the packed and in the unpacked list alike.
TEST(HostileUserFormatterTest, NegativeIndexIsOutOfRangeInEveryList) {
  for (int index : {-1, -2, INT_MIN}) {
    SCOPED_TRACE(index);
    index_probe probe{index};
    EXPECT_THROW(zant::format("{}", probe, 1), zant::format_error);
    EXPECT_THROW(zant::format("{}", probe, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13),
                 zant::format_error);
  }
}

TEST(HostileUserFormatterTest, IndexPastTheEndIsOutOfRangeInEveryList) {
  // Two arguments in the packed list, fourteen in the unpacked one.
  for (int index : {2, 11, 12, 13, 100, INT_MAX}) {
    SCOPED_TRACE(index);
    EXPECT_THROW(zant::format("{}", index_probe{index}, 1), zant::format_error);
  }
  for (int index : {14, 15, 100, INT_MAX}) {
    SCOPED_TRACE(index);
    EXPECT_THROW(
        zant::format("{}", index_probe{index}, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13),
        zant::format_error);
  }
  EXPECT_EQ(zant::format("{}", index_probe{1}, 5), "1");
  EXPECT_EQ(zant::format("{}", index_probe{12}, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12),
            "1");
}

}  // namespace

#if !defined(_WIN32) && !defined(__SANITIZE_ADDRESS__) && !defined(__has_feature)
#define ZANT_TEST_CAN_LIMIT_ADDRESS_SPACE 1
#elif !defined(_WIN32) && !defined(__SANITIZE_ADDRESS__) && defined(__has_feature)
#if !__has_feature(address_sanitizer)
#define ZANT_TEST_CAN_LIMIT_ADDRESS_SPACE 1
#endif
#endif

#if defined(ZANT_TEST_CAN_LIMIT_ADDRESS_SPACE)
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace {

#if defined(ZANT_TEST_CAN_LIMIT_ADDRESS_SPACE)
// When memory runs out inside the C runtime's printf (glibc allocates a scratch
// buffer for very long precisions), formatting fails with std::bad_alloc like any
// other allocation failure: it must not end the process.
// Runs in the child of the death test: exits 0 when the call formats or fails with
// bad_alloc under a 300 MiB address space.
[[noreturn]] void format_long_precision_with_little_memory() {
  rlimit limit;
  limit.rlim_cur = limit.rlim_max = rlim_t(300) << 20;
  setrlimit(RLIMIT_AS, &limit);
  try {
    std::string s = zant::format("{:.100000000f}", 1.0);
    _exit(s.size() == 100000002 ? 0 : 2);
  } catch (const std::bad_alloc&) {
    _exit(0);
  }
}

TEST(HostileHugeSpecTest, PrintfOutOfMemoryIsBadAlloc) {
  EXPECT_EXIT(format_long_precision_with_little_memory(), testing::ExitedWithCode(0), "");
}
#endif

}  // namespace

namespace {

// Refuses, while a scope is open, every heap allocation above a limit, the library's
// internal scratch buffers included.
std::atomic<size_t> heap_limit{SIZE_MAX};

class heap_limit_scope {
 public:
  explicit heap_limit_scope(size_t limit) { heap_limit = limit; }
  ~heap_limit_scope() { heap_limit = SIZE_MAX; }
  heap_limit_scope(const heap_limit_scope&) = delete;
  heap_limit_scope& operator=(const heap_limit_scope&) = delete;
};

void* limited_allocate(size_t n) {
  if (n > heap_limit.load(std::memory_order_relaxed)) throw std::bad_alloc();
  if (void* p = std::malloc(n != 0 ? n : 1)) return p;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(size_t n) { return limited_allocate(n); }
void* operator new[](size_t n) { return limited_allocate(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }

namespace {

// The largest precisions for every float presentation: the call formats (infinities
// and NaNs, whose text ignores the precision), fails with bad_alloc once the digits
// or the output would pass the limit, or refuses a precision whose text could not be
// counted in an int with "number is too big". It must never overflow an int on the
// way, nor end the process.
template <typename Char, typename T>
void check_largest_precision(T value) {
  const char* types[] = {"", "e", "E", "f", "F", "g", "G", "a", "A", "n"};
  const char* forms[] = {"{:.2147483647", "{:.{}", "{:#.2147483647", "{:+.2147483646",
                         "{:9.2147483647"};
  for (const char* type : types) {
    for (const char* form : forms) {
      std::string f = std::string(form) + type + "}";
      SCOPED_TRACE(testing::Message() << f << " of " << value);
      capped_buffer<Char> buf;
      heap_limit_scope limit(limit_bytes);
      try {
        append_to(buf, units<Char>(f), value, INT_MAX);
        EXPECT_FALSE(std::isfinite(value)) << "formatted " << buf.size() << " code units";
        EXPECT_LE(buf.size(), size_t(9)) << "a non-finite value gave more than its field";
      } catch (const std::bad_alloc&) {
        EXPECT_EQ(buf.size(), 0u);
      } catch (const zant::format_error& e) {
        EXPECT_STREQ(e.what(), "number is too big");
        EXPECT_EQ(buf.size(), 0u);
      }
    }
  }
}

TEST(HostileHugeSpecTest, LargestFloatPrecisionFormatsOrFailsWithBadAlloc) {
  for (double v :
       {1.0, 0.1, -2.5, 1e300, 5e-324, 0.0, HUGE_VAL, -HUGE_VAL, double(NAN)}) {
    check_largest_precision<char>(v);
    check_largest_precision<wchar_t>(v);
  }
  check_largest_precision<char>(0.1f);
  check_largest_precision<char>(0.1L);
  check_largest_precision<wchar_t>(3.0L);
}

// The largest precision of a finite float, 2147477647, is accepted by every
// presentation, the exponent style (which counts one digit more) included: the
// field formats (g without '#' drops the zeros) or fails with bad_alloc once its
// output would pass the cap. One more is "number is too big" in every presentation.
template <typename Char, typename T>
void check_precision_limit(T value) {
  const char* types[] = {"", "e", "E", "f", "F", "g", "G", "a", "A", "n"};
  for (const char* type : types) {
    for (const char* form : {"{:.2147477647", "{:#.2147477647", "{:.{}"}) {
      std::string f = std::string(form) + type + "}";
      SCOPED_TRACE(testing::Message() << f << " of " << value);
      capped_buffer<Char> buf;
      heap_limit_scope limit(limit_bytes);
      try {
        append_to(buf, units<Char>(f), value, 2147477647);
        EXPECT_GT(buf.size(), 0u);
      } catch (const std::bad_alloc&) {
        EXPECT_EQ(buf.size(), 0u);
      } catch (const zant::format_error& e) {
        ADD_FAILURE() << e.what();
      }
    }
    for (const char* form : {"{:.2147477648", "{:#.2147477648", "{:.{}"}) {
      std::string f = std::string(form) + type + "}";
      SCOPED_TRACE(testing::Message() << f << " of " << value);
      capped_buffer<Char> buf;
      EXPECT_THROW(
          {
            try {
              append_to(buf, units<Char>(f), value, 2147477648u);
            } catch (const zant::format_error& e) {
              EXPECT_STREQ(e.what(), "number is too big");
              throw;
            }
          },
          zant::format_error);
      EXPECT_EQ(buf.size(), 0u);
    }
  }
}

TEST(HostileHugeSpecTest, LargestFloatPrecisionIsAcceptedByEveryPresentation) {
  for (double v : {1.0, 0.1, -2.5, 1e300, 5e-324, 0.0}) {
    check_precision_limit<char>(v);
    check_precision_limit<wchar_t>(v);
  }
  check_precision_limit<char>(0.1f);
  check_precision_limit<char>(0.1L);
  check_precision_limit<wchar_t>(-3.0L);
}

// Long precisions under the limit give exactly snprintf's digits.
TEST(HostileHugeSpecTest, LongFloatPrecisionMatchesSnprintf) {
  for (double v : {0.1, 1e300, 5e-324, 1.0 / 3, 123456.789}) {
    for (const char* type : {"e", "f"}) {
      for (int precision : {18, 100, 1074, 1100, 20000}) {
        SCOPED_TRACE(testing::Message()
                     << type << " precision " << precision << " of " << v);
        std::string conv = std::string("%.*") + type;
        std::vector<char> ref(size_t(precision) + 400);
        int n = std::snprintf(ref.data(), ref.size(), conv.c_str(), precision, v);
        ASSERT_GT(n, 0);
        std::string fmt = "{:." + std::to_string(precision) + type + "}";
        EXPECT_TRUE(zant::format(zant::runtime_format(fmt), v) ==
                    std::string(ref.data(), size_t(n)));
        std::wstring wide = zant::format(zant::runtime_format(units<wchar_t>(fmt)), v);
        EXPECT_TRUE(bytes(wide) == std::string(ref.data(), size_t(n)));
      }
    }
  }
}

}  // namespace
