// Tests of zant built without exceptions, in a program built without them: good
// strings format as always, the error-returning forms return every fault of the
// grammar, and what would throw reports to stderr and aborts.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "tests/char_types.h"
#include "tests/file_testing.h"
#include "tests/try_format_cases.h"
#include "zant/args.h"
#include "zant/format.h"

static_assert(!ZANT_HAS_EXCEPTIONS, "this program is built without exceptions");

namespace {

// Matches the whole of stderr against "<path ending in file>:<digits>: <kind>:
// <message>", the form of an assertion report, with nothing after the message.
class report_matcher : public testing::MatcherInterface<const std::string&> {
 public:
  report_matcher(std::string file, std::string tail)
      : file_(std::move(file)), tail_(std::move(tail)) {}

  bool MatchAndExplain(const std::string& s,
                       testing::MatchResultListener*) const override {
    if (s.size() < tail_.size() ||
        s.compare(s.size() - tail_.size(), tail_.size(), tail_) != 0)
      return false;
    std::string head = s.substr(0, s.size() - tail_.size());
    size_t colon = head.rfind(':');
    if (colon == std::string::npos || colon + 1 == head.size()) return false;
    for (size_t i = colon + 1; i < head.size(); ++i)
      if (head[i] < '0' || head[i] > '9') return false;
    std::string path = head.substr(0, colon);
    return path.size() >= file_.size() &&
           path.compare(path.size() - file_.size(), file_.size(), file_) == 0;
  }
  void DescribeTo(std::ostream* os) const override {
    *os << "is \"..." << file_ << ":LINE" << tail_ << "\"";
  }

 private:
  std::string file_;
  std::string tail_;
};

testing::Matcher<const std::string&> report(const char* file, const char* kind,
                                            const std::string& message) {
  return testing::MakeMatcher(
      new report_matcher(file, std::string(": ") + kind + ": " + message));
}

}  // namespace

template <typename Char>
class NoExceptionsTest : public testing::Test {};
TYPED_TEST_SUITE(NoExceptionsTest, test::char_types, test::char_type_names);

TYPED_TEST(NoExceptionsTest, GoodStringsFormat) {
  using Char = TypeParam;
  struct row {
    int line;
    std::basic_string<Char> text;
    const char* expected;
  };
  const row rows[] = {
      {__LINE__, zant::format(ZANT_TEST_TEXT(Char, "{}|{:>5}|{:x}"), 42, -7, 255u),
       "42|   -7|ff"},
      {__LINE__, zant::format(ZANT_TEST_TEXT(Char, "{:.3f} {:e} {}"), 3.14159, 1e10, 0.1),
       "3.142 1.000000e+10 0.1"},
      {__LINE__,
       zant::format(ZANT_TEST_TEXT(Char, "{0}{1}{0}"), ZANT_TEST_TEXT(Char, "ab"), 'c'),
       "abcab"},
      {__LINE__, zant::format(ZANT_TEST_TEXT(Char, "{:*^9}|{:#b}|{}"), true, 5, nullptr),
       "**true***|0b101|0x0"},
      {__LINE__,
       zant::format(zant::runtime_format(test::widen<Char>("{:{}}|{n}")), 1, 3,
                    zant::arg(ZANT_TEST_TEXT(Char, "n"), 2.5)),
       "  1|2.5"},
      // Longer than the inline storage of the buffer: the heap path.
      {__LINE__, zant::format(ZANT_TEST_TEXT(Char, "{:>600}"), 'x').substr(595), "    x"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << "row at line " << r.line);
    EXPECT_EQ(r.text, test::widen<Char>(r.expected));
  }
  test::run_try_rows<Char>(test::grammar_rows());
  test::run_rows_without_names<Char>(test::rows_without_names());
  test::run_custom_rows<Char>(test::custom_rows());
}

TEST(NoExceptionsTest, DynamicArgumentsAndPrinting) {
  zant::dynamic_args args;
  args.push_back(1);
  args.push_back(std::string("two"));
  EXPECT_EQ(zant::vformat("{}-{}", args), "1-two");
  EXPECT_EQ(zant::try_vformat("{2}", args).error(), "argument index out of range");
  file_testing::temp_path path("no_exceptions_print");
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  zant::print(f, "{} {}\n", "printed", 1);
  std::fclose(f);
  EXPECT_EQ(path.read(), "printed 1\n");
}

