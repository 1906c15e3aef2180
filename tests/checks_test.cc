// Tests of the format-string checks (what a constant format string is checked for as a
// program compiles): the check run in constant evaluations, and the same check run at
// run time, where it throws, against what formatting calls give, on tables of strings
// and on random ones; which formatters' specs are checked; format_string,
// runtime_format and ZANT_CHECKED.
#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>

#include "zant/chrono.h"
#include "zant/format.h"

namespace {

using zant::internal::check_format_string;

// What the check says of format_str for arguments of the types Args: "ok", or the
// message of its fault. Run at run time, where a fault throws format_error.
template <typename Char, typename... Args>
std::string check_outcome(const std::basic_string<Char>& format_str) {
  try {
    check_format_string<Char, Args...>(
        zant::basic_string_view<Char>(format_str.data(), format_str.size()));
    return "ok";
  } catch (const zant::format_error& e) {
    return e.what();
  }
}

// What a formatting call gives: "ok", or the message of its format_error.
template <typename Char, typename... Args>
std::string run_outcome(const std::basic_string<Char>& format_str, const Args&... args) {
  try {
    zant::format(zant::runtime_format(format_str), args...);
    return "ok";
  } catch (const zant::format_error& e) {
    return e.what();
  }
}

template <typename Char>
std::basic_string<Char> widen(const std::string& s) {
  return std::basic_string<Char>(s.begin(), s.end());
}

// The faults that depend on the arguments' values, which a check cannot know: a
// formatting call may report one where the check finds no fault, or a different one.
bool depends_on_values(const std::string& message) {
  return message == "negative width" || message == "negative precision" ||
         message == "number is too big" || message == "string pointer is null";
}

// ----- The check in constant evaluations

// A check that passes is a constant expression (and one that fails is not: the
// compile-fail programs of tests/compile_fail show that).
static_assert(check_format_string<char, int, double>("{} {:>8.3f}"), "");
static_assert(check_format_string<char, const char*, int, unsigned>("{0:*^{1}.{2}}"), "");
static_assert(check_format_string<wchar_t, wchar_t, bool>(L"{:c}{:#x}"), "");
static_assert(check_format_string<char, zant::named_arg<int, char>>("{n:>4}|{0}"), "");
static_assert(check_format_string<char, std::chrono::seconds>("{:%H:%M:%S}"), "");
static_assert(check_format_string<char>("{{}} }}"), "");

// ----- The check against formatting calls

// One argument of every kind, and a named one; rows whose check and call agree.
struct check_row {
  int line;
  const char* format;
  const char* expected;  // "ok" or the message of the fault
};

template <typename Char>
void check_agreement(const std::vector<check_row>& rows) {
  using text = std::basic_string<Char>;
  text str = widen<Char>("str");
  const Char* cstr = str.c_str();
  const void* pointer = nullptr;
  for (const check_row& r : rows) {
    SCOPED_TRACE(testing::Message() << "row at line " << r.line << ": " << r.format);
    text fmt = widen<Char>(r.format);
    // 0: int, 1: unsigned, 2: double, 3: C string, 4: string, 5: character,
    // 6: bool, 7: pointer, 8: long long, 9: named int "w".
    std::string checked =
        check_outcome<Char, int, unsigned, double, const Char*, text, Char, bool,
                      const void*, long long, zant::named_arg<int, Char>>(fmt);
    std::string ran = run_outcome(fmt, 42, 7u, 2.5, cstr, str, Char('c'), true, pointer,
                                  -5ll, zant::arg(widen<Char>("w").c_str(), 3));
    EXPECT_EQ(checked, r.expected) << "check";
    EXPECT_EQ(ran, r.expected) << "formatting call";
  }
}

TEST(ChecksTest, AgreesWithTheFormattingCall) {
  std::vector<check_row> rows = {
      {__LINE__, "", "ok"},
      {__LINE__, "{} {} {:.1f} {} {:>5} {:c} {:d} {:p} {:+}", "ok"},
      {__LINE__, "{{}}{0}{0:x}", "ok"},
      {__LINE__, "a}b", "unmatched '}' in format string"},
      {__LINE__, "}}}", "unmatched '}' in format string"},
      {__LINE__, "x{", "invalid format string"},
      {__LINE__, "{-1}", "invalid format string"},
      {__LINE__, "{01}", "invalid format string"},
      {__LINE__, "{0", "invalid format string"},
      {__LINE__, "{0:", "missing '}' in format string"},
      {__LINE__, "{:<5", "missing '}' in format string"},
      {__LINE__, "{:ab}", "missing '}' in format string"},
      {__LINE__, "{0 }", "invalid format string"},
      {__LINE__, "{w }", "missing '}' in format string"},
      {__LINE__, "{2147483648}", "number is too big"},
      {__LINE__, "{:2147483648}", "number is too big"},
      {__LINE__, "{10}", "argument index out of range"},
      {__LINE__, "{} {} {} {} {} {} {} {} {} {} {}", "argument index out of range"},
      {__LINE__, "{0:{10}}", "argument index out of range"},
      {__LINE__, "{0} {}", "cannot switch from manual to automatic argument indexing"},
      {__LINE__, "{0:{}}", "cannot switch from manual to automatic argument indexing"},
      {__LINE__, "{} {1}", "cannot switch from automatic to manual argument indexing"},
      {__LINE__, "{:{1}}", "cannot switch from automatic to manual argument indexing"},
      {__LINE__, "{w} {w:>{w}} {0:{w}}", "ok"},
      {__LINE__, "{:{<5}", "invalid fill character '{'"},
      {__LINE__, "{:.}", "missing precision specifier"},
      {__LINE__, "{2:.x}", "missing precision specifier"},
      {__LINE__, "{3:+}", "format specifier requires numeric argument"},
      {__LINE__, "{4:#}", "format specifier requires numeric argument"},
      {__LINE__, "{7:=8}{7:08}{7:*=8P}", "ok"},
      {__LINE__, "{3:=8}", "format specifier requires numeric argument"},
      {__LINE__, "{3:08p}", "format specifier requires numeric argument"},
      {__LINE__, "{7:+}", "format specifier requires numeric argument"},
      {__LINE__, "{7:#P}", "format specifier requires numeric argument"},
      {__LINE__, "{0:L}{1:Ld}{2:L.2f}{2:.2Lf}{8:Lx}{6:L}{6:Ls}{5:L}{2:>+12.3Le}", "ok"},
      {__LINE__, "{3:L}", "format specifier requires numeric argument"},
      {__LINE__, "{4:Ls}", "format specifier requires numeric argument"},
      {__LINE__, "{7:L}", "format specifier requires numeric argument"},
      {__LINE__, "{0:LL}", "invalid type specifier"},
      {__LINE__, "{2:L.2L}", "invalid type specifier"},
      {__LINE__, "{0:c}{1:>3c}{6:s}{6:>6s}", "ok"},  // not 8: -5 is no unsigned wchar_t
      {__LINE__, "{2:c}", "invalid type specifier"},
      {__LINE__, "{0:+c}", "invalid format specifier for char"},
      {__LINE__, "{0:#c}", "invalid format specifier for char"},
      {__LINE__, "{6:+s}", "format specifier requires signed argument"},
      {__LINE__, "{1:+}", "format specifier requires signed argument"},
      {__LINE__, "{6: }", "format specifier requires signed argument"},
      {__LINE__, "{0:.2}", "precision not allowed for this argument type"},
      {__LINE__, "{5:.{0}}", "precision not allowed for this argument type"},
      {__LINE__, "{7:.1}", "precision not allowed for this argument type"},
      {__LINE__, "{0:s}", "invalid type specifier"},
      {__LINE__, "{2:d}", "invalid type specifier"},
      {__LINE__, "{3:x}", "invalid type specifier"},
      {__LINE__, "{4:p}", "invalid type specifier"},
      {__LINE__, "{6:c}", "invalid type specifier"},
      {__LINE__, "{7:s}", "invalid type specifier"},
      {__LINE__, "{3:p}{5:d}{6:x}{8:b}", "ok"},
      {__LINE__, "{5:+}", "invalid format specifier for char"},
      {__LINE__, "{5:#c}", "invalid format specifier for char"},
      {__LINE__, "{5:+d}", "ok"},
      {__LINE__, "{3:?}{4:?}{5:?}{4:>9.3?}{5:^5?}", "ok"},
      {__LINE__, "{0:?}", "invalid type specifier"},
      {__LINE__, "{2:?}", "invalid type specifier"},
      {__LINE__, "{6:?}", "invalid type specifier"},
      {__LINE__, "{7:?}", "invalid type specifier"},
      {__LINE__, "{5:+?}", "invalid format specifier for char"},
      {__LINE__, "{5:#?}", "invalid format specifier for char"},
      {__LINE__, "{4:#?}", "format specifier requires numeric argument"},
      {__LINE__, "{4:{2}}", "width is not integer"},
      {__LINE__, "{4:{5}}", "width is not integer"},
      {__LINE__, "{4:{6}}", "width is not integer"},
      {__LINE__, "{4:.{3}}", "precision is not integer"},
      {__LINE__, "{4:{1}.{0}}", "ok"},
      {__LINE__, "{4:{9}}", "ok"},  // a named argument used by its position
      // The first fault of the string is the one reported, as in a formatting call.
      {__LINE__, "{0:s} }", "invalid type specifier"},
      {__LINE__, "} {0:s}", "unmatched '}' in format string"},
  };
  check_agreement<char>(rows);
  check_agreement<wchar_t>(rows);
}

TEST(ChecksTest, ValueFaultsAndNamesAreLeftToTheFormattingCall) {
  using zant::named_arg;
  // A negative width, a null string, a float precision beyond the writers' limit.
  EXPECT_EQ((check_outcome<char, int, long long>("{:{}}")), "ok");
  EXPECT_EQ(run_outcome(std::string("{:{}}"), 1, -5ll), "negative width");
  EXPECT_EQ((check_outcome<char, const char*>("{}")), "ok");
  EXPECT_EQ(run_outcome(std::string("{}"), static_cast<const char*>(nullptr)),
            "string pointer is null");
  EXPECT_EQ((check_outcome<char, double>("{:.2147483000f}")), "ok");
  EXPECT_EQ(run_outcome(std::string("{:.2147483000f}"), 1.5), "number is too big");
  // A name selects its argument as the call runs: its spec is not checked, nor (when
  // the spec has a nested field, whose id may take part in the numbering) what
  // follows it.
  EXPECT_EQ((check_outcome<char, named_arg<int, char>>("{n:s} {n:q}")), "ok");
  EXPECT_EQ((check_outcome<char, named_arg<int, char>, int>("{n:{}} {:s} {5}")), "ok");
  EXPECT_EQ((check_outcome<char, named_arg<int, char>, int>("{n:5} {1:s}")),
            "invalid type specifier");
  EXPECT_EQ((check_outcome<char, named_arg<int, char>>("{m}")), "ok");
  EXPECT_EQ(run_outcome(std::string("{m}"), zant::arg("n", 1)), "argument not found");
  // Without a named argument no name can be found, and the check says so.
  EXPECT_EQ((check_outcome<char, int>("{n}")), "argument not found");
  EXPECT_EQ((check_outcome<char, int>("{:{n}}")), "argument not found");
  EXPECT_EQ(run_outcome(std::string("{:{n}}"), 1), "argument not found");
}

// Random strings over the grammar's code units, checked for one list of arguments
// and formatted with it: a check that finds a fault reports the fault the call reports
// (or the call fails earlier on a value), and a check that finds none is never wrong
// but about values.
template <typename Char>
void sweep(std::mt19937& random, int count) {
  static const char alphabet[] = "{{{}}}}::<>^=+- #0123456789.xdsfceXpPLbn%{}w";
  std::uniform_int_distribution<size_t> length(0, 14), unit(0, sizeof alphabet - 2);
  using text = std::basic_string<Char>;
  text str = widen<Char>("str");
  int faults = 0, checked = 0;
  for (int i = 0; i < count; ++i) {
    std::string s;
    for (size_t n = length(random); n > 0; --n) s += alphabet[unit(random)];
    text fmt = widen<Char>(s);
    // 0: int, 1: negative int, 2: double, 3: string, 4: character, 5: bool,
    // 6: unsigned.
    std::string check =
        check_outcome<Char, int, int, double, text, Char, bool, unsigned>(fmt);
    std::string run = run_outcome(fmt, 42, -1, 2.5, str, Char('c'), true, 7u);
    if (check == run || depends_on_values(run)) {
      faults += run != "ok";
      checked += check != "ok";
      continue;
    }
    ADD_FAILURE() << "\"" << s << "\": the check says " << check << ", the call " << run;
  }
  // The sweep reaches both outcomes.
  EXPECT_GT(faults, count / 4);
  EXPECT_GT(count - faults, count / 20);
  EXPECT_GT(checked, count / 4);
}

TEST(ChecksTest, AgreesWithTheFormattingCallOnRandomStrings) {
  std::mt19937 random(20241213);
  sweep<char>(random, 30000);
  sweep<wchar_t>(random, 10000);
}

// ----- Which formatters' specs are checked

struct plain_type {
  int v;
};
struct constant_type {
  int v;
};
struct refusing_type {
  int v;
};
struct holding_type {
  int v;
};
struct derived_type {
  double v;
};

}  // namespace

