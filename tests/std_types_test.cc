// Tests of <zant/std_types.h> and of the hooks for types without a formatter of their
// own: optional, variant, expected, path, error_code, thread::id, bitset, exceptions,
// source_location and atomics, narrow and wide, with their specs and their faults at
// run time and in the format-string check; to_formattable, to_underlying, as_pointer.
#include "zant/std_types.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "zant/format.h"
#include "zant/ranges.h"

namespace hooked {

// A scoped enum written by its name, one written as its number, and a class type
// written as its representation: each by a to_formattable found by argument-dependent
// lookup.
enum class colour { red, green };
inline const char* to_formattable(colour c) { return c == colour::red ? "red" : "green"; }
enum class level : unsigned char { low = 3, high = 250 };
constexpr auto to_formattable(level l) { return zant::to_underlying(l); }
struct money {
  long long cents;
};
inline std::string to_formattable(const money& m) {
  return std::to_string(m.cents / 100) + "." + std::to_string(m.cents % 100 / 10) +
         std::to_string(m.cents % 10);
}
// An unscoped enum returned by to_formattable is written as its number.
enum plain_state { idle = 4 };
struct task {
  plain_state state;
};
inline plain_state to_formattable(const task& t) { return t.state; }

}  // namespace hooked

// A type whose construction from an int throws: what leaves a variant valueless.
struct fragile {
  fragile() = default;
  explicit fragile(int) { throw std::runtime_error("fragile"); }
  fragile(const fragile&) = default;
  fragile(fragile&&) noexcept(false) {}
};

template <typename Char>
struct zant::formatter<fragile, Char> {
  constexpr const Char* parse(zant::basic_format_parse_context<Char>& ctx) {
    return ctx.begin();
  }
  template <typename Context>
  decltype(auto) format(const fragile&, Context& ctx) const {
    for (char c : std::string("fragile")) ctx.out().push_back(Char(c));
    return ctx.out();
  }
};

namespace {

using zant::internal::check_format_string;

template <typename Char>
std::basic_string<Char> widen(const std::string& s) {
  return std::basic_string<Char>(s.begin(), s.end());
}
std::string narrow(const std::wstring& s) {
  std::string r;
  for (wchar_t c : s) r += static_cast<char>(c);
  return r;
}

// The text of one formatting call, or "error: " and its message (ASCII wide text is
// narrowed for the comparison).
template <typename Char, typename... Args>
std::string outcome(const std::string& format_str, const Args&... args) {
  std::basic_string<Char> fmt = widen<Char>(format_str);
  try {
    std::basic_string<Char> r = zant::format(zant::runtime_format(fmt), args...);
    if constexpr (std::is_same<Char, char>::value)
      return r;
    else
      return narrow(r);
  } catch (const zant::format_error& e) {
    return std::string("error: ") + e.what();
  }
}

// What the format-string check says of format_str for arguments of the types Args:
// "ok", or "error: " and its message.
template <typename Char, typename... Args>
std::string check_outcome(const std::string& format_str) {
  std::basic_string<Char> fmt = widen<Char>(format_str);
  try {
    check_format_string<Char, Args...>(
        zant::basic_string_view<Char>(fmt.data(), fmt.size()));
    return "ok";
  } catch (const zant::format_error& e) {
    return std::string("error: ") + e.what();
  }
}

struct row {
  int line;
  const char* format;
  const char* expected;  // the text, or "error: MESSAGE"
};

// Formats narrow_value with each row's format string and wide_value (the same value
// with wide text) with the widened one: both must give the row's text, and the check
// of the format string must agree with the call (a fault with the same message).
template <typename N, typename W>
void check_both(const N& narrow_value, const W& wide_value,
                const std::vector<row>& rows) {
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << "row at line " << r.line << ": " << r.format);
    std::string expected = r.expected;
    bool fault = expected.rfind("error: ", 0) == 0;
    EXPECT_EQ(outcome<char>(r.format, narrow_value), expected) << "char";
    EXPECT_EQ(outcome<wchar_t>(r.format, wide_value), expected) << "wchar_t";
    EXPECT_EQ((check_outcome<char, N>(r.format)), fault ? expected : "ok")
        << "char check";
    EXPECT_EQ((check_outcome<wchar_t, W>(r.format)), fault ? expected : "ok")
        << "wchar_t check";
  }
}
template <typename T>
void check_both(const T& value, const std::vector<row>& rows) {
  check_both(value, value, rows);
}
// The same for a value that only narrow output takes (its text is narrow).
template <typename T>
void check_narrow(const T& value, const std::vector<row>& rows) {
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << "row at line " << r.line << ": " << r.format);
    std::string expected = r.expected;
    bool fault = expected.rfind("error: ", 0) == 0;
    EXPECT_EQ(outcome<char>(r.format, value), expected);
    EXPECT_EQ((check_outcome<char, T>(r.format)), fault ? expected : "ok") << "check";
  }
}

