// Death tests of the internal invariant checks: each prints exactly
// "FILE:LINE: assertion failed: MESSAGE" to stderr, with no line break, and aborts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "src/engine/arg_writer.h"
#include "src/engine/digits.h"
#include "zant/format.h"

namespace {

// Matches the whole of stderr against "<path ending in file>:<digits>: assertion
// failed: <message>", with nothing after the message.
class report_matcher : public testing::MatcherInterface<const std::string&> {
 public:
  report_matcher(std::string file, std::string message)
      : file_(std::move(file)), message_(std::move(message)) {}

  // Works from the end: it removes the fixed tail, then splits the rest at its last colon into
  // path and line number. For "/src/zant/core.h:57: assertion failed: negative value" that leaves
  // "/src/zant/core.h" and "57".
  bool MatchAndExplain(const std::string& s,
                       testing::MatchResultListener*) const override {
    std::string tail = ": assertion failed: " + message_;
    // The size is compared first because the subtraction is unsigned and would wrap for a short
    // text.
    if (s.size() < tail.size() ||
        s.compare(s.size() - tail.size(), tail.size(), tail) != 0)
      return false;
    std::string head = s.substr(0, s.size() - tail.size());
    // The last colon is the one before the line number, so colons within the path do no harm.
    size_t colon = head.rfind(':');
    if (colon == std::string::npos || colon + 1 == head.size()) return false;
    for (size_t i = colon + 1; i < head.size(); ++i)
      if (head[i] < '0' || head[i] > '9') return false;
    std::string path = head.substr(0, colon);
    // Only the end of the path is compared, as its start depends on where the sources were built.
    return path.size() >= file_.size() &&
           path.compare(path.size() - file_.size(), file_.size(), file_) == 0;
  }
  void DescribeTo(std::ostream* os) const override {
    *os << "is \"...zant/" << file_ << ":LINE: assertion failed: " << message_ << "\"";
  }

 private:
  std::string file_;
  std::string message_;
};

// The matcher made from the raw pointer owns it, so no caller deletes it.
testing::Matcher<const std::string&> report(const char* file, const char* message) {
  return testing::MakeMatcher(new report_matcher(file, message));
}

}  // namespace

using DeathTest = testing::Test;

// The expected text uses __LINE__ + 1, so the EXPECT_DEATH must stay on the very next line, with
// nothing put between them. Formatting is switched off because a wrapped line would shift the
// number.
TEST(AssertDeathTest, ExactReportOfACheckHere) {
  // clang-format off
  std::string expected = std::string(__FILE__) + ":" + std::to_string(__LINE__ + 1) + ": assertion failed: custom message";
  EXPECT_DEATH(ZANT_ASSERT(1 + 1 == 3, "custom message"), testing::Matcher<const std::string&>(expected));
  // clang-format on
}

TEST(AssertDeathTest, EmptyMessageEndsInTheBlank) {
  EXPECT_DEATH(ZANT_ASSERT(false, ""), report("assert_death_test.cc", ""));
}

// Checks an int and a long long, so that the test for a negative value holds for both widths.
TEST(AssertDeathTest, NegativeCountToUnsigned) {
  EXPECT_DEATH(zant::internal::to_unsigned_checked(-1),
               report("zant/core.h", "negative value"));
  EXPECT_DEATH(zant::internal::to_unsigned_checked(-1LL),
               report("zant/core.h", "negative value"));
}

TEST(AssertDeathTest, AppendOfAReversedRange) {
  zant::memory_buffer buf;
  const char* text = "abc";
  // The length is end minus begin, here -2, and must be caught before it becomes a huge unsigned
  // size.
  EXPECT_DEATH(buf.append(text + 2, text), report("zant/core.h", "negative value"));
}

// These helpers expect a kind already unwrapped, as get() returns it; a named argument reaching
// them is an error of the caller.
TEST(AssertDeathTest, KindChecksOfANamedArgument) {
  EXPECT_DEATH(zant::internal::kind_is_numeric(zant::named_arg_kind),
               report("zant/internal/arguments.h", "invalid argument type"));
  EXPECT_DEATH(zant::internal::kind_is_integral(zant::named_arg_kind),
               report("zant/internal/arguments.h", "invalid argument type"));
}

TEST(AssertDeathTest, VisitOfANamedArgument) {
  zant::internal::arg_value<zant::format_context> v;
  // Built by hand, because get() would have unwrapped it. The generic lambda accepts every
  // alternative, so only the kind can stop the visit.
  zant::basic_format_arg<zant::format_context> named(v, zant::named_arg_kind);
  EXPECT_DEATH(zant::visit_format_arg([](auto) {}, named),
               report("zant/internal/arguments.h", "invalid argument type"));
}

TEST(AssertDeathTest, WritingAnArgumentWithoutValue) {
  zant::memory_buffer buf;
  zant::format_args args;
  zant::format_context ctx(buf, args);
  zant::format_parse_context parse_ctx(zant::string_view("}"));
  zant::internal::arg_writer<char> w(ctx, parse_ctx, nullptr);
  // A default-constructed argument holds no value. Visiting one yields monostate, but the writer
  // has nothing to print and must abort.
  EXPECT_DEATH(w.put_argument(zant::basic_format_arg<zant::format_context>()),
               report("src/engine/arg_writer.h", "invalid argument type"));
}

TEST(AssertDeathTest, NegativeWidthReachingThePadding) {
  zant::memory_buffer buf;
  zant::internal::output_writer<char> w(buf);
  zant::field_spec<char> spec;
  // Set directly on the spec, without parsing, so that the check in the padding code is what meets
  // it.
  spec.width = -1;
  EXPECT_DEATH(w.emit_aligned(spec, zant::internal::text_body<char>{"a", 1}),
               report("zant/core.h", "negative value"));
}

// Digits has a check of its own with its own message, unlike the conversions above that report
// from zant/core.h.
TEST(AssertDeathTest, NegativeDigitCount) {
  char out[4];
  EXPECT_DEATH(zant::internal::write_decimal_digits(out, 5u, -1),
               report("src/engine/digits.h", "invalid digit count"));
}
