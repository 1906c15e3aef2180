// Tests of system_error, windows_error and the message writers.
#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "src/errors/error_text.h"
#include "tests/system_texts.h"
#include "zant/format.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

using system_texts::errno_text_of;
using system_texts::unknown_windows_code;
using system_texts::windows_text_of;

// Checks how an error code and a caller's message become one line: the message, a colon and the
// system's text, or "error N" where the system has no text or the output cannot grow. Exceptions
// are tested through what(), the writers through the buffer they fill. Expected system texts come
// from the system_texts helpers instead of literals, because the wording depends on the platform.
// Table rows carry their own __LINE__, which SCOPED_TRACE prints when a row fails.
std::string to_std(const zant::memory_buffer& b) {
  return std::string(b.data(), b.size());
}

// A caller's buffer that cannot grow past its N inline characters, as when memory
// runs out.
template <size_t N>
class unable_to_grow : public zant::internal::buffer<char> {
 public:
  // The base is constructed before store_, so it is handed only the address here; the size starts
  // at 0 and the capacity at N.
  unable_to_grow() : buffer<char>(store_, 0, N) {}
  // Stands in for a failed allocation, so a writer given this buffer has to catch bad_alloc and
  // fall back to something shorter.
  void enlarge(size_t) override { throw std::bad_alloc(); }
  std::string str() const { return std::string(data(), size()); }

 private:
  // Left uninitialised and without a terminator, which is why str() goes by size().
  char store_[N];
};

// ---- system_error and windows_error
// -----------------------------------------------------

TEST(ErrorsSystemErrorTest, JoinsTheFormattedMessageWithTheErrnoText) {
  zant::system_error e(2, "cannot open file {}", "x");
  EXPECT_EQ(e.error_code(), 2);
  EXPECT_EQ(std::string(e.what()), "cannot open file x: " + errno_text_of(2));

  zant::system_error many(EACCES, "cannot {} {} to {}", "duplicate", 3, -1);
  EXPECT_EQ(std::string(many.what()),
            "cannot duplicate 3 to -1: " + errno_text_of(EACCES));
}

TEST(ErrorsSystemErrorTest, CopiesKeepTheMessageAndTheCode) {
  zant::system_error original(EBADF, "cannot close file");
  zant::system_error copy = original;
  EXPECT_EQ(copy.error_code(), EBADF);
  EXPECT_STREQ(copy.what(), original.what());
  try {
    // The throw copies original into the exception object, and the handler takes it by base
    // reference, so this also needs system_error to derive from std::runtime_error.
    throw original;
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "cannot close file: " + errno_text_of(EBADF));
  }
}

TEST(ErrorsSystemErrorTest, LongMessagesAreKeptWhole) {
  // A message of any length is kept when the system has a text; only the fallback is
  // bounded by 500 characters.
  std::string long_name(700, 'p');
  // The formatted message alone is 17 + 700 = 717 characters, well past the fallback's limit.
  zant::system_error e(ENOENT, "cannot open file {}", long_name);
  EXPECT_EQ(std::string(e.what()),
            "cannot open file " + long_name + ": " + errno_text_of(ENOENT));
}

TEST(ErrorsSystemErrorTest, AMalformedFormatStringThrowsFormatError) {
  // An unclosed brace here and a stray closing one below; runtime_format leaves the malformed text
  // to be reported by a throw at run time.
  EXPECT_THROW(zant::system_error(2, zant::runtime_format("cannot open file {")),
               zant::format_error);
  EXPECT_THROW(zant::windows_error(2, zant::runtime_format("cannot open file }")),
               zant::format_error);
}

TEST(ErrorsWindowsErrorTest, UsesTheSystemTextForWindowsCodes) {
  for (int code : {87, 1113}) {
    SCOPED_TRACE(code);
    std::string text = windows_text_of(code);
    // With no system text the constructor would write the "error N" fallback, and the comparison
    // below would no longer test the system's wording.
    ASSERT_FALSE(text.empty());
    zant::windows_error e(code, "cannot convert {}", "it");
    EXPECT_EQ(e.error_code(), code);
    EXPECT_EQ(std::string(e.what()), "cannot convert it: " + text);
#ifdef _WIN32
    // The text is quoted without the line break that ends the system's message.
    EXPECT_NE(std::string(e.what()).back(), '\n');
#endif
    // One line, fit for a log entry.
    EXPECT_EQ(std::string(e.what()).find_first_of("\r\n"), std::string::npos);
  }
}

