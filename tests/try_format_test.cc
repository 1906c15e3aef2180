// Tests of the error-returning forms (try_vformat_to, try_vformat, format_result) in a
// library built with exceptions: every fault of the grammar, the faults that only the
// values show, user formatters' faults and other exceptions, narrow and wide.
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>

#include "tests/char_types.h"
#include "tests/try_format_cases.h"
#include "zant/args.h"
#include "zant/chrono.h"
#include "zant/format.h"

namespace {

// A type whose formatter reads a spec of "" or "!" and throws in format: format_error
// for "!", std::runtime_error for a value of 13.
struct touchy {
  int value;
};

}  // namespace

template <typename Char>
struct zant::formatter<touchy, Char> {
  // Set by parse and read by format, so both must run on the same formatter object, parse first.
  bool fail = false;
  const Char* parse(zant::basic_format_parse_context<Char>& ctx) {
    const Char* p = ctx.begin();
    if (p != ctx.end() && *p == Char('!')) {
      fail = true;
      ++p;
    }
    // The returned position tells the library where reading stopped. For the spec "x" it still
    // points at the x, which the library reports as "unknown format specifier".
    return p;
  }
  void format(const touchy& t, zant::buffer_context<Char>& ctx) {
    // Output is written before either throw, so a failing call always has partial text to take
    // back.
    ctx.out().push_back(Char('t'));
    if (fail) throw zant::format_error("touchy refuses");
    if (t.value == 13) throw std::runtime_error("unlucky");
  }
};

// The fixture holds no state; it only carries the character type over which the typed tests are
// repeated.
template <typename Char>
class TryFormatTest : public testing::Test {};
TYPED_TEST_SUITE(TryFormatTest, test::char_types, test::char_type_names);

// Each runner builds its own argument list, and the indices in a table's rows refer to that list,
// so rows cannot be moved between tables.
TYPED_TEST(TryFormatTest, EveryFaultOfTheGrammarIsReturned) {
  test::run_try_rows<TypeParam>(test::grammar_rows());
  test::run_rows_without_names<TypeParam>(test::rows_without_names());
  test::run_custom_rows<TypeParam>(test::custom_rows());
}

TYPED_TEST(TryFormatTest, FaultsOfValuesAndOfFormattersAreReturned) {
  using Char = TypeParam;
  using context = zant::buffer_context<Char>;
  const Char* null_text = nullptr;
  // No flag says whether a row should fail: expected is either the text or the message, and the
  // loop below chooses by the result.
  struct row {
    int line;
    const char* format;
    const char* expected;
  };
  // The indices refer to the store built below. Argument 1 is -2, so "{0:{1}}" is well formed and
  // fails only once the width is fetched. The last row succeeds: five seconds have hour 00, and
  // touchy with value 1 writes "t".
  const row rows[] = {
      {__LINE__, "{0:{1}}", "negative width"},
      {__LINE__, "{2:.{1}}", "negative precision"},
      {__LINE__, "{3}", "string pointer is null"},
      {__LINE__, "{4:x}", "unknown format specifier"},
      {__LINE__, "ab{4:!}", "touchy refuses"},
      {__LINE__, "{5:%k}", "unknown chrono conversion"},
      {__LINE__, "{5:%H}|{4}", "00|t"},
  };
  // The store refers to custom arguments: they must outlive it.
  touchy t{1};
  std::chrono::seconds five(5);
  auto store = zant::make_format_args<context>(1, -2, 2.5, null_text, t, five);
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << "row at line " << r.line << ": " << r.format);
    std::basic_string<Char> fmt = test::widen<Char>(r.format);
    zant::basic_memory_buffer<Char> buf;
    // Text already present shows that a failure removes only what the call added: "ab{4:!}" has
    // produced "ab" and "t" by the time it throws, yet ">" must remain.
    buf.push_back(Char('>'));
    zant::format_result<> result =
        zant::try_vformat_to(buf, zant::basic_string_view<Char>(fmt.data(), fmt.size()),
                             zant::basic_format_args<context>(store));
    std::basic_string<Char> got(buf.data(), buf.size());
    if (result) {
      // A row meant to fail that succeeds is caught here too, because its text is then compared
      // with the message.
      EXPECT_EQ(got, test::widen<Char>(std::string(">") + r.expected));
    } else {
      EXPECT_EQ(result.error(), r.expected);
      EXPECT_EQ(got, test::widen<Char>(">"));
    }
  }
}

