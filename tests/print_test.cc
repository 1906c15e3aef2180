// Tests of vprint, print and checked_fwrite on real streams: files, pipes, devices and
// (on Linux) terminals, for narrow and wide text (the typed tests run for char and for
// wchar_t). Writing to a Windows console is tested in console_test.cc.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>
#include <string_view>
#include <vector>

#include "tests/char_types.h"
#include "tests/file_testing.h"
#include "tests/untouched_memory.h"
#include "zant/format.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif
#if defined(__linux__)
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>
#endif

namespace {

using file_testing::temp_path;

std::string errno_text_of(int code) { return std::strerror(code); }

using test::pick;

// The argument list of a v call that formats code units of Char, and its store.
template <typename Char>
using args_of = zant::basic_format_args<zant::buffer_context<Char>>;
template <typename Char, typename... T>
auto store_of(const T&... values) {
  return zant::make_format_args<zant::buffer_context<Char>>(values...);
}

// print and vprint of narrow and of wide text: each TYPED_TEST runs for char and for
// wchar_t, with the same format strings (ZANT_TEST_TEXT) or, where a type has values of
// its own, those picked for it.
template <typename Char>
class PrintTest : public testing::Test {};
TYPED_TEST_SUITE(PrintTest, test::char_types, test::char_type_names);

TYPED_TEST(PrintTest, WritesTheFormattedTextAndNothingElse) {
  using Char = TypeParam;
  temp_path path("print_writes");
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  zant::print(f, ZANT_TEST_TEXT(Char, "{}-{}|"), 42, ZANT_TEST_TEXT(Char, "abc"));
  zant::print(
      f, zant::runtime_format(std::basic_string<Char>(ZANT_TEST_TEXT(Char, "{0}{0}"))),
      'x');
  zant::print(f, zant::basic_string_view<Char>(ZANT_TEST_TEXT(Char, "plain"), 3));
  zant::vprint(f, ZANT_TEST_TEXT(Char, "{}"), args_of<Char>(store_of<Char>(-7)));
  std::fclose(f);
  EXPECT_EQ(path.read(), "42-abc|xxpla-7");
}

TYPED_TEST(PrintTest, EmptyOutputIsNoError) {
  using Char = TypeParam;
  temp_path path("print_empty");
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  EXPECT_NO_THROW(zant::print(f, ZANT_TEST_TEXT(Char, "")));
  EXPECT_NO_THROW(zant::print(f, ZANT_TEST_TEXT(Char, "{}"), ZANT_TEST_TEXT(Char, "")));
  std::fclose(f);
  EXPECT_EQ(path.read(), "");
}

TYPED_TEST(PrintTest, LongOutputIsWrittenWhole) {
  using Char = TypeParam;
  // More than either buffer holds inline: 1234 bytes, and 1000 wide units of two UTF-8
  // bytes each.
  std::string narrow_text(1234, 'w');
  narrow_text.front() = '<';
  narrow_text.back() = '>';
  std::wstring wide_text(1000, L'\u00e9');
  std::string wide_expected = "<";
  for (int i = 0; i < 1000; ++i) wide_expected += "\xC3\xA9";
  wide_expected += ">";
  temp_path path("print_long");
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  zant::print(f, pick<Char>("[{}]", L"<{}>"), pick<Char>(narrow_text, wide_text));
  std::fclose(f);
  EXPECT_EQ(path.read(), pick<Char>("[" + narrow_text + "]", wide_expected));
}

TYPED_TEST(PrintTest, AMalformedFormatStringThrowsBeforeWriting) {
  using Char = TypeParam;
  temp_path path("print_malformed");
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  EXPECT_THROW(
      zant::print(f, zant::runtime_format(ZANT_TEST_TEXT(Char, "text before }"))),
      zant::format_error);
  EXPECT_THROW(
      zant::print(f, zant::runtime_format(ZANT_TEST_TEXT(Char, "text before {")), 1),
      zant::format_error);
  EXPECT_THROW(zant::print(f, zant::runtime_format(ZANT_TEST_TEXT(Char, "{} {}")), 1),
               zant::format_error);
  std::fflush(f);
  std::fclose(f);
  EXPECT_EQ(path.read(), "");
}

TYPED_TEST(PrintTest, PrintsToStdout) {
  using Char = TypeParam;
  file_testing::redirect out(stdout, 1, "print_stdout");
  zant::print(ZANT_TEST_TEXT(Char, "{} to {}"), pick<Char>("print", L"wide"),
              pick<Char>("stdout", L"std\u00f6ut"));
  zant::vprint(ZANT_TEST_TEXT(Char, "|{}"), args_of<Char>(store_of<Char>(15)));
  EXPECT_EQ(out.text(), pick<Char>("print to stdout|15", "wide to std\xC3\xB6ut|15"));
}

// The exception a refused write raises: "cannot write to file: " and the C runtime's
// text for its code.
void expect_write_error(const zant::system_error& e) {
  EXPECT_NE(e.error_code(), 0);
  EXPECT_EQ(std::string(e.what()),
            "cannot write to file: " + errno_text_of(e.error_code()));
}

TEST(PrintlnTest, AddsOneLineBreakAfterTheText) {
  temp_path path("println_writes");
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  zant::println(f, "{}-{}", 42, "abc");
  zant::println(f, zant::runtime_format(std::string("{0}{0}")), 'x');
  zant::println(f, std::string_view("view {}"), 1);
  zant::println(f, "");
  zant::println(f, L"wide {}", L"\u00e9");
  zant::println(f, std::wstring_view(L"{}"), 7);
  std::fclose(f);
  EXPECT_EQ(path.read(), "42-abc\nxx\nview 1\n\nwide \xC3\xA9\n7\n");
}

TEST(PrintlnTest, PrintsToStdout) {
  file_testing::redirect out(stdout, 1, "println_stdout");
  zant::println("{} to {}", "println", "stdout");
  zant::println(L"{}", L"wide");
  EXPECT_EQ(out.text(), "println to stdout\nwide\n");
}

TEST(PrintlnTest, FailuresWriteNothingNotEvenTheLineBreak) {
  temp_path path("println_fails");
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  EXPECT_THROW(zant::println(f, zant::runtime_format("text before }")),
               zant::format_error);
  EXPECT_THROW(zant::println(f, zant::runtime_format(L"{} {}"), 1), zant::format_error);
  std::fclose(f);
  EXPECT_EQ(path.read(), "");
  path.write("old");
  f = std::fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  try {
    zant::println(f, "{}", "new");
    ADD_FAILURE() << "no exception";
  } catch (const zant::system_error& e) {
    expect_write_error(e);
  }
  std::fclose(f);
  EXPECT_EQ(path.read(), "old");
}

TYPED_TEST(PrintTest, AStreamOpenedForReadingRefusesTheWrite) {
  using Char = TypeParam;
  temp_path path("print_read_only");
  path.write("old");
  std::FILE* f = std::fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  try {
    zant::print(f, ZANT_TEST_TEXT(Char, "{}"), ZANT_TEST_TEXT(Char, "new"));
    ADD_FAILURE() << "no exception";
  } catch (const zant::system_error& e) {
    expect_write_error(e);
  }
  std::fclose(f);
  EXPECT_EQ(path.read(), "old");
}

TEST(PrintCheckedFwriteTest, AStreamOpenedForReadingRefusesTheWrite) {
  temp_path path("checked_fwrite_read_only");
  path.write("old");
  std::FILE* f = std::fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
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

TEST(PrintCheckedFwriteTest, WritesItemsOrThrows) {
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

// A write of more than INT_MAX bytes: the Windows C runtime's fwrite refuses the count
// (and would report its _write as negative), so it goes to the stream in pieces that
// the runtime can count. The region is never touched: the null device does not read it.
TEST(PrintCheckedFwriteTest, WritesAboveIntMaxBytesGoWhole) {
  constexpr size_t big = static_cast<size_t>(2147483647) + 4097;
  file_testing::untouched_memory region(big, false);
  if (region.data() == nullptr) GTEST_SKIP() << "no room for a region of " << big;
  std::FILE* f = std::fopen(file_testing::null_device, "wb");
  ASSERT_NE(f, nullptr);
  EXPECT_NO_THROW(zant::checked_fwrite(region.data(), 1, big, f));
  // In items whose size does not divide the pieces.
  EXPECT_NO_THROW(zant::checked_fwrite(region.data(), 4099, big / 4099, f));
  EXPECT_NO_THROW(zant::checked_fwrite(region.data(), big, 1, f));
  EXPECT_EQ(std::ferror(f), 0);
  std::fclose(f);
}

TEST(PrintCheckedFwriteTest, ItemsOfSizeZeroAreWrittenWithoutFailure) {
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

// ---- Streams that are not consoles get the text as bytes ----------------------------

// A text printed through "{}" (and as a format string of its own), and the bytes that
// whatever is not a console receives for it.
template <typename Char>
struct text_row {
  int line;
  std::basic_string<Char> text;
  std::string expected;
};

// A narrow text that goes out as it is.
text_row<char> as_is(int line, const std::string& text) { return {line, text, text}; }

// Narrow text: UTF-8, and bytes that are not UTF-8. They go out as they are, with
// nothing replaced or dropped.
const std::vector<text_row<char>>& text_rows(char) {
  static const std::vector<text_row<char>> rows = {
      as_is(__LINE__, "plain ascii"),
      as_is(__LINE__, "h\xC3\xA9llo \xE2\x82\xAC \xF0\x9F\x98\x80"),
      as_is(__LINE__, std::string("nul\0inside", 10)),
      as_is(__LINE__,
            "lone \xFF byte, cut \xE2\x82 sequence, stray \x80\xBF continuations"),
      as_is(__LINE__,
            "overlong \xC0\xAF, surrogate \xED\xA0\x80, too big \xF4\x90\x80\x80"),
      as_is(__LINE__, "line\nbreaks\r\nstay"),
  };
  return rows;
}

// A wide text of the given units, which need not be valid UTF-16 or UTF-32.
std::wstring wide_units(std::initializer_list<unsigned long> units) {
  std::wstring s;
  for (unsigned long u : units) s.push_back(static_cast<wchar_t>(u));
  return s;
}

// Wide text: UTF-16 or UTF-32 (by the width of wchar_t), which goes out as UTF-8.
const std::vector<text_row<wchar_t>>& text_rows(wchar_t) {
  static const std::vector<text_row<wchar_t>> rows = {
    {__LINE__, L"plain", "plain"},
    {__LINE__, std::wstring(L"nul\0in", 6), std::string("nul\0in", 6)},
    {__LINE__, L"h\u00e9llo \u20ac", "h\xC3\xA9llo \xE2\x82\xAC"},
    {__LINE__, L"\u07ff\u0800\uffff", "\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF"},
    {__LINE__, L"\U0001F600\U0010FFFF", "\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF"},
    // Surrogates that make no pair (in UTF-32 none does) become U+FFFD, one each.
    {__LINE__, wide_units({'a', 0xD800, 'b'}),
     "a\xEF\xBF\xBD"
     "b"},
    {__LINE__, wide_units({0xDC00, 0xD800}), "\xEF\xBF\xBD\xEF\xBF\xBD"},
    {__LINE__, wide_units({0xDFFF}), "\xEF\xBF\xBD"},
#if WCHAR_MAX > 0xFFFF
    // UTF-32: the units of a UTF-16 pair are two surrogates, and values above
    // U+10FFFF (including negative wchar_t) are no characters.
    {__LINE__, wide_units({0xD83D, 0xDE00}), "\xEF\xBF\xBD\xEF\xBF\xBD"},
    {__LINE__, wide_units({0x110000, 'x', 0x7FFFFFFF}), "\xEF\xBF\xBDx\xEF\xBF\xBD"},
    {__LINE__, std::wstring(1, static_cast<wchar_t>(-1)), "\xEF\xBF\xBD"},
#endif
  };
  return rows;
}

TYPED_TEST(PrintTest, FilesGetTheText) {
  using Char = TypeParam;
  for (const text_row<Char>& row : text_rows(Char())) {
    SCOPED_TRACE(row.line);
    temp_path path("print_bytes");
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    zant::basic_string_view<Char> text(row.text.data(), row.text.size());
    zant::print(f, ZANT_TEST_TEXT(Char, "{}"), row.text);
    zant::print(f, ZANT_TEST_TEXT(Char, "|"));
    zant::print(f, zant::runtime_format(text));
    zant::print(f, ZANT_TEST_TEXT(Char, "|"));
    zant::vprint(f, text, args_of<Char>(store_of<Char>()));
    std::fclose(f);
    EXPECT_EQ(path.read(), row.expected + "|" + row.expected + "|" + row.expected);
  }
}

TYPED_TEST(PrintTest, PipesGetTheText) {
  using Char = TypeParam;
  for (const text_row<Char>& row : text_rows(Char())) {
    SCOPED_TRACE(row.line);
    int fds[2];
    ASSERT_EQ(file_testing::raw_pipe(fds), 0);
    std::FILE* f = file_testing::raw_fdopen(fds[1], "wb");
    ASSERT_NE(f, nullptr);
    zant::print(f, ZANT_TEST_TEXT(Char, "[{}]"), row.text);
    std::fclose(f);
    std::string got;
    char chunk[256];
    long n;
    while ((n = file_testing::raw_read(fds[0], chunk, sizeof chunk)) > 0)
      got.append(chunk, static_cast<size_t>(n));
    file_testing::raw_close(fds[0]);
    EXPECT_EQ(got, "[" + row.expected + "]");
  }
}

#ifdef _WIN32
// ---- The translation modes of the Windows C runtime ---------------------------------
//
// What reaches the file is what the stream's mode makes of print's text: binary mode
// keeps the bytes, text mode writes each '\n' as "\r\n" (as it does for fputs and
// printf), and a Unicode mode takes UTF-16 units, not bytes, so print gives it the text
// as UTF-16 (narrow text read as UTF-8) and the runtime writes that as UTF-16LE (or
// UTF-8), with "\r\n" for each '\n'. The stream keeps its mode: what the program
// writes to it afterwards comes out as before.

// The bytes of the UTF-16LE form of the units.
std::string utf16le(const std::wstring& units) {
  std::string bytes;
  for (wchar_t u : units) {
    bytes.push_back(static_cast<char>(u & 0xFF));
    bytes.push_back(static_cast<char>((u >> 8) & 0xFF));
  }
  return bytes;
}

struct mode_row {
  int line;
  const char* open_mode;  // fopen's
  int set_mode;           // then _setmode's, or 0
  std::string expected;   // the file after the prints and the program's own write
};

const std::string utf16_bom = "\xFF\xFE";
const std::wstring utf16_text = L"a\r\n\u00e9 1|\u00fc\r\n2\r\n\u20ac\r\n";

const std::vector<mode_row>& mode_rows() {
  static const std::vector<mode_row> rows = {
      {__LINE__, "wb", 0, "a\n\xC3\xA9 1|\xC3\xBC\n2\n+\n"},
      {__LINE__, "w", 0, "a\r\n\xC3\xA9 1|\xC3\xBC\r\n2\r\n+\r\n"},
      {__LINE__, "wb", _O_TEXT, "a\r\n\xC3\xA9 1|\xC3\xBC\r\n2\r\n+\r\n"},
      {__LINE__, "w", _O_BINARY, "a\n\xC3\xA9 1|\xC3\xBC\n2\n+\n"},
      {__LINE__, "w, ccs=UTF-16LE", 0, utf16_bom + utf16le(utf16_text)},
      {__LINE__, "w, ccs=UNICODE", 0, utf16_bom + utf16le(utf16_text)},
      {__LINE__, "wb", _O_U16TEXT, utf16le(utf16_text)},
      {__LINE__, "wb", _O_WTEXT, utf16le(utf16_text)},
  };
  return rows;
}

// Whether the stream is in a Unicode mode: then the program's own text goes as UTF-16.
bool unicode_mode(const mode_row& row) {
  return std::strstr(row.open_mode, "ccs=") != nullptr || row.set_mode == _O_U16TEXT ||
         row.set_mode == _O_WTEXT || row.set_mode == _O_U8TEXT;
}

TEST(PrintModeTest, EachModeGetsWhatItTakes) {
  for (const mode_row& row : mode_rows()) {
    SCOPED_TRACE(row.line);
    temp_path path("print_mode");
    std::FILE* f = std::fopen(path.c_str(), row.open_mode);
    ASSERT_NE(f, nullptr);
    if (row.set_mode != 0) _setmode(_fileno(f), row.set_mode);
    zant::print(f, "a\n\xC3\xA9 {}", 1);
    zant::println(f, L"|\u00fc\n{}", 2);
    if (unicode_mode(row))
      std::fputws(L"\u20ac\n", f);
    else
      std::fputs("+\n", f);
    std::fclose(f);
    EXPECT_EQ(path.read(), row.expected);
  }
}

// In a Unicode mode, narrow text that is not UTF-8 gets one U+FFFD for each maximal
// ill-formed subpart, as on a console.
TEST(PrintModeTest, AUnicodeModeGetsReplacementsForMalformedUtf8) {
  temp_path path("print_mode_malformed");
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  _setmode(_fileno(f), _O_U16TEXT);
  zant::print(f, "a\xFF\xE2\x82|\xC0\xAF");
  std::fclose(f);
  EXPECT_EQ(path.read(), utf16le(L"a\ufffd\ufffd|\ufffd\ufffd"));
}

// _O_U8TEXT (and fopen's ccs=UTF-8) is the one mode that cannot be read without being
// changed: _setmode reports it as _O_WTEXT, so setting the reported mode back turns
// the stream into a UTF-16 one. Where the C runtime reports it as it is, print gives
// it UTF-16, which the runtime writes as UTF-8, and the stream keeps its mode.
TEST(PrintModeTest, AUtf8ModeIsKeptWhereTheRuntimeReportsIt) {
  temp_path probe("print_mode_probe");
  std::FILE* p = std::fopen(probe.c_str(), "wb");
  ASSERT_NE(p, nullptr);
  _setmode(_fileno(p), _O_U8TEXT);
  int reported = _setmode(_fileno(p), _O_U8TEXT);
  std::fclose(p);
  if (reported != _O_U8TEXT)
    GTEST_SKIP() << "this C runtime reports _O_U8TEXT as " << std::hex << reported;
  temp_path path("print_mode_utf8");
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  _setmode(_fileno(f), _O_U8TEXT);
  zant::print(f, "a\n\xC3\xA9 {}", 1);
  std::fputws(L"|\u20ac", f);
  std::fclose(f);
  EXPECT_EQ(path.read(), "a\r\n\xC3\xA9 1|\xE2\x82\xAC");
}
#endif

TYPED_TEST(PrintTest, RedirectedStdoutGetsTheText) {
  using Char = TypeParam;
  std::string expected;
  file_testing::redirect out(stdout, 1, "print_stdout_bytes");
  for (const text_row<Char>& row : text_rows(Char())) {
    zant::print(ZANT_TEST_TEXT(Char, "{}|"), row.text);
    expected += row.expected + "|";
  }
  EXPECT_EQ(out.text(), expected);
}

// The null device is a character device, as consoles are, but no console: it takes
// the text like a file.
TEST(PrintTest, TheNullDeviceTakesTheText) {
  std::FILE* f = std::fopen(file_testing::null_device, "wb");
  ASSERT_NE(f, nullptr);
  EXPECT_NO_THROW(zant::print(f, "{} \xC3\xA9 \xFF", 1));
  EXPECT_NO_THROW(zant::print(f, L"{} \u00e9", 2));
  std::fclose(f);
}

#if defined(__linux__)
// A terminal is written like a file: Linux has no consoles, and terminals read UTF-8
// (and escape sequences) themselves.
TEST(PrintTest, ATerminalGetsTheBytesUnchanged) {
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master == -1 || grantpt(master) != 0 || unlockpt(master) != 0)
    GTEST_SKIP() << "no pseudo-terminal";
  int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_NE(slave, -1);
  // Raw mode, so that the terminal passes the bytes as they come (no "\n" to "\r\n").
  termios mode;
  ASSERT_EQ(tcgetattr(slave, &mode), 0);
  cfmakeraw(&mode);
  ASSERT_EQ(tcsetattr(slave, TCSANOW, &mode), 0);
  std::FILE* f = fdopen(slave, "wb");
  ASSERT_NE(f, nullptr);
  ASSERT_TRUE(isatty(fileno(f)));
  std::string expected;
  for (const text_row<char>& row : text_rows(char())) {
    zant::print(f, "{}|", row.text);
    expected += row.text + "|";
  }
  zant::print(f, L"\u00e9\U0001F600|");
  expected += "\xC3\xA9\xF0\x9F\x98\x80|";
  std::fflush(f);
  std::string got;
  char chunk[256];
  while (got.size() < expected.size()) {
    ssize_t n = read(master, chunk, sizeof chunk);
    if (n <= 0) break;
    got.append(chunk, static_cast<size_t>(n));
  }
  std::fclose(f);
  close(master);
  EXPECT_EQ(got, expected);
}
#endif

// ---- What only wide printing has ---------------------------------------------------

// A width counts wide units, and a char argument of a wide call is widened.
TEST(PrintWideTest, FormatsItsArguments) {
  temp_path path("wide_print_args");
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  zant::print(f, L"{}-{:>4}|{:*^5}|", 42, L"\u00e9", 'x');
  zant::print(f, zant::runtime_format(std::wstring(L"{0}{0}")), L'\u20ac');
  std::fclose(f);
  EXPECT_EQ(path.read(), "42-   \xC3\xA9|**x**|\xE2\x82\xAC\xE2\x82\xAC");
}

// ---- The standard's names: println without arguments, vprint_(non)unicode ---------

TEST(PrintlnTest, WithoutArgumentsWritesALineBreak) {
  temp_path path("println_alone");
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  zant::print(f, "a");
  zant::println(f);
  zant::println(f);
  zant::print(f, "b");
  std::fclose(f);
  EXPECT_EQ(path.read(), "a\n\nb");

  file_testing::redirect out(stdout, 1, "println_alone_stdout");
  zant::print("c");
  zant::println();
  EXPECT_EQ(out.text(), "c\n");
}

// To a stream that is no console both write the text as it is, in one piece; on a
// Windows console vprint_unicode writes UTF-16 (console_test.cc covers the console
// path, which is vprint's).
TEST(VprintUnicodeTest, WriteTheFormattedBytesToStreams) {
  temp_path path("vprint_unicode");
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  int n = 42;
  zant::vprint_unicode(f, "{}|\xC3\xA9|", zant::format_args(zant::make_format_args(n)));
  zant::vprint_nonunicode(f, "{:>3}|\xC3\xA9|\xFF|",
                          zant::format_args(zant::make_format_args(n)));
  std::fclose(f);
  EXPECT_EQ(path.read(), "42|\xC3\xA9| 42|\xC3\xA9|\xFF|");

  file_testing::redirect out(stdout, 1, "vprint_unicode_stdout");
  zant::vprint_unicode("{}", zant::format_args(zant::make_format_args(n)));
  zant::vprint_nonunicode("-{}", zant::format_args(zant::make_format_args(n)));
  EXPECT_EQ(out.text(), "42-42");
}

TEST(VprintUnicodeTest, FailuresAsForVprint) {
  temp_path path("vprint_nonunicode_fails");
  path.write("");
  std::FILE* f = std::fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  EXPECT_THROW(zant::vprint_nonunicode(f, zant::string_view("{}"), zant::format_args()),
               zant::format_error);
  try {
    zant::vprint_nonunicode(f, "text", zant::format_args());
    ADD_FAILURE() << "no error";
  } catch (const zant::system_error& e) {
    expect_write_error(e);
  }
  std::fclose(f);
}

}  // namespace
