// Tests of vprint, print and checked_fwrite on real streams.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>

#include "tests/file_testing.h"
#include "zant/format.h"

namespace {

using file_testing::temp_path;

std::string errno_text_of(int code) { return std::strerror(code); }

TEST(PrintTest, WritesTheFormattedTextAndNothingElse) {
  temp_path path("print_writes");
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  zant::print(f, "{}-{}|", 42, "abc");
  zant::print(f, std::string("{0}{0}"), 'x');
  zant::print(f, zant::string_view("plain", 3));
  zant::vprint(f, "{}", zant::format_args(zant::make_format_args(-7)));
  std::fclose(f);
  EXPECT_EQ(path.read(), "42-abc|xxpla-7");
}

TEST(PrintTest, EmptyOutputIsNoError) {
  temp_path path("print_empty");
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  EXPECT_NO_THROW(zant::print(f, ""));
  EXPECT_NO_THROW(zant::print(f, "{}", ""));
  std::fclose(f);
  EXPECT_EQ(path.read(), "");
}

TEST(PrintTest, LongOutputIsWrittenWhole) {
  temp_path path("print_long");
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::string long_text(1234, 'w');
  long_text[0] = '<';
  long_text.back() = '>';
  zant::print(f, "[{}]", long_text);
  std::fclose(f);
  EXPECT_EQ(path.read(), "[" + long_text + "]");
}

TEST(PrintTest, AMalformedFormatStringThrowsBeforeWriting) {
  temp_path path("print_malformed");
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  EXPECT_THROW(zant::print(f, "text before }"), zant::format_error);
  EXPECT_THROW(zant::print(f, "text before {", 1), zant::format_error);
  EXPECT_THROW(zant::print(f, "{} {}", 1), zant::format_error);
  std::fflush(f);
  std::fclose(f);
  EXPECT_EQ(path.read(), "");
}

TEST(PrintTest, PrintsToStdout) {
  file_testing::redirect out(stdout, 1, "print_stdout");
  zant::print("{} to {}", "print", "stdout");
  zant::vprint("|{}", zant::format_args(zant::make_format_args(15)));
  EXPECT_EQ(out.text(), "print to stdout|15");
}

// The exception a refused write raises: "cannot write to file: " and the C runtime's
// text for its code.
void expect_write_error(const zant::system_error& e) {
  EXPECT_NE(e.error_code(), 0);
  EXPECT_EQ(std::string(e.what()),
            "cannot write to file: " + errno_text_of(e.error_code()));
}

TEST(PrintTest, AStreamOpenedForReadingRefusesTheWrite) {
  temp_path path("print_read_only");
  path.write("old");
  std::FILE* f = std::fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  try {
    zant::print(f, "{}", "new");
    ADD_FAILURE() << "no exception";
  } catch (const zant::system_error& e) {
    expect_write_error(e);
  }
  try {
    zant::checked_fwrite("abc", 1, 3, f);
    ADD_FAILURE() << "no exception";
  } catch (const zant::system_error& e) {
    expect_write_error(e);
  }
  std::fclose(f);
  EXPECT_EQ(path.read(), "old");
}

TEST(PrintTest, APipeWithoutReaderRefusesTheWrite) {
#ifndef _WIN32
  // Without this the write would end the process with SIGPIPE.
  auto previous = std::signal(SIGPIPE, SIG_IGN);
#endif
  int fds[2];
  ASSERT_EQ(file_testing::raw_pipe(fds), 0);
  file_testing::raw_close(fds[0]);
  std::FILE* f = file_testing::raw_fdopen(fds[1], "wb");
  ASSERT_NE(f, nullptr);
  // Unbuffered, so that the write reaches the pipe inside print.
  std::setvbuf(f, nullptr, _IONBF, 0);
  try {
    zant::print(f, "{}", "lost");
    ADD_FAILURE() << "no exception";
  } catch (const zant::system_error& e) {
#ifndef _WIN32
    EXPECT_EQ(e.error_code(), EPIPE);
#endif
    // (The Windows C runtime's code for a pipe without reader varies: EPIPE, or EINVAL
    // under wine; the text must be the runtime's text for whichever it reports.)
    expect_write_error(e);
  }
  std::fclose(f);
#ifndef _WIN32
  std::signal(SIGPIPE, previous);
#endif
}

TEST(CheckedFwriteTest, WritesItemsOrThrows) {
  temp_path path("checked_fwrite");
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  const int items[] = {1, 2, 3};
  zant::checked_fwrite(items, sizeof(int), 3, f);
  zant::checked_fwrite(items, sizeof(int), 0, f);
  std::fclose(f);
  std::string bytes = path.read();
  ASSERT_EQ(bytes.size(), sizeof(items));
  EXPECT_EQ(std::memcmp(bytes.data(), items, sizeof(items)), 0);
}

TEST(CheckedFwriteTest, ItemsOfSizeZeroAreWrittenWithoutFailure) {
  // fwrite counts no item of size 0 as written: that is all there is to write, not a
  // short write.
  temp_path path("checked_fwrite_size_zero");
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  const char items[] = "abc";
  EXPECT_NO_THROW(zant::checked_fwrite(items, 0, 1, f));
  EXPECT_NO_THROW(zant::checked_fwrite(items, 0, 3, f));
  EXPECT_NO_THROW(zant::checked_fwrite(items, 0, 0, f));
  std::fclose(f);
  EXPECT_EQ(path.read(), "");
}

// A C runtime may refuse a write without setting errno: glibc does for a stream that
// is wide-oriented. Neither 0 nor a code that an earlier call left in errno may be
// reported for it, but EIO.
TEST(PrintTest, AFailureThatSetsNoErrnoReportsEIO) {
  temp_path path("print_wide_stream");
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  // Where fwide makes no stream wide (msvcrt's says it does but changes nothing), the
  // byte write goes through and there is no such failure to test.
  std::fwide(f, 1);
  errno = 0;
  if (std::fwrite("x", 1, 1, f) != 0 || errno != 0) {
    std::fclose(f);
    GTEST_SKIP() << "no stream of this C runtime refuses a write without errno";
  }
  for (int stale : {0, ENOENT}) {
    SCOPED_TRACE(stale);
    errno = stale;
    try {
      zant::print(f, "{}", "text");
      ADD_FAILURE() << "no exception";
    } catch (const zant::system_error& e) {
      EXPECT_EQ(e.error_code(), EIO);
      expect_write_error(e);
    }
    errno = stale;
    try {
      zant::checked_fwrite("abc", 1, 3, f);
      ADD_FAILURE() << "no exception";
    } catch (const zant::system_error& e) {
      EXPECT_EQ(e.error_code(), EIO);
      expect_write_error(e);
    }
  }
  std::fclose(f);
  EXPECT_EQ(path.read(), "");
}

// The writes clear errno to tell their own failures from older ones; a write that
// succeeds puts back what the caller had.
TEST(PrintTest, ASuccessfulWriteLeavesErrnoAlone) {
  temp_path path("print_keeps_errno");
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  errno = ERANGE;
  zant::print(f, "{}", "kept");
  EXPECT_EQ(errno, ERANGE);
  zant::checked_fwrite("!", 1, 1, f);
  EXPECT_EQ(errno, ERANGE);
  std::fclose(f);
  EXPECT_EQ(path.read(), "kept!");
}

}  // namespace