TYPED_TEST(TryFormatTest, OtherExceptionsLeaveWithTheBufferRestored) {
  using Char = TypeParam;
  using context = zant::buffer_context<Char>;
  // The value 13 selects the std::runtime_error, which is not turned into a result but passes
  // through to the caller; by then "abc" and "t" have followed the ">".
  touchy unlucky{13};
  auto store = zant::make_format_args<context>(unlucky);
  std::basic_string<Char> fmt = test::widen<Char>("abc{}");
  zant::basic_memory_buffer<Char> buf;
  buf.push_back(Char('>'));
  EXPECT_THROW(
      zant::try_vformat_to(buf, zant::basic_string_view<Char>(fmt.data(), fmt.size()),
                           zant::basic_format_args<context>(store)),
      std::runtime_error);
  EXPECT_EQ(std::basic_string<Char>(buf.data(), buf.size()), test::widen<Char>(">"));
}

TEST(TryFormatTest, DynamicArgumentsAndTheFormatStringInTheBuffer) {
  zant::dynamic_args args;
  args.push_back(std::string("dyn"));
  args.push_back(zant::arg("n", 5));
  zant::format_result<std::string> ok = zant::try_vformat("{}:{n:>3}", args);
  ASSERT_TRUE(ok.has_value());
  EXPECT_EQ(ok.value(), "dyn:  5");
  EXPECT_EQ(zant::try_vformat("{n:s}", args).error(), "invalid type specifier");
  // A format string that lies in the buffer reads as it was when the call started,
  // and a failure leaves the buffer as it was.
  zant::memory_buffer buf;
  // The doubled braces are escapes, so the buffer now holds "{}-{:d}", seven characters.
  zant::format_to(buf, "{{}}-{{:d}}");
  // The views select "{}" at offset 0 and "{:d}" at offset 3. Both point into the buffer's
  // storage, so second is usable later only if appending "dyn" does not move that storage.
  zant::string_view first(buf.data(), 2), second(buf.data() + 3, 4);
  EXPECT_TRUE(zant::try_vformat_to(buf, first, args));
  EXPECT_EQ(zant::to_string(buf), "{}-{:d}dyn");
  // The first argument is a string, for which d is not a valid type.
  EXPECT_EQ(zant::try_vformat_to(buf, second, args).error(), "invalid type specifier");
  EXPECT_EQ(zant::to_string(buf), "{}-{:d}dyn");
}

TEST(TryFormatTest, ResultsMoveAndCopy) {
  zant::format_result<std::string> a =
      zant::try_vformat("{:>4}", zant::make_format_args(1));
  // The copy is taken before a is moved from, and must keep its own text afterwards.
  zant::format_result<std::string> b = a;
  EXPECT_EQ(std::move(a).value(), "   1");
  EXPECT_EQ(b.value(), "   1");
  zant::format_result<std::wstring> w =
      zant::try_vformat(L"{", zant::make_wformat_args());
  // Moving must carry the failure along; its message is narrow even though the value type is wide.
  zant::format_result<std::wstring> v = std::move(w);
  EXPECT_EQ(v.error(), "invalid format string");
}

TEST(TryFormatDeathTest, TheValueOfAFailureIsABrokenInvariant) {
  zant::format_result<std::string> r = zant::try_vformat("{", zant::make_format_args());
  // Calling value() on a failure ends the process instead of throwing, hence the death test. The
  // pattern escapes the parentheses, which are regex operators, and the $ requires the message to
  // end there.
  EXPECT_DEATH(static_cast<void>(r.value()),
               "assertion failed: value\\(\\) of a failed format_result$");
}