// A formatter of the program's own that says its parse may run under the check's
// fault trap: its spec is checked before the call formats.
namespace {
struct tagged {
  int value;
};
struct opaque {
  int value;
};
}  // namespace

template <>
struct zant::formatter<tagged> : zant::formatter<int> {
  using trap_safe_parse = formatter;
  constexpr const char* parse(zant::format_parse_context& ctx) {
    const char* p = ctx.begin();
    if (p != ctx.end() && *p == 't') ++p;
    return p;
  }
  auto format(tagged t, zant::format_context& ctx) const -> decltype(ctx.out()) {
    return zant::formatter<int>::format(t.value, ctx);
  }
};

// One that does not: its parse runs only where the call formats.
template <>
struct zant::formatter<opaque> {
  constexpr const char* parse(zant::format_parse_context& ctx) { return ctx.begin(); }
  auto format(opaque o, zant::format_context& ctx) const -> decltype(ctx.out()) {
    return zant::format_to(ctx.out(), "{}", o.value);
  }
};

TEST(NoExceptionsTest, TheSpecsOfReferredAndOptedInFormattersAreChecked) {
  zant::dynamic_args args;
  int referred = 7;
  args.push_back(std::cref(referred));
  args.push_back(tagged{3});
  EXPECT_EQ(zant::try_vformat("{0:>3}|{1}|{1:t}", args).value(), "  7|3|3");
  EXPECT_EQ(zant::try_vformat("{0:s}", args).error(), "invalid type specifier");
  EXPECT_EQ(zant::try_vformat("{1:x}", args).error(), "unknown format specifier");
  EXPECT_EQ(zant::try_vformat("{1:t} {0:q}", args).error(), "invalid type specifier");
  static_assert(zant::internal::parse_is_trap_safe<zant::formatter<tagged>>());
  static_assert(!zant::internal::parse_is_trap_safe<zant::formatter<opaque>>());
  // A formatter derived from one that opted in, with a parse of its own, has not.
  struct derived : zant::formatter<int> {
    constexpr const char* parse(zant::format_parse_context& ctx) { return ctx.begin(); }
  };
  static_assert(!zant::internal::parse_is_trap_safe<derived>());
  // One that keeps the parse it inherits is, unless a member of its own has a
  // destructor.
  struct kept : zant::formatter<int> {};
  struct holding : zant::formatter<int> {
    std::string prefix;
  };
  static_assert(zant::internal::parse_is_trap_safe<kept>());
  static_assert(!zant::internal::parse_is_trap_safe<holding>());
  static_assert(zant::internal::parse_is_trap_safe<zant::formatter<int>>());
}

using NoExceptionsDeathTest = testing::Test;

TEST(NoExceptionsDeathTest, ABadRunTimeStringReportsAndAborts) {
  std::string fmt = "{:d}";
  EXPECT_DEATH(zant::format(zant::runtime_format(fmt), "text"),
               report("format_error.cc", "format_error", "invalid type specifier"));
  std::wstring wide = L"{:";
  EXPECT_DEATH(zant::format(zant::runtime_format(wide), 1),
               report("format_error.cc", "format_error", "missing '}' in format string"));
}

TEST(NoExceptionsDeathTest, WhatOnlyTheValuesShowReportsInATryFormToo) {
  EXPECT_DEATH(zant::try_vformat("{:{}}", zant::make_format_args(1, -1)),
               report("format_error.cc", "format_error", "negative width"));
}

TEST(NoExceptionsDeathTest, ABadSpecOfAFormatterThatDidNotOptInReportsInATryForm) {
  EXPECT_DEATH(zant::try_vformat("{} {:x}", zant::make_format_args(1, opaque{2})),
               report("format_error.cc", "format_error", "unknown format specifier"));
}

TEST(NoExceptionsDeathTest, AFailedWriteReportsAndAborts) {
  file_testing::temp_path path("no_exceptions_write");
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  f = std::fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  // The code that a refused write sets here, for the text the report must carry.
  errno = 0;
  ASSERT_EQ(std::fwrite("x", 1, 1, f), 0u);
  int code = errno;
  ASSERT_NE(code, 0);
  EXPECT_DEATH(zant::print(f, "{}", 42),
               report("streams.cc", "system_error",
                      std::string("cannot write to file: ") + std::strerror(code)));
  std::fclose(f);
}