// ----- optional

TEST(StdTypesOptionalTest, ValuesAndNone) {
  check_both(
      std::optional<int>(7),
      {
          {__LINE__, "{}", "optional(7)"},
          {__LINE__, "{:>4}", "optional(   7)"},
          {__LINE__, "{:+#x}", "optional(+0x7)"},
          {__LINE__, "{:s}", "error: invalid type specifier"},
          {__LINE__, "{:.2}", "error: precision not allowed for this argument type"},
      });
  check_both(std::optional<int>(),
             {
                 {__LINE__, "{}", "none"},
                 {__LINE__, "{:>4}", "none"},
                 {__LINE__, "{:q}", "error: invalid type specifier"},
             });
  check_both(std::optional<std::string>("text"), std::optional<std::wstring>(L"text"),
             {
                 {__LINE__, "{}", "optional(\"text\")"},
                 {__LINE__, "{:>6}", "optional(  text)"},
                 {__LINE__, "{:?}", "optional(\"text\")"},
                 {__LINE__, "{:.2}", "optional(te)"},
                 {__LINE__, "{:d}", "error: invalid type specifier"},
             });
  check_both(std::optional<char>('c'), std::optional<wchar_t>(L'c'),
             {
                 {__LINE__, "{}", "optional('c')"},
                 {__LINE__, "{:d}", "optional(99)"},
             });
  check_both(std::optional<std::optional<double>>(1.5),
             {
                 {__LINE__, "{}", "optional(optional(1.5))"},
                 {__LINE__, "{:.3f}", "optional(optional(1.500))"},
             });
}

// ----- variant and monostate

TEST(StdTypesVariantTest, AlternativesAndMonostate) {
  using narrow_variant = std::variant<std::monostate, int, std::string, char>;
  using wide_variant = std::variant<std::monostate, int, std::wstring, wchar_t>;
  std::vector<row> empty_only = {
      {__LINE__, "{:>9}", "error: invalid format specifier for this type"},
      {__LINE__, "{:x}", "error: invalid format specifier for this type"},
  };
  check_both(narrow_variant(42), wide_variant(42), {{__LINE__, "{}", "variant(42)"}});
  check_both(narrow_variant(std::string("a")), wide_variant(std::wstring(L"a")),
             {{__LINE__, "{}", "variant(\"a\")"}});
  check_both(narrow_variant('\n'), wide_variant(L'\n'),
             {{__LINE__, "{}", "variant('\\n')"}});
  check_both(narrow_variant(), wide_variant(), {{__LINE__, "{}", "variant(monostate)"}});
  check_both(narrow_variant(1), wide_variant(1), empty_only);
  check_both(std::monostate(), {{__LINE__, "{}", "monostate"}});
  check_both(std::monostate(), empty_only);
  // Alternatives of one type are told apart by their index.
  check_both(std::variant<int, int>(std::in_place_index<1>, 5),
             {{__LINE__, "{}", "variant(5)"}});
}

TEST(StdTypesVariantTest, ValuelessByException) {
  std::variant<int, fragile> v = 1;
  EXPECT_THROW(v.emplace<fragile>(1), std::runtime_error);
  ASSERT_TRUE(v.valueless_by_exception());
  EXPECT_EQ(zant::format("{}", v), "variant(valueless by exception)");
  EXPECT_EQ(zant::format(L"{}", v), L"variant(valueless by exception)");
  EXPECT_EQ(zant::format("{}", std::variant<int, fragile>(fragile())),
            "variant(fragile)");
}

// ----- expected