TEST(ErrorsWindowsErrorTest, IsASystemError) {
  try {
    // A handler written for system_error must also receive Windows errors; were the types
    // unrelated, the exception would escape the test and fail it.
    throw zant::windows_error(1113, "cannot convert");
  } catch (const zant::system_error& e) {
    EXPECT_EQ(e.error_code(), 1113);
  }
}

TEST(ErrorsWindowsErrorTest, ACodeWithoutATextFallsBackToTheNumber) {
  // Makes sure that this system really has no text for the code, since the fallback is expected
  // only then.
  ASSERT_EQ(windows_text_of(unknown_windows_code), "");
  zant::windows_error e(unknown_windows_code, "cannot {}", "frobnicate");
  EXPECT_EQ(std::string(e.what()),
            "cannot frobnicate: error " + std::to_string(unknown_windows_code));
  // The code is written as a signed number, so the minus sign survives.
  zant::windows_error negative(-5, "cannot frobnicate");
  EXPECT_EQ(std::string(negative.what()), "cannot frobnicate: error -5");
}

// ---- write_error_code_message
// ------------------------------------------------------------

struct fallback_row {
  // Some rows share a source line, so a trace can point at two of them; the code and size tell
  // them apart.
  int line;
  int code;
  size_t message_size;
  bool message_kept;  // else the line is "error " and the code alone
};

TEST(ErrorsWriteErrorCodeMessageTest, KeepsTheMessageOnlyWhenTheLineFits500) {
  // The full line takes message_size + 8 + the length of the code, sign included. For code 5 a
  // message of 491 gives 491 + 8 + 1 = 500 and is kept, while 492 gives 501 and is dropped.
  // INT_MIN has 11 characters, so its limit is 481.
  const fallback_row rows[] = {
      {__LINE__, 5, 0, true},          {__LINE__, 5, 10, true},
      {__LINE__, 5, 491, true},        {__LINE__, 5, 492, false},
      {__LINE__, 5, 10000, false},     {__LINE__, 0, 491, true},
      {__LINE__, 0, 492, false},       {__LINE__, -5, 490, true},
      {__LINE__, -5, 491, false},      {__LINE__, 12345, 487, true},
      {__LINE__, 12345, 488, false},   {__LINE__, INT_MAX, 482, true},
      {__LINE__, INT_MAX, 483, false}, {__LINE__, INT_MIN, 481, true},
      {__LINE__, INT_MIN, 482, false},
  };
  for (const fallback_row& row : rows) {
    SCOPED_TRACE(row.line);
    std::string message(row.message_size, 'm');
    std::string code = "error " + std::to_string(row.code);
    zant::memory_buffer out;
    out.push_back('!');  // whatever was there goes
    zant::write_error_code_message(out, row.code, message);
    EXPECT_EQ(to_std(out), row.message_kept ? message + ": " + code : code);
    EXPECT_LE(out.size(), 500u);
    // The 8 counts ": " and "error "; rows that land exactly on the limit must fill it, which
    // shows that 500 itself is allowed.
    if (row.message_kept &&
        row.message_size + 8 + std::to_string(row.code).size() == 500) {
      EXPECT_EQ(out.size(), 500u);
    }
  }
}

TEST(ErrorsWriteErrorCodeMessageTest, FallsBackToTheBareCodeWhenOutCannotGrow) {
  unable_to_grow<10> ten;
  // The full line needs 16 + 2 + 7 = 25 characters and ten are available, enough for the 7 of
  // "error 2".
  zant::write_error_code_message(ten, 2, "cannot open file");
  EXPECT_EQ(ten.str(), "error 2");
  unable_to_grow<4> four;
  // Even the bare code needs 7 characters, so the result is empty, with no partial "erro" left
  // behind.
  zant::write_error_code_message(four, 2, "cannot open file");
  EXPECT_EQ(four.str(), "");
}

// ---- lookup_errno_text
// ---------------------------------------------------------------------