// parse is not constexpr (the rgb of docs/api.md): its specs wait for the run time.
template <>
struct zant::formatter<plain_type> {
  const char* parse(zant::format_parse_context& ctx) { return ctx.begin(); }
  void format(const plain_type& p, zant::format_context& ctx) {
    zant::format_to(ctx.out(), "{}", p.v);
  }
};

// A constexpr parse that takes "s" or nothing, and with "*" an argument of its own.
template <typename Char>
struct zant::formatter<constant_type, Char> {
  bool star = false;
  constexpr const Char* parse(zant::basic_format_parse_context<Char>& ctx) {
    auto it = ctx.begin();
    if (it != ctx.end() && *it == Char('s')) ++it;
    if (it != ctx.end() && *it == Char('*')) star = ctx.next_arg_id() >= 0, ++it;
    return it;
  }
  void format(const constant_type& c, zant::buffer_context<Char>& ctx) const {
    ctx.out().push_back(static_cast<Char>('0' + c.v));
  }
};

// A constexpr parse that fails on the spec of a field without one: it cannot be run
// on "}", and is left to the run time.
template <>
struct zant::formatter<refusing_type> {
  constexpr const char* parse(zant::format_parse_context& ctx) {
    if (*ctx.begin() == '}') throw zant::format_error("a spec is needed");
    return ctx.begin() + 1;
  }
  void format(const refusing_type&, zant::format_context& ctx) {
    ctx.out().push_back('r');
  }
};