#if defined(__cpp_lib_expected)
TEST(StdTypesExpectedTest, ValuesAndErrors) {
  check_both(std::expected<int, std::string>(42), std::expected<int, std::wstring>(42),
             {
                 {__LINE__, "{}", "expected(42)"},
                 {__LINE__, "{:x}", "error: invalid format specifier for this type"},
             });
  check_both(std::expected<int, std::string>(std::unexpect, "bad"),
             std::expected<int, std::wstring>(std::unexpect, L"bad"),
             {{__LINE__, "{}", "unexpected(\"bad\")"}});
  check_both(std::expected<void, int>(), {{__LINE__, "{}", "expected()"}});
  check_both(std::expected<void, int>(std::unexpect, 3),
             {{__LINE__, "{}", "unexpected(3)"}});
}
#endif

// ----- filesystem::path

TEST(StdTypesPathTest, AsciiPaths) {
  check_both(std::filesystem::path("dir/file.txt"),
             {
                 {__LINE__, "{}", "dir/file.txt"},
                 {__LINE__, "{:>14}", "  dir/file.txt"},
                 {__LINE__, "{:*^16}", "**dir/file.txt**"},
                 {__LINE__, "{:?}", "\"dir/file.txt\""},
                 {__LINE__, "{:g}", "dir/file.txt"},
                 {__LINE__, "{:>16?g}", "  \"dir/file.txt\""},
                 {__LINE__, "{:g?}", "error: invalid format specifier for this type"},
                 {__LINE__, "{:x}", "error: invalid format specifier for this type"},
                 {__LINE__, "{:.3}", "error: invalid format specifier for this type"},
                 {__LINE__, "{:=9}", "error: format specifier requires numeric argument"},
                 {__LINE__, "{:+}", "error: invalid format specifier for this type"},
             });
  check_both(std::filesystem::path("tab\there"), {{__LINE__, "{:?}", "\"tab\\there\""}});
}

// A path of native units: char (UTF-8) on POSIX, wchar_t (UTF-16) on Windows.
#if defined(_WIN32)
std::filesystem::path native_path(const wchar_t* wide, const char*) { return wide; }
#else
std::filesystem::path native_path(const wchar_t*, const char* utf8) { return utf8; }
#endif

TEST(StdTypesPathTest, NonAsciiPathsInEachEncoding) {
  std::filesystem::path p =
      native_path(L"caf\u00e9/\U0001F600", "caf\xC3\xA9/\xF0\x9F\x98\x80");
  EXPECT_EQ(zant::format("{}", p), "caf\xC3\xA9/\xF0\x9F\x98\x80");
  EXPECT_EQ(zant::format(L"{}", p), L"caf\u00e9/\U0001F600");
  // The width counts code units of the output.
  EXPECT_EQ(zant::format("{:>11}", p), " caf\xC3\xA9/\xF0\x9F\x98\x80");
  EXPECT_EQ(zant::format(L"{:>8}", p),
            std::wstring(sizeof(wchar_t) == 2 ? 1 : 2, L' ') + L"caf\u00e9/\U0001F600");
}

TEST(StdTypesPathTest, IllFormedTextBecomesReplacementCharacters) {
#if defined(_WIN32)
  const wchar_t units[] = {L'a', static_cast<wchar_t>(0xD800), L'b', 0};
  std::filesystem::path p(units);
#else
  std::filesystem::path p(
      "a\xFF"
      "b");
#endif
  EXPECT_EQ(zant::format("{}", p),
            "a\xEF\xBF\xBD"
            "b");
  EXPECT_EQ(zant::format(L"{}", p), L"a\uFFFDb");
}

TEST(StdTypesPathTest, GenericForm) {
#if defined(_WIN32)
  std::filesystem::path p(L"dir\\sub\\file");
  EXPECT_EQ(zant::format("{}", p), "dir\\sub\\file");
  EXPECT_EQ(zant::format("{:g}", p), "dir/sub/file");
  EXPECT_EQ(zant::format(L"{:g}", p), L"dir/sub/file");
#else
  std::filesystem::path p("dir\\sub/file");
  EXPECT_EQ(zant::format("{:g}", p), "dir\\sub/file");
  EXPECT_EQ(zant::format(L"{:g}", p), L"dir\\sub/file");
#endif
}