TEST(ErrorsLookupErrnoTextTest, ATextThatFillsTheBufferCountsAsCut) {
  std::string text = errno_text_of(ENOENT);
  // Room for the text, its NUL and one spare byte. The 'x' filling means that the terminator found
  // below must have been written by the lookup.
  std::vector<char> storage(text.size() + 2, 'x');
  char* data = storage.data();
  // One byte to spare: the text is whole.
  EXPECT_EQ(zant::internal::lookup_errno_text(ENOENT, data, text.size() + 2), 0);
  EXPECT_EQ(std::string(data), text);
  // The text must have been copied into the caller's storage, without data being pointed at a
  // string held elsewhere.
  EXPECT_EQ(data, storage.data());
  // The text and its NUL fill the buffer exactly, or it is cut: either way ERANGE, so
  // that the caller retries with more room.
  EXPECT_EQ(zant::internal::lookup_errno_text(ENOENT, data, text.size() + 1), ERANGE);
  EXPECT_EQ(zant::internal::lookup_errno_text(ENOENT, data, text.size()), ERANGE);
  EXPECT_EQ(zant::internal::lookup_errno_text(ENOENT, data, 1), ERANGE);
}

// GoogleTest runs suites whose names end in DeathTest before the others. The two cases break the
// precondition separately: a null pointer with a nonzero size, then a valid pointer with size 0.
TEST(ErrorsLookupErrnoTextDeathTest, NeedsABuffer) {
  char* none = nullptr;
  EXPECT_DEATH(zant::internal::lookup_errno_text(2, none, 10),
               "assertion failed: invalid buffer");
  char byte;
  char* one = &byte;
  EXPECT_DEATH(zant::internal::lookup_errno_text(2, one, 0),
               "assertion failed: invalid buffer");
}

// ---- write_errno_message and write_windows_message
// -----------------------------------------

struct writer_row {
  int line;
  // A pointer to the function under test, so that both writers share one table and one loop.
  zant::error_message_writer writer;
  int code;
  std::string message;
  std::string expected;
};

TEST(ErrorsMessageWritersTest, WriteTheSystemTextOrTheFallback) {
  // Longer than 500, so it separates the two paths: kept whole before a system text, dropped when
  // only the numeric fallback is left.
  const std::string long_message(600, 'L');
  const writer_row rows[] = {
      {__LINE__, zant::write_errno_message, ENOENT, "cannot open file a",
       "cannot open file a: " + errno_text_of(ENOENT)},
      {__LINE__, zant::write_errno_message, EBADF, "", ": " + errno_text_of(EBADF)},
      {__LINE__, zant::write_errno_message, EPIPE, long_message,
       long_message + ": " + errno_text_of(EPIPE)},
      // Codes without a proper meaning still get whatever the C runtime says of them.
      {__LINE__, zant::write_errno_message, 98765, "m", "m: " + errno_text_of(98765)},
      {__LINE__, zant::write_errno_message, -5, "m", "m: " + errno_text_of(-5)},
      {__LINE__, zant::write_windows_message, 1113, "cannot convert",
       "cannot convert: " + windows_text_of(1113)},
      {__LINE__, zant::write_windows_message, unknown_windows_code, "cannot",
       "cannot: error " + std::to_string(unknown_windows_code)},
      {__LINE__, zant::write_windows_message, -5, "cannot", "cannot: error -5"},
      {__LINE__, zant::write_windows_message, unknown_windows_code, long_message,
       "error " + std::to_string(unknown_windows_code)},
      {__LINE__, zant::write_windows_message, unknown_windows_code, "",
       ": error " + std::to_string(unknown_windows_code)},
  };
  for (const writer_row& row : rows) {
    SCOPED_TRACE(row.line);
    // A fresh buffer for each row, so no row depends on what an earlier one wrote.
    zant::memory_buffer out;
    row.writer(out, row.code, row.message);
    EXPECT_EQ(to_std(out), row.expected);
  }
}

TEST(ErrorsMessageWritersTest, NeverThrowWhenOutCannotGrow) {
  // The system text does not fit, nor does the long fallback; the bare code does.
  unable_to_grow<16> errno_out;
  // The message is exactly 16 characters and would fill the buffer by itself, leaving no room for
  // the colon or the text.
  zant::write_errno_message(errno_out, ENOENT, "cannot open file");
  EXPECT_EQ(errno_out.str(), "error " + std::to_string(ENOENT));

  unable_to_grow<16> windows_out;
  // Here the message alone, at 21 characters, is too long, while "error 1113" takes 10.
  zant::write_windows_message(windows_out, 1113, "cannot convert string");
  EXPECT_EQ(windows_out.str(), "error 1113");

  unable_to_grow<2> tiny;
  // Two characters cannot hold even the bare code, so the writer must return normally and leave
  // the buffer empty.
  zant::write_errno_message(tiny, ENOENT, "cannot open file");
  EXPECT_EQ(tiny.str(), "");
}

}  // namespace
