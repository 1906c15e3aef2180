// The cases of the error-returning forms that hold in a library built with exceptions
// and in one built without: every fault of the format-string grammar, and good
// strings with their text, run through try_vformat_to and try_vformat.
#ifndef ZANT_TESTS_TRY_FORMAT_CASES_H_
#define ZANT_TESTS_TRY_FORMAT_CASES_H_

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "zant/chrono.h"
#include "zant/color.h"
#include "zant/format.h"
#include "zant/ranges.h"
#include "zant/std_types.h"

namespace test {

struct try_row {
  int line;
  const char* format;
  const char* expected;  // the text, or the message of the fault
  bool fails;
};

// Over the arguments 0: int 42, 1: unsigned 7, 2: double 2.5, 3: C string "str",
// 4: string "str", 5: character 'c', 6: bool true, 7: null pointer, 8: long long -5,
// 9: int 3 named "w".
inline std::vector<try_row> grammar_rows() {
  return {
      {__LINE__, "", "", false},
      {__LINE__, "{} {} {:.1f} {} {:>5} {:c} {:d} {:p} {:+}",
       "42 7 2.5 str   str c 1 0x0 -5", false},
      {__LINE__, "{{}}{0:x}{0:#b}|{4:*^9}|{2:e}", "{}2a0b101010|***str***|2.500000e+00",
       false},
      {__LINE__, "{w} {w:>{w}} {0:{w}}", "3   3  42", false},
      {__LINE__, "{0:{1}}|{3:.{9}}", "     42|str", false},
      {__LINE__, "a}b", "unmatched '}' in format string", true},
      {__LINE__, "x{", "invalid format string", true},
      {__LINE__, "{-1}", "invalid format string", true},
      {__LINE__, "{0 }", "invalid format string", true},
      {__LINE__, "{0:", "missing '}' in format string", true},
      {__LINE__, "{:ab}", "missing '}' in format string", true},
      {__LINE__, "{2147483648}", "number is too big", true},
      {__LINE__, "{:2147483648}", "number is too big", true},
      {__LINE__, "{:{<5}", "invalid fill character '{'", true},
      {__LINE__, "{:.}", "missing precision specifier", true},
      {__LINE__, "{3:+}", "format specifier requires numeric argument", true},
      {__LINE__, "{1:+}", "format specifier requires signed argument", true},
      {__LINE__, "{0:.2}", "precision not allowed for this argument type", true},
      {__LINE__, "{0:s}", "invalid type specifier", true},
      {__LINE__, "{5:+}", "invalid format specifier for char", true},
      {__LINE__, "{10}", "argument index out of range", true},
      {__LINE__, "{0:{10}}", "argument index out of range", true},
      {__LINE__, "{0} {}", "cannot switch from manual to automatic argument indexing",
       true},
      {__LINE__, "{} {1}", "cannot switch from automatic to manual argument indexing",
       true},
      {__LINE__, "{4:{2}}", "width is not integer", true},
      {__LINE__, "{4:.{3}}", "precision is not integer", true},
      // Fields and nested fields selected by name.
      {__LINE__, "{x}", "argument not found", true},
      {__LINE__, "{0:{x}}", "argument not found", true},
      {__LINE__, "{w:s}", "invalid type specifier", true},
      {__LINE__, "{w:.1}", "precision not allowed for this argument type", true},
      {__LINE__, "{w:{w}}|{w:{0}} {x}", "argument not found", true},
      // Text written before the fault is taken back.
      {__LINE__, "written first {0} {0:s}", "invalid type specifier", true},
  };
}

// A grammar of its own with no named argument: a name finds none.
inline std::vector<try_row> rows_without_names() {
  return {{__LINE__, "{0}{w}", "argument not found", true}};
}

template <typename Char>
std::basic_string<Char> widen(const std::string& s) {
  return std::basic_string<Char>(s.begin(), s.end());
}

// Runs rows through try_vformat_to into a buffer that holds text already, and through
// try_vformat: the text, or the message with the buffer as it was.
template <typename Char>
void run_try_rows(const std::vector<try_row>& rows) {
  using text = std::basic_string<Char>;
  text str = widen<Char>("str");
  const Char* cstr = str.c_str();
  const void* pointer = nullptr;
  text name = widen<Char>("w");
  auto store = zant::make_format_args<zant::buffer_context<Char>>(
      42, 7u, 2.5, cstr, str, Char('c'), true, pointer, -5ll, zant::arg(name.c_str(), 3));
  zant::basic_format_args<zant::buffer_context<Char>> args(store);
  for (const try_row& r : rows) {
    SCOPED_TRACE(testing::Message() << "row at line " << r.line << ": " << r.format);
    text fmt = widen<Char>(r.format);
    zant::basic_string_view<Char> view(fmt.data(), fmt.size());
    zant::basic_memory_buffer<Char> buf;
    text before = widen<Char>("kept|");
    buf.append(before.data(), before.data() + before.size());
    size_t capacity = buf.capacity();
    zant::format_result<> result = zant::try_vformat_to(buf, view, args);
    text got(buf.data(), buf.size());
    zant::format_result<text> made = zant::try_vformat(view, args);
    if (r.fails) {
      EXPECT_FALSE(result.has_value());
      EXPECT_FALSE(result);
      EXPECT_EQ(result.error(), r.expected);
      EXPECT_EQ(got, before);
      EXPECT_EQ(buf.capacity(), capacity);
      EXPECT_FALSE(made.has_value());
      EXPECT_EQ(made.error(), r.expected);
    } else {
      EXPECT_TRUE(result.has_value()) << result.error();
      EXPECT_EQ(result.error(), "");
      EXPECT_EQ(got, before + widen<Char>(r.expected));
      ASSERT_TRUE(made.has_value()) << made.error();
      EXPECT_EQ(made.value(), widen<Char>(r.expected));
    }
  }
}

// The library's own formatters, whose spec the check reads too: over the arguments
// 0: the time point 2000-01-01 01:02:03 (system clock, seconds), 1: the vector
// {1, 2}, 2: the tuple (3, 'x'), 3: the optional 7, 4: 5 in red, 5: 90 seconds,
// 6: int 4, 7: the vector joined by "-".
inline std::vector<try_row> custom_rows() {
  return {
      {__LINE__, "{0:%H:%M:%S}|{1}|{1::#x}|{2:n}|{2:m}|{3:>3}|{4}",
       "01:02:03|[1, 2]|[0x1, 0x2]|3, 'x'|3: 'x'|optional(  7)|\x1b[31m5\x1b[0m", false},
      {__LINE__, "{5:%M:%S}|{0:>{6}%H}|{7:02}", "01:30|  01|01-02", false},
      {__LINE__, "{0:%Q}", "chrono conversion not applicable to this type", true},
      {__LINE__, "{5:%K}", "unknown chrono conversion", true},
      {__LINE__, "{5:%Y}", "chrono conversion not applicable to this type", true},
      {__LINE__, "{0:%H%}", "missing chrono conversion after '%'", true},
      {__LINE__, "{0:{3}%H}", "width is not integer", true},
      {__LINE__, "{0:>{9}%H}", "argument index out of range", true},
      {__LINE__, "{1::>{9}}", "argument index out of range", true},
      {__LINE__, "{1:?x}", "unknown format specifier", true},
      {__LINE__, "{1::s}", "invalid type specifier", true},
      {__LINE__, "{2:x}", "unknown format specifier", true},
      {__LINE__, "{3:s}", "invalid type specifier", true},
      {__LINE__, "{4:.2}", "precision not allowed for this argument type", true},
      {__LINE__, "{7:s}", "invalid type specifier", true},
      // The rest of the string after such a field is checked as well.
      {__LINE__, "written first {0:%H} {1} {0:s}", "invalid chrono specifier", true},
      {__LINE__, "{1} {2} {0:x}", "invalid chrono specifier", true},
  };
}

// Runs rows through the try forms over the arguments of custom_rows.
template <typename Char>
void run_custom_rows(const std::vector<try_row>& rows) {
  using namespace std::chrono;
  using text = std::basic_string<Char>;
  time_point<system_clock, seconds> when{seconds(946688523)};
  std::vector<int> numbers{1, 2};
  std::tuple<int, char> pair{3, 'x'};
  std::optional<int> maybe(7);
  int five = 5;
  auto red = zant::with_style(five, zant::foreground(zant::ansi_color::red));
  seconds span(90);
  text dash = widen<Char>("-");
  auto joined = zant::join(numbers.begin(), numbers.end(),
                           zant::basic_string_view<Char>(dash.data(), dash.size()));
  auto store = zant::make_format_args<zant::buffer_context<Char>>(
      when, numbers, pair, maybe, red, span, 4, joined);
  zant::basic_format_args<zant::buffer_context<Char>> args(store);
  for (const try_row& r : rows) {
    SCOPED_TRACE(testing::Message() << "row at line " << r.line << ": " << r.format);
    text fmt = widen<Char>(r.format);
    zant::basic_string_view<Char> view(fmt.data(), fmt.size());
    zant::basic_memory_buffer<Char> buf;
    zant::format_result<> result = zant::try_vformat_to(buf, view, args);
    zant::format_result<text> made = zant::try_vformat(view, args);
    if (r.fails) {
      EXPECT_EQ(result.error(), r.expected);
      EXPECT_EQ(buf.size(), 0u);
      EXPECT_FALSE(made.has_value());
      EXPECT_EQ(made.error(), r.expected);
    } else {
      EXPECT_EQ(result.error(), "");
      EXPECT_EQ(text(buf.data(), buf.size()), widen<Char>(r.expected));
      ASSERT_TRUE(made.has_value()) << made.error();
      EXPECT_EQ(made.value(), widen<Char>(r.expected));
    }
  }
}

// The rows without named arguments, over the single argument int 1.
template <typename Char>
void run_rows_without_names(const std::vector<try_row>& rows) {
  auto store = zant::make_format_args<zant::buffer_context<Char>>(1);
  for (const try_row& r : rows) {
    SCOPED_TRACE(testing::Message() << "row at line " << r.line << ": " << r.format);
    std::basic_string<Char> fmt = widen<Char>(r.format);
    zant::basic_memory_buffer<Char> buf;
    zant::format_result<> result =
        zant::try_vformat_to(buf, zant::basic_string_view<Char>(fmt.data(), fmt.size()),
                             zant::basic_format_args<zant::buffer_context<Char>>(store));
    EXPECT_EQ(result.error(), r.expected);
    EXPECT_EQ(buf.size(), 0u);
  }
}

}  // namespace test

#endif  // ZANT_TESTS_TRY_FORMAT_CASES_H_