// ----- error_code

TEST(StdTypesErrorCodeTest, CategoryAndValue) {
  check_both(std::make_error_code(std::errc::no_such_file_or_directory),
             {
                 {__LINE__, "{}", "generic:2"},
                 {__LINE__, "{:>11}", "  generic:2"},
                 {__LINE__, "{:*<11}", "generic:2**"},
                 {__LINE__, "{:d}", "error: invalid format specifier for this type"},
                 {__LINE__, "{:010}", "error: invalid format specifier for this type"},
             });
  check_both(std::error_code(5, std::system_category()),
             {{__LINE__, "{:^10}", " system:5 "}});
  check_both(std::error_code(-12, std::generic_category()),
             {{__LINE__, "{}", "generic:-12"}});
  check_both(std::error_code(), {{__LINE__, "{}", "system:0"}});
}

// ----- thread::id

TEST(StdTypesThreadIdTest, AsOperatorWritesIt) {
  for (std::thread::id id : {std::this_thread::get_id(), std::thread::id()}) {
    std::ostringstream narrow_reference;
    narrow_reference << id;
    std::wostringstream wide_reference;
    wide_reference << id;
    EXPECT_EQ(zant::format("{}", id), narrow_reference.str());
    EXPECT_EQ(zant::format(L"{}", id), wide_reference.str());
    std::string padded = narrow_reference.str();
    padded.insert(0, 60 - padded.size(), '.');
    EXPECT_EQ(zant::format("{:.>60}", id), padded);
  }
  EXPECT_EQ(outcome<char>("{:x}", std::thread::id()),
            "error: invalid format specifier for this type");
}

// ----- bitset

TEST(StdTypesBitsetTest, BitsFromTheHighest) {
  check_both(std::bitset<6>(5),
             {
                 {__LINE__, "{}", "000101"},
                 {__LINE__, "{:>8}", "  000101"},
                 {__LINE__, "{:_^10}", "__000101__"},
                 {__LINE__, "{:b}", "error: invalid format specifier for this type"},
             });
  check_both(std::bitset<70>().set(69).set(0),
             {{__LINE__, "{}", ("1" + std::string(68, '0') + "1").c_str()}});
  check_both(std::bitset<0>(), {{__LINE__, "[{:3}]", "[   ]"}});
}

// ----- exceptions

struct custom_failure : std::exception {
  const char* what() const noexcept override { return "custom failure"; }
};

TEST(StdTypesExceptionTest, What) {
  check_both(std::runtime_error("boom"),
             {
                 {__LINE__, "{}", "boom"},
                 {__LINE__, "{:<6}|", "boom  |"},
                 {__LINE__, "{:?}", "error: invalid format specifier for this type"},
             });
  check_both(custom_failure(), {{__LINE__, "{:>15}", " custom failure"}});
  // Through a reference to the base: the derived class's what().
  std::out_of_range derived("out of range");
  const std::exception& base = derived;
  EXPECT_EQ(zant::format("{}", base), "out of range");
  EXPECT_EQ(zant::format(L"{}", base), L"out of range");
  zant::format_error own("bad spec");
  EXPECT_EQ(zant::format("{}", own), "bad spec");
}

// ----- source_location

#if defined(__cpp_lib_source_location)
TEST(StdTypesSourceLocationTest, FileLineColumnFunction) {
  std::source_location here = std::source_location::current();
  std::string expected = std::string(here.file_name()) + ":" +
                         std::to_string(here.line()) + ":" +
                         std::to_string(here.column()) + ": " + here.function_name();
  EXPECT_EQ(zant::format("{}", here), expected);
  EXPECT_EQ(zant::format("{:>{}}", here, expected.size() + 2), "  " + expected);
  EXPECT_EQ(outcome<char>("{:d}", here), "error: invalid format specifier for this type");
}
#endif

// ----- atomics

