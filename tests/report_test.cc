// Tests of the error reports to stderr and of the assertion report.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>

#include "tests/file_testing.h"
#include "tests/system_texts.h"
#include "zant/format.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

using system_texts::errno_text_of;
using system_texts::unknown_windows_code;
using system_texts::windows_text_of;

// What a reporter call writes to stderr.
template <typename Report>
std::string stderr_of(Report report) {
  // The redirect has to exist before the report runs, and its text is read while it is still in
  // scope.
  file_testing::redirect err(stderr, 2, "report_stderr");
  report();
  return err.text();
}

// Ignores both the code and the message, so the line break expected after its 'x' can only come
// from print_error_report.
void write_one_character(zant::buffer<char>& out, int, zant::string_view) noexcept {
  out.push_back('x');
}

TEST(ReportErrorTest, WritesTheWritersTextAndALineBreak) {
  EXPECT_EQ(stderr_of([] { zant::print_error_report(write_one_character, 0, "m"); }),
            "x\n");
}

TEST(ReportErrorTest, ReportsErrnoCodesWithTheirText) {
  // The expected text is looked up at run time because the wording for an errno value differs
  // between platforms.
  EXPECT_EQ(stderr_of([] { zant::print_errno_report(ENOENT, "cannot close file"); }),
            "cannot close file: " + errno_text_of(ENOENT) + "\n");
  // An empty message still leaves its ": " separator in front of the system text.
  EXPECT_EQ(stderr_of([] { zant::print_errno_report(EBADF, ""); }),
            ": " + errno_text_of(EBADF) + "\n");
}

TEST(ReportErrorTest, ReportsWindowsCodesWithTheirTextOrTheNumber) {
  // The system text is quoted without its own line break; the report adds one.
  EXPECT_EQ(stderr_of([] { zant::print_windows_report(1113, "cannot convert"); }),
            "cannot convert: " + windows_text_of(1113) + "\n");
  // So a report is one line, whatever the platform's texts end with.
  for (int code : {87, 122, 1113}) {
    SCOPED_TRACE(code);
    std::string report = stderr_of([code] { zant::print_windows_report(code, "m"); });
    // The prefix "m: " takes three characters, so a longer report has something after it. The
    // assertion also ends the test before size() - 2 below could wrap around on a short report.
    ASSERT_GT(report.size(), 3u);
    // The first line break character must also be the last character, which rules out a '\r'
    // before the '\n' as well as a second line.
    EXPECT_EQ(report.find_first_of("\r\n"), report.size() - 1);
    EXPECT_NE(report[report.size() - 2], ' ');
  }
  // A code without a system text falls back to "error " and the number, still after the message.
  EXPECT_EQ(stderr_of([] { zant::print_windows_report(unknown_windows_code, "m"); }),
            "m: error " + std::to_string(unknown_windows_code) + "\n");
  EXPECT_EQ(stderr_of([] { zant::print_windows_report(-5, "m"); }), "m: error -5\n");
  // With a message of 600 characters the report drops both the message and its ": " and keeps only
  // the error number.
  std::string long_message(600, 'L');
  EXPECT_EQ(
      stderr_of([&] { zant::print_windows_report(unknown_windows_code, long_message); }),
      "error " + std::to_string(unknown_windows_code) + "\n");
}

TEST(ReportErrorTest, AFailingStderrIsIgnored) {
  // stderr pointed at a file opened for reading only: every write fails.
  file_testing::redirect err(stderr, 2, "report_read_only", /*read_only=*/true);
  // Each kind of reporter has to return normally here, and none may leave output behind.
  zant::print_errno_report(ENOENT, "cannot close file");
  zant::print_windows_report(1113, "cannot convert");
  zant::print_error_report(write_one_character, 0, "m");
  EXPECT_EQ(err.text(), "");
}

// ---- The assertion report
// ------------------------------------------------------------------

// Matches a dead child's stderr that is exactly `expected`.
class stderr_is : public ::testing::MatcherInterface<const std::string&> {
 public:
  explicit stderr_is(std::string expected) : expected_(std::move(expected)) {}
  // Compares the whole text, whereas a plain string given to EXPECT_DEATH is a regular expression
  // that may match just a part of the output.
  bool MatchAndExplain(const std::string& text,
                       ::testing::MatchResultListener*) const override {
    return text == expected_;
  }
  void DescribeTo(std::ostream* os) const override { *os << "is \"" << expected_ << '"'; }
  void DescribeNegationTo(std::ostream* os) const override {
    *os << "is not \"" << expected_ << '"';
  }

 private:
  std::string expected_;
};

::testing::Matcher<const std::string&> exactly(const std::string& expected) {
  // MakeMatcher takes ownership of the new object.
  return ::testing::MakeMatcher(new stderr_is(expected));
}

TEST(ReportAssertionDeathTest, PrintsFileLineAndMessageWithoutALineBreakAndAborts) {
  EXPECT_DEATH(
      zant::internal::report_assertion_failure("src/some/file.cc", 1234, "broken"),
      exactly("src/some/file.cc:1234: assertion failed: broken"));
  EXPECT_DEATH(zant::internal::report_assertion_failure("f.cc", 7, ""),
               exactly("f.cc:7: assertion failed: "));
  // Braces in the file name and message come out unchanged, so neither is read as a format string,
  // and a negative line number keeps its sign.
  EXPECT_DEATH(zant::internal::report_assertion_failure("{}.cc", -1, "{}"),
               exactly("{}.cc:-1: assertion failed: {}"));
}

TEST(ReportAssertionDeathTest, TheMacroReportsItsOwnSite) {
  // The expected number is that of the very next line, so nothing may be inserted between this
  // line and the EXPECT_DEATH.
  int line = __LINE__ + 1;
  EXPECT_DEATH(ZANT_ASSERT(1 + 1 == 3, "arithmetic is broken"),
               exactly(std::string(__FILE__) + ":" + std::to_string(line) +
                       ": assertion failed: arithmetic is broken"));
}

TEST(ReportAssertionDeathTest, AbortsEvenWhenTheReportCannotBeWritten) {
  // stderr pointed at a file opened for reading only, so the report fails to print.
  const char* read_only = ZANT_TEST_DATA_DIR "/README.md";
  // The descriptor is replaced inside the statement, which runs in the child process, so the
  // parent's stderr stays usable. The child must still die, with nothing captured.
  EXPECT_DEATH(
      {
        int fd = file_testing::raw_open(read_only, O_RDONLY);
        file_testing::raw_dup2(fd, 2);
        zant::internal::report_assertion_failure("f.cc", 1, "unseen");
      },
      exactly(""));
}

}  // namespace