// A formatter with a member that a constant evaluation cannot make.
template <>
struct zant::formatter<holding_type> {
  std::string prefix = "#";
  constexpr const char* parse(zant::format_parse_context& ctx) { return ctx.begin(); }
  void format(const holding_type& h, zant::format_context& ctx) {
    zant::format_to(ctx.out(), "{}{}", prefix, h.v);
  }
};

// A formatter that takes the spec of double's.
template <>
struct zant::formatter<derived_type> : zant::formatter<double> {
  void format(const derived_type& d, zant::format_context& ctx) const {
    zant::formatter<double>::format(d.v, ctx);
  }
};

namespace {

template <typename T>
constexpr bool parse_is_checked() {
  return zant::internal::checked_arg_of<char, T>().has_parse;
}

TEST(ChecksTest, FormattersWhoseParseCanRunAreChecked) {
  static_assert(!parse_is_checked<plain_type>(), "");
  static_assert(parse_is_checked<constant_type>(), "");
  static_assert(!parse_is_checked<refusing_type>(), "");
  static_assert(parse_is_checked<derived_type>(), "");
  static_assert(parse_is_checked<std::chrono::seconds>(), "");
  static_assert(parse_is_checked<std::tm>(), "");
  static_assert(parse_is_checked<zant::named_arg<constant_type, char>>(), "");
#if ZANT_CPLUSPLUS < 202002L
  // (A constant evaluation may make a std::string in C++20, as the library allows.)
  static_assert(!parse_is_checked<holding_type>(), "");
#endif

  // A spec that only the run time can read ends the check, whatever follows.
  EXPECT_EQ((check_outcome<char, plain_type, int>("{:x}{:q} }")), "ok");
  EXPECT_EQ((check_outcome<char, refusing_type, int>("{:x} {1:q}")), "ok");
  // A field without a spec is taken to be one (its formatter sees the '}').
  EXPECT_EQ((check_outcome<char, plain_type, int>("{} {:q}")), "invalid type specifier");
  // A parse that can run is run: where it stops, and the numbering it takes part in.
  EXPECT_EQ((check_outcome<char, constant_type>("{:s}{}")),
            "argument index out of range");
  EXPECT_EQ((check_outcome<char, constant_type>("{:x}")), "unknown format specifier");
  EXPECT_EQ(run_outcome(std::string("{:x}"), constant_type{1}),
            "unknown format specifier");
  EXPECT_EQ((check_outcome<char, constant_type, int, int>("{:s*}|{}")), "ok");
  EXPECT_EQ((check_outcome<char, constant_type, int>("{:*}|{}")),
            "argument index out of range");
  EXPECT_EQ((check_outcome<wchar_t, constant_type, int>(L"{0:*}|{1}")),
            "cannot switch from manual to automatic argument indexing");
  EXPECT_EQ((check_outcome<char, derived_type, int>("{:+.{}e}")), "ok");
  EXPECT_EQ((check_outcome<char, derived_type, double>("{:+.{}e}")),
            "precision is not integer");
  EXPECT_EQ((check_outcome<char, derived_type>("{:c}")), "invalid type specifier");
  EXPECT_EQ(run_outcome(std::string("{:c}"), derived_type{1}), "invalid type specifier");
  // The chrono formatters: their conversions, nested fields and numbering.
  EXPECT_EQ((check_outcome<char, std::chrono::seconds>("{:%Y}")),
            "chrono conversion not applicable to this type");
  EXPECT_EQ((check_outcome<char, std::chrono::seconds, double>("{:{}%T}")),
            "width is not integer");
  EXPECT_EQ((check_outcome<char, std::chrono::seconds, int>("{:{}%T} {}")),
            "argument index out of range");
  // A named argument with a formatter of its own: a name's spec may be anything.
  EXPECT_EQ((check_outcome<char, zant::named_arg<plain_type, char>>("{p:anything} }")),
            "ok");
}

// ----- format_string, runtime_format, ZANT_CHECKED

// A function of the user's that passes its format string on.
template <typename... Args>
std::string joined(zant::format_string<Args...> format_str, Args&&... args) {
  return "<" + zant::format(format_str, args...) + ">";
}

TEST(ChecksFormatStringTest, FrontEndsTakeCheckedAndRunTimeStrings) {
  EXPECT_EQ(joined("{}-{}", 1, std::string("two")), "<1-two>");
  int three = 3;
  EXPECT_EQ(joined("{:x}", three), "<3>");  // an lvalue: Args is int&
  EXPECT_EQ(joined(ZANT_CHECKED("{:>3}"), 'c'), "<  c>");
  std::string run_time = "{1}{0}";
  EXPECT_EQ(joined(zant::runtime_format(run_time), 'a', 'b'), "<ba>");
  EXPECT_EQ(zant::format(ZANT_CHECKED(L"{}|{:.1f}"), L"w", 0.25), L"w|0.2");
  zant::memory_buffer buf;
  zant::format_to(buf, ZANT_CHECKED("{}"), 5);
  zant::format_to(buf, zant::runtime_format(std::string_view("{}!")), 6);
  EXPECT_EQ(zant::to_string(buf), "56!");
  // A string known at run time is checked as it formats.
  EXPECT_THROW(zant::format(zant::runtime_format(run_time), 1), zant::format_error);
  zant::format_string<int> copy = zant::runtime_format("{:>4}");
  EXPECT_EQ(zant::format(copy, 7), "   7");
  EXPECT_EQ(copy.get().size(), 5u);
}

constexpr std::string_view namespace_view = "[{}]";

TEST(ChecksFormatStringTest, WhatMakesAFormatString) {
  using narrow = zant::format_string<int>;
  // runtime_format and ZANT_CHECKED in every language version; the literals and
  // constant views too (checked in C++20).
  static_assert(std::is_constructible<narrow, zant::runtime_format_string<char>>::value,
                "");
  auto checked = ZANT_CHECKED("{}");
  auto wide_checked = ZANT_CHECKED(L"{}");
  static_assert(std::is_convertible<decltype(checked), narrow>::value, "");
  static_assert(!std::is_convertible<decltype(wide_checked), narrow>::value, "");
  static_assert(!std::is_convertible<const wchar_t*, narrow>::value, "");
  static_assert(std::is_convertible<const char(&)[3], narrow>::value, "");
  // Strings that no constant can be: only C++17 takes them, unchecked.
  static_assert(std::is_convertible<std::string, narrow>::value == !ZANT_CONSTEVAL_CHECKS,
                "");
  // The argument types are taken without references and cv.
  static_assert(std::is_same<zant::format_string<const int&, char&&>,
                             zant::basic_format_string<char, int, char>>::value,
                "");
  EXPECT_EQ(zant::format(ZANT_CHECKED(namespace_view), 4), "[4]");
}

// The faults' functions, made from ZANT_FORMAT_FAULTS: each throws format_error with
// the message the list gives it (the same text as its fault_message), and no two
// faults share a message.
struct fault_row {
  const char* name;
  const char* listed;
  const char* message;
  void (*raise)();
};
#define FAULT_ROW(name, text)                                 \
  fault_row{#name, text, zant::internal::fault_message::name, \
            [] { zant::internal::format_fault::name(); }},
constexpr fault_row fault_rows[] = {ZANT_FORMAT_FAULTS(FAULT_ROW)};
#undef FAULT_ROW

TEST(ChecksFaultTest, EachFaultThrowsItsMessage) {
  std::set<std::string> messages;
  for (const fault_row& row : fault_rows) {
    SCOPED_TRACE(row.name);
    EXPECT_STREQ(row.message, row.listed);
    EXPECT_TRUE(messages.insert(row.listed).second);
    try {
      row.raise();
      ADD_FAILURE() << "returned";
    } catch (const zant::format_error& e) {
      EXPECT_STREQ(e.what(), row.listed);
    }
  }
}

}  // namespace