TEST(StdTypesAtomicTest, LoadedValueWithItsSpec) {
  std::atomic<int> n{42};
  EXPECT_EQ(zant::format("{} {:+} {:#x} {:>5}", n, n, n, n), "42 +42 0x2a    42");
  EXPECT_EQ(zant::format(L"{:b}", n), L"101010");
  std::atomic<bool> b{true};
  EXPECT_EQ(zant::format("{} {:d}", b, b), "true 1");
  std::atomic<double> d{0.25};
  EXPECT_EQ(zant::format("{:.3f}", d), "0.250");
  EXPECT_EQ(outcome<char>("{:s}", n), "error: invalid type specifier");
  EXPECT_EQ((check_outcome<char, std::atomic<int>>("{:s}")),
            "error: invalid type specifier");
#if defined(__cpp_lib_atomic_flag_test)
  std::atomic_flag flag;
  flag.clear();
  EXPECT_EQ(zant::format("{}", flag), "false");
  flag.test_and_set();
  EXPECT_EQ(zant::format("{:>6} {:d}", flag, flag), "  true 1");
#endif
}

// ----- to_formattable, to_underlying, as_pointer

TEST(FormattableHookTest, ScopedEnumsAndClassTypes) {
  check_narrow(hooked::colour::green,
               {
                   {__LINE__, "{}", "green"},
                   {__LINE__, "{:>7}", "  green"},
                   {__LINE__, "{:.3}", "gre"},
                   {__LINE__, "{:d}", "error: invalid type specifier"},
               });
  check_both(hooked::level::high, {
                                      {__LINE__, "{}", "250"},
                                      {__LINE__, "{:#x}", "0xfa"},
                                      {__LINE__, "{:05}", "00250"},
                                      {__LINE__, "{:s}", "error: invalid type specifier"},
                                  });
  check_narrow(hooked::money{1205}, {
                                        {__LINE__, "{}", "12.05"},
                                        {__LINE__, "{:*>7}", "**12.05"},
                                    });
  check_both(hooked::task{hooked::idle},
             {{__LINE__, "{}", "4"}, {__LINE__, "{:#x}", "0x4"}});
}

TEST(FormattableHookTest, InsideOtherFormatters) {
  EXPECT_EQ(zant::format("{}", std::optional<hooked::colour>(hooked::colour::red)),
            "optional(red)");
  std::vector<hooked::level> levels{hooked::level::low, hooked::level::high};
  EXPECT_EQ(zant::format("{::x}", levels), "[3, fa]");
  EXPECT_EQ(zant::format("{}", std::variant<hooked::colour, int>(hooked::colour::red)),
            "variant(red)");
  EXPECT_EQ(zant::format(L"{:>5}", std::optional<hooked::level>(hooked::level::low)),
            L"optional(    3)");
}

enum unscoped { first = 1, second };

TEST(FormattableHookTest, UnscopedEnumsStayIntegers) {
  EXPECT_EQ(zant::format("{} {:x}", second, second), "2 2");
}

static_assert(zant::to_underlying(hooked::level::high) == 250, "");
static_assert(
    std::is_same<decltype(zant::to_underlying(hooked::level::low)), unsigned char>::value,
    "");

TEST(AsPointerTest, RawAndSmartPointers) {
  int value = 0;
  auto unique = std::make_unique<int>(1);
  auto shared = std::make_shared<double>(2.0);
  const void* raw = &value;
  EXPECT_EQ(zant::format("{}", zant::as_pointer(&value)), zant::format("{}", raw));
  EXPECT_EQ(zant::format("{:p}", zant::as_pointer(unique)),
            zant::format("{}", static_cast<const void*>(unique.get())));
  EXPECT_EQ(zant::format(L"{}", zant::as_pointer(shared)),
            zant::format(L"{}", static_cast<const void*>(shared.get())));
  std::unique_ptr<int> empty;
  EXPECT_EQ(zant::format("{}", zant::as_pointer(empty)), "0x0");
  EXPECT_EQ(zant::as_pointer(nullptr), nullptr);
  const int* to_const = &value;
  EXPECT_EQ(zant::as_pointer(to_const), raw);
}

// ----- the check of constant format strings

static_assert(check_format_string<char, std::optional<int>, int>("{0:>{1}} {0:x}"), "");
static_assert(check_format_string<char, std::filesystem::path>("{:*^20?g}"), "");
static_assert(check_format_string<wchar_t, std::error_code, int>(L"{:<{}}"), "");
static_assert(check_format_string<char, hooked::colour>("{:>8}"), "");
static_assert(check_format_string<char, std::variant<int, std::monostate>>("{}"), "");

}  // namespace
