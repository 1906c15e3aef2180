// Tests of printing to consoles: finding the console behind a stream, the chunks of a
// console write, enabling escape sequences and, on Windows, what a console shows after
// print, checked in a child process that has a console of its own.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "src/io/console.h"
#include "src/os/os.h"
#include "tests/file_testing.h"
#include "tests/system_texts.h"
#include "zant/color.h"
#include "zant/file_handles.h"
#include "zant/format.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#elif defined(__linux__)
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

namespace internal = zant::internal;
using file_testing::temp_path;
using zant::utf16_char;
using units = std::vector<uint16_t>;

std::basic_string<utf16_char> text_of(const units& u) {
  std::basic_string<utf16_char> s;
  for (uint16_t x : u) s.push_back(static_cast<utf16_char>(x));
  return s;
}

// ---- Chunks of a console write
// ---------------------------------------------------------

constexpr uint16_t high = 0xD83D, low = 0xDE00;  // U+1F600 as a surrogate pair

TEST(ConsoleChunkTest, NeverEndsBetweenTheHalvesOfAPair) {
  struct row {
    int line;
    units text;
    size_t max_units;
    size_t expected;
  };
  const row rows[] = {
      {__LINE__, {'a'}, 2, 1},
      {__LINE__, {'a', 'b', 'c'}, 4, 3},
      {__LINE__, {'a', 'b', 'c', 'd'}, 4, 4},
      {__LINE__, {'a', 'b', 'c', 'd', 'e'}, 4, 4},
      // The pair that the limit would cut goes whole into the next chunk.
      {__LINE__, {'a', 'b', 'c', high, low}, 4, 3},
      {__LINE__, {'x', high, low}, 2, 1},
      {__LINE__, {high, high, low}, 2, 1},
      {__LINE__, {high, low, high, low}, 3, 2},
      // A pair that fits, a pair inside the chunk, and halves that make no pair.
      {__LINE__, {high, low}, 2, 2},
      {__LINE__, {high, low, 'x'}, 2, 2},
      {__LINE__, {'a', 'b', high, low, 'c'}, 4, 4},
      {__LINE__, {'a', 'b', 'c', high, 'x'}, 4, 4},
      {__LINE__, {'a', 'b', 'c', high, high}, 4, 4},
      {__LINE__, {'a', 'b', 'c', low, high}, 4, 4},
      {__LINE__, {'a', 'b', 'c', low, low}, 4, 4},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.line);
    std::basic_string<utf16_char> s = text_of(r.text);
    EXPECT_EQ(internal::console_chunk_size(s.data(), s.size(), r.max_units), r.expected);
  }
}

TEST(ConsoleChunkTest, ChunksCoverTheTextInOrder) {
  // A text of ASCII, pairs and unpaired halves in a seeded mix, cut into chunks of
  // every small limit: the chunks must add up to the text, be as long as the limit
  // allows (one unit less where a pair would be cut), and never cut a pair.
  units mix;
  uint32_t seed = 12345;
  for (int i = 0; i < 600; ++i) {
    seed = seed * 1103515245 + 12345;
    switch ((seed >> 16) % 5) {
      case 0:
        mix.push_back(high);
        break;
      case 1:
        mix.push_back(low);
        break;
      case 2:
        mix.push_back(high);
        mix.push_back(low);
        break;
      default:
        mix.push_back('a' + (seed >> 20) % 26);
    }
  }
  std::basic_string<utf16_char> s = text_of(mix);
  for (size_t max_units = 2; max_units <= 17; ++max_units) {
    SCOPED_TRACE(max_units);
    size_t at = 0;
    while (at < s.size()) {
      size_t n = internal::console_chunk_size(s.data() + at, s.size() - at, max_units);
      ASSERT_GE(n, 1u);
      ASSERT_LE(n, max_units);
      size_t end = at + n;
      if (s.size() - at <= max_units) {
        EXPECT_EQ(end, s.size()) << "the rest fits one chunk";
      } else {
        EXPECT_GE(n, max_units - 1);
        bool cuts_pair = mix[end - 1] >= 0xD800 && mix[end - 1] <= 0xDBFF &&
                         mix[end] >= 0xDC00 && mix[end] <= 0xDFFF;
        EXPECT_FALSE(cuts_pair) << "at " << end;
      }
      at = end;
    }
    EXPECT_EQ(at, s.size());
  }
}

// ---- Streams that are not consoles
// -----------------------------------------------------

// Files, pipes and the null device are no consoles; nor, on Linux, is a terminal.
// Escape sequences need no enabling on any of them.
TEST(ConsoleFindTest, FilesPipesAndDevicesAreNoConsoles) {
  temp_path path("find_console");
  std::FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::FILE* device = std::fopen(file_testing::null_device, "wb");
  ASSERT_NE(device, nullptr);
  int fds[2];
  ASSERT_EQ(file_testing::raw_pipe(fds), 0);
  std::FILE* pipe_in = file_testing::raw_fdopen(fds[1], "wb");
  ASSERT_NE(pipe_in, nullptr);
  for (std::FILE* f : {file, pipe_in}) {
    internal::console_target console = internal::find_console(f);
    EXPECT_FALSE(console.found);
    EXPECT_FALSE(console.confirmed);
    EXPECT_EQ(console.handle, nullptr);
    EXPECT_EQ(console.mode, 0u);
    EXPECT_EQ(internal::enable_virtual_terminal_processing(f), 0);
  }
  // The null device is a character device that refuses GetConsoleMode: on Windows it
  // may be a console handle without read access, until a console write fails.
  internal::console_target nul = internal::find_console(device);
#ifdef _WIN32
  EXPECT_TRUE(nul.found);
  EXPECT_NE(nul.handle, nullptr);
#else
  EXPECT_FALSE(nul.found);
  EXPECT_EQ(nul.handle, nullptr);
#endif
  EXPECT_FALSE(nul.confirmed);
  EXPECT_EQ(nul.mode, 0u);
  EXPECT_EQ(internal::enable_virtual_terminal_processing(device), 0);
  std::fclose(pipe_in);
  file_testing::raw_close(fds[0]);
  std::fclose(device);
  std::fclose(file);
}

TEST(ConsoleFindTest, ThePlatformLayerReportsWhyAStreamIsNoConsole) {
  temp_path path("stream_console");
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  internal::os::console_handle handle = &path;
  unsigned mode = 7;
  EXPECT_EQ(internal::os::stream_console(f, &handle, &mode),
            internal::os::win_invalid_handle);
  EXPECT_EQ(handle, nullptr);
  EXPECT_EQ(mode, 0u);
  std::fclose(f);
}

#if defined(__linux__)
TEST(ConsoleFindTest, ATerminalIsNoConsoleOnLinux) {
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master == -1 || grantpt(master) != 0 || unlockpt(master) != 0)
    GTEST_SKIP() << "no pseudo-terminal";
  int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_NE(slave, -1);
  std::FILE* f = fdopen(slave, "wb");
  ASSERT_NE(f, nullptr);
  ASSERT_TRUE(isatty(slave));
  EXPECT_FALSE(internal::find_console(f).found);
  EXPECT_EQ(internal::enable_virtual_terminal_processing(f), 0);
  std::fclose(f);
  close(master);
}
#endif

#ifdef _WIN32
// ---- Consoles (Windows)
// ----------------------------------------------------------------
//
// The test process has no console it can use: under CTest its standard handles are
// pipes, CreateFileW(L"CONOUT$") fails (code 6), and under wine without a display
// AllocConsole fails (code 5), or after FreeConsole makes a console whose handles
// GetConsoleMode refuses, since wine's console host needs a window for it. A process
// started with CREATE_NO_WINDOW gets a console without a window, under wine and on
// Windows alike. So each check below runs in a child: this program started again with
// CREATE_NO_WINDOW and the arguments "--zant-console-child=NAME REPORT". The child runs
// the check NAME before main, writes what it found wrong to the file REPORT and exits.
// The parent waits for it with a deadline and ends it when that passes, so that a
// console that hangs fails its test instead of stopping the suite.

}  // namespace

// Counts the allocations through operator new, for the check that console output of up
// to 500 bytes needs none.
static long allocation_count = 0;

void* operator new(std::size_t n) {
  ++allocation_count;
  void* p = std::malloc(n == 0 ? 1 : n);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

// The child's exit codes besides 0 (all well) and 1 (the report lists failures).
constexpr DWORD child_no_console = 77;
constexpr DWORD child_unknown_check = 78;
constexpr DWORD child_deadline_ms = 30000;

std::vector<std::string> child_failures;

void child_fail(int line, const std::string& what) {
  child_failures.push_back("console_test.cc:" + std::to_string(line) + ": " + what);
}

#define CHILD_EXPECT(condition) \
  ((condition) ? static_cast<void>(0) : child_fail(__LINE__, #condition))

std::string hex_of(const std::wstring& s) {
  std::string out;
  char unit[8];
  for (wchar_t c : s) {
    std::snprintf(unit, sizeof unit, " %04x", static_cast<unsigned>(c));
    out += unit;
  }
  return out.empty() ? " (none)" : out;
}

void child_expect_text(int line, const std::wstring& shown,
                       const std::wstring& expected) {
  if (shown != expected)
    child_fail(line,
               "the console shows" + hex_of(shown) + "\n  expected" + hex_of(expected));
}
#define CHILD_EXPECT_TEXT(shown, expected) child_expect_text(__LINE__, shown, expected)

HANDLE console_output() { return GetStdHandle(STD_OUTPUT_HANDLE); }

// A handle of the console's screen that can read it back, whatever the checks make of
// the standard handles.
HANDLE screen_reader() {
  static const HANDLE screen =
      CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  return screen;
}

CONSOLE_SCREEN_BUFFER_INFO screen_of(HANDLE console) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  GetConsoleScreenBufferInfo(console, &info);
  return info;
}

// Runs `print_it` and returns the units of the cells that it filled: from where the
// cursor was to where it is after, row by row. (The checks keep their text short of
// the end of the screen buffer, so nothing scrolls.) The checks print characters that
// take one cell for each UTF-16 unit, as wine's console stores them; they avoid
// East Asian wide characters, which some Windows consoles give two cells.
template <typename F>
std::wstring shown_by(F print_it) {
  HANDLE console = screen_reader();
  CONSOLE_SCREEN_BUFFER_INFO before = screen_of(console);
  print_it();
  CONSOLE_SCREEN_BUFFER_INFO after = screen_of(console);
  long width = before.dwSize.X;
  long count = (after.dwCursorPosition.Y - before.dwCursorPosition.Y) * width +
               (after.dwCursorPosition.X - before.dwCursorPosition.X);
  if (count <= 0) return std::wstring();
  std::wstring cells(static_cast<size_t>(count), L'\0');
  DWORD read = 0;
  ReadConsoleOutputCharacterW(console, &cells[0], static_cast<DWORD>(count),
                              before.dwCursorPosition, &read);
  cells.resize(read);
  return cells;
}

// Runs `print_it`, which ends its text with a line break, and returns the text of the
// line it filled, without the blanks after the text; an empty string when the cursor
// did not end at the start of a line.
template <typename F>
std::wstring line_shown_by(F print_it) {
  std::wstring cells = shown_by(print_it);
  if (screen_of(screen_reader()).dwCursorPosition.X != 0) return L"(no line break)";
  size_t end = cells.find_last_not_of(L' ');
  return cells.substr(0, end == std::wstring::npos ? 0 : end + 1);
}

// A stream over a new handle to the console's screen (L"CONOUT$") or input
// (L"CONIN$"), with read and write access or, when write_only, with write access
// alone; or null.
std::FILE* open_console_stream(const wchar_t* name, bool write_only = false) {
  DWORD access = write_only ? GENERIC_WRITE : GENERIC_READ | GENERIC_WRITE;
  HANDLE h = CreateFileW(name, access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return nullptr;
  int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_WRONLY | _O_BINARY);
  if (fd == -1) {
    CloseHandle(h);
    return nullptr;
  }
  std::FILE* f = _fdopen(fd, "wb");
  if (f == nullptr) _close(fd);
  return f;
}

// The streams of a console process are consoles, and so is any stream over a console
// handle; files, pipes and devices stay what they are.
void child_finds_consoles() {
  internal::console_target out = internal::find_console(stdout);
  CHILD_EXPECT(out.found);
  CHILD_EXPECT(out.confirmed);
  CHILD_EXPECT(out.handle == console_output());
  DWORD mode = 0;
  CHILD_EXPECT(GetConsoleMode(console_output(), &mode));
  CHILD_EXPECT(out.mode == mode);
  CHILD_EXPECT(internal::find_console(stderr).found);

  std::FILE* screen = open_console_stream(L"CONOUT$");
  CHILD_EXPECT(screen != nullptr);
  if (screen != nullptr) {
    CHILD_EXPECT(internal::find_console(screen).found);
    std::fclose(screen);
  }
  // GetConsoleMode takes input handles too: a stream over one counts as a console,
  // whose writes then fail (see child_reports_failed_writes).
  std::FILE* input = open_console_stream(L"CONIN$");
  CHILD_EXPECT(input != nullptr);
  if (input != nullptr) {
    CHILD_EXPECT(internal::find_console(input).found);
    std::fclose(input);
  }

  temp_path path("console_child_file");
  std::FILE* file = std::fopen(path.c_str(), "wb");
  std::FILE* device = std::fopen("NUL", "wb");
  CHILD_EXPECT(file != nullptr && device != nullptr);
  if (file != nullptr) {
    CHILD_EXPECT(!internal::find_console(file).found);
    zant::print(file, "{}", "\xC3\xA9\xFF");
    std::fclose(file);
    CHILD_EXPECT(path.read() == "\xC3\xA9\xFF");
  }
  // The null device is a character device that refuses GetConsoleMode, as a console
  // handle without read access does: a console write tells them apart, and the null
  // device then takes the text as a file would.
  if (device != nullptr) {
    internal::console_target nul = internal::find_console(device);
    CHILD_EXPECT(nul.found);
    CHILD_EXPECT(!nul.confirmed);
    try {
      zant::print(device, "{} \xC3\xA9", 1);
      zant::print(device, L"{} \u00e9", 2);
    } catch (const std::exception& e) {
      child_fail(__LINE__, std::string("print to NUL threw ") + e.what());
    }
    std::fclose(device);
  }
  std::FILE* write_only = open_console_stream(L"CONOUT$", true);
  CHILD_EXPECT(write_only != nullptr);
  if (write_only != nullptr) {
    internal::console_target screen = internal::find_console(write_only);
    CHILD_EXPECT(screen.found);
    CHILD_EXPECT(!screen.confirmed);
    std::fclose(write_only);
  }
}

// A console handle without read access (what freopen("CONOUT$", "w", stdout) opens
// after AllocConsole) refuses GetConsoleMode, but takes console writes: print writes
// its text there as UTF-16 too, so that it shows right whatever the code page. Written
// as bytes, "caf\xC3\xA9" would show as "caf" and two box-drawing characters in code
// page 437.
void child_writes_to_write_only_consoles() {
  CHILD_EXPECT(SetConsoleOutputCP(437));
  std::FILE* screen = open_console_stream(L"CONOUT$", true);
  CHILD_EXPECT(screen != nullptr);
  if (screen != nullptr) {
    CHILD_EXPECT_TEXT(shown_by([&] { zant::print(screen, "caf\xC3\xA9 {}", 1); }),
                      L"caf\u00e9 1");
    CHILD_EXPECT_TEXT(shown_by([&] { zant::print(screen, L"w\u00e9 {}", 2); }),
                      L"w\u00e9 2");
    // Its mode cannot be read, so escape sequences are not turned on through it (the
    // console shows them as its mode says); the text still goes as UTF-16.
    CHILD_EXPECT(internal::enable_virtual_terminal_processing(screen) == 0);
    CHILD_EXPECT_TEXT(
        shown_by([&] { zant::print(screen, zant::text_style(), "st\xC3\xA9"); }),
        L"st\u00e9");
    std::fclose(screen);
  }
  if (std::freopen("CONOUT$", "w", stdout) == nullptr) {
    child_fail(__LINE__, "freopen(\"CONOUT$\", \"w\", stdout) failed");
    return;
  }
  DWORD mode = 0;
  CHILD_EXPECT(
      !GetConsoleMode(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stdout))), &mode));
  CHILD_EXPECT_TEXT(shown_by([] { zant::print("caf\xC3\xA9|{}", 3); }), L"caf\u00e9|3");
  CHILD_EXPECT_TEXT(line_shown_by([] { zant::println(L"{}", L"\u00fc"); }), L"\u00fc");
}

// The error reports go to a console as print's text does: as UTF-16, one line each, so
// that a message or a system text in any language shows right (written as bytes, UTF-8
// would show in the console's code page). The report of a destructor whose close
// fails is one of them.
void child_reports_errors_on_the_console() {
  CHILD_EXPECT(SetConsoleOutputCP(437));
  auto wide = [](const std::string& utf8) {
    std::wstring w(utf8.size(), L'\0');
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()),
                                &w[0], static_cast<int>(w.size()));
    w.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return w;
  };
  CHILD_EXPECT_TEXT(
      line_shown_by([] { zant::print_errno_report(ENOENT, "cannot open caf\xC3\xA9"); }),
      L"cannot open caf\u00e9: " + wide(system_texts::errno_text_of(ENOENT)));
  CHILD_EXPECT_TEXT(
      line_shown_by([] { zant::print_windows_report(2, "cannot find caf\xC3\xA9"); }),
      L"cannot find caf\u00e9: " + wide(system_texts::windows_text_of(2)));
  std::wstring closing = line_shown_by([] {
    zant::stream_handle s(std::tmpfile());
    _close(_fileno(s.get()));  // so that the destructor's fclose fails
  });
  CHILD_EXPECT_TEXT(closing,
                    L"cannot close file: " + wide(system_texts::errno_text_of(EBADF)));
}

struct shown_row {
  int line;
  std::string utf8;
  std::wstring expected;
};

const std::vector<shown_row>& shown_rows() {
  static const std::vector<shown_row> rows = {
      {__LINE__, "plain", L"plain"},
      {__LINE__, "h\xC3\xA9llo \xE2\x82\xAC", L"h\u00e9llo \u20ac"},
      {__LINE__, "\xF0\x9F\x98\x80!", L"\U0001F600!"},
      // Bytes that are not UTF-8: one U+FFFD for each maximal subpart, nothing dropped.
      {__LINE__,
       "a\xFF"
       "b",
       L"a\ufffdb"},
      {__LINE__, "cut \xE2\x82", L"cut \ufffd"},
      {__LINE__, "\xF0\x9F\x98z", L"\ufffdz"},
      {__LINE__, "\xC0\xAF\xED\xA0\x80", L"\ufffd\ufffd\ufffd\ufffd\ufffd"},
      {__LINE__, "\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64",
       L"a\ufffd\ufffd\ufffdb\ufffdc\ufffd\ufffdd"},
  };
  return rows;
}

// UTF-8 shows as the characters it encodes whatever the console's output code page;
// written as bytes it would be read in that code page (U+00E9 in code page 437 shows
// as two box-drawing characters).
void child_shows_utf8_whatever_the_code_page() {
  const UINT code_pages[] = {437, 1252, 65001};
  for (UINT code_page : code_pages) {
    CHILD_EXPECT(SetConsoleOutputCP(code_page));
    for (const shown_row& row : shown_rows()) {
      child_expect_text(row.line, shown_by([&] { zant::print(stdout, "{}", row.utf8); }),
                        row.expected);
      child_expect_text(row.line, shown_by([&] { zant::print(stderr, "{}", row.utf8); }),
                        row.expected);
    }
  }
  CHILD_EXPECT_TEXT(shown_by([] { zant::print("{}|{:>4}|{}", "\xC3\xA9", 7, "\xFF"); }),
                    L"\u00e9|   7|\ufffd");
  std::FILE* screen = open_console_stream(L"CONOUT$");
  CHILD_EXPECT(screen != nullptr);
  if (screen != nullptr) {
    CHILD_EXPECT_TEXT(shown_by([&] { zant::print(screen, "\xE2\x82\xAC\xFF"); }),
                      L"\u20ac\ufffd");
    std::fclose(screen);
  }
}

// Text that the stream still buffers comes out before the console write.
void child_keeps_the_order_of_buffered_output() {
  static char buffer[1024];
  CHILD_EXPECT(std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer) == 0);
  CHILD_EXPECT_TEXT(shown_by([] {
                      std::fputs("abc", stdout);
                      zant::print(stdout, "d\xC3\xA9{}", 'f');
                    }),
                    L"abcd\u00e9f");
  CHILD_EXPECT_TEXT(shown_by([] {
                      std::fputs("12", stdout);
                      zant::print(stdout, L"3\u00e9");
                      std::fputs("4", stdout);
                      std::fflush(stdout);
                    }),
                    L"123\u00e94");
}

// Texts longer than one console write go out whole and in order; at 16383 units a
// pair stands where the first write would end.
void child_writes_long_texts_whole() {
  COORD size = {200, 400};
  CHILD_EXPECT(SetConsoleScreenBufferSize(console_output(), size));
  std::string utf8;
  std::wstring expected;
  auto add = [&](const std::string& u, const std::wstring& w, size_t times) {
    for (size_t i = 0; i < times; ++i) {
      utf8 += u;
      expected += w;
    }
  };
  add("a", L"a", internal::console_chunk_units - 1);
  add("\xF0\x9F\x98\x80", L"\U0001F600", 1);
  add("\xC3\xA9", L"\u00e9", internal::console_chunk_units - 3);
  add("\xF0\x9F\x98\x80", L"\U0001F600", 2);
  add("\xFF", L"\ufffd", 1);
  add("z", L"z", 5000);
  CHILD_EXPECT(expected.size() > 2 * internal::console_chunk_units);
  CHILD_EXPECT(expected.size() < 200u * 400u / 2);
  std::wstring shown = shown_by([&] { zant::print(stdout, "{}", utf8); });
  CHILD_EXPECT(shown.size() == expected.size());
  CHILD_EXPECT(shown == expected);
  shown = shown_by([&] { zant::print(stdout, L"{}", expected); });
  CHILD_EXPECT(shown.size() == expected.size());
  CHILD_EXPECT(shown == expected);
}

// Wide text reaches the console as the UTF-16 it is.
void child_prints_wide_text_as_utf16() {
  CHILD_EXPECT(SetConsoleOutputCP(437));
  CHILD_EXPECT_TEXT(
      shown_by([] { zant::print(stdout, L"w\u00e9 {} {:>3}", L"\U0001F600", 7); }),
      L"w\u00e9 \U0001F600   7");
  CHILD_EXPECT_TEXT(shown_by([] { zant::print(L"{}", L"\u00fc\u20ac"); }),
                    L"\u00fc\u20ac");
  CHILD_EXPECT_TEXT(shown_by([] { zant::print(stderr, L"\u00e9"); }), L"\u00e9");
  CHILD_EXPECT_TEXT(shown_by([] { zant::print(stdout, L""); }), L"");
  CHILD_EXPECT_TEXT(shown_by([] { zant::print(stdout, ""); }), L"");
}

// The first console that asks for escape sequences gets the bit added to the mode it
// has; later calls leave the modes alone.
void child_enables_virtual_terminal_processing_once() {
  constexpr DWORD vt = ENABLE_VIRTUAL_TERMINAL_PROCESSING;
  HANDLE out = console_output();
  CHILD_EXPECT(SetConsoleMode(out, ENABLE_PROCESSED_OUTPUT));
  // A stream that is no console does not use up the first time.
  temp_path path("console_child_vt");
  std::FILE* file = std::fopen(path.c_str(), "wb");
  CHILD_EXPECT(file != nullptr);
  if (file != nullptr) {
    CHILD_EXPECT(internal::enable_virtual_terminal_processing(file) == 0);
    std::fclose(file);
  }
  DWORD mode = 0;
  CHILD_EXPECT(GetConsoleMode(out, &mode) && mode == ENABLE_PROCESSED_OUTPUT);

  CHILD_EXPECT(internal::enable_virtual_terminal_processing(stdout) == 0);
  CHILD_EXPECT(GetConsoleMode(out, &mode) && mode == (ENABLE_PROCESSED_OUTPUT | vt));

  CHILD_EXPECT(SetConsoleMode(out, ENABLE_PROCESSED_OUTPUT));
  CHILD_EXPECT(internal::enable_virtual_terminal_processing(stdout) == 0);
  CHILD_EXPECT(internal::enable_virtual_terminal_processing(stderr) == 0);
  CHILD_EXPECT(GetConsoleMode(out, &mode) && mode == ENABLE_PROCESSED_OUTPUT);
}

// A styled print turns on the console's processing of escape sequences before it
// writes (a print without a style leaves the mode alone), and goes to the console
// through the same UTF-16 path as print.
void child_prints_styles() {
  constexpr DWORD vt = ENABLE_VIRTUAL_TERMINAL_PROCESSING;
  HANDLE out = console_output();
  CHILD_EXPECT(SetConsoleMode(out, ENABLE_PROCESSED_OUTPUT));
  CHILD_EXPECT(SetConsoleOutputCP(437));
  DWORD mode = 0;
  CHILD_EXPECT_TEXT(
      shown_by([] { zant::print(stdout, zant::text_style(), "pl\xC3\xA9in"); }),
      L"pl\u00e9in");
  zant::print(stdout, "[{}]", "unstyled");
  CHILD_EXPECT(GetConsoleMode(out, &mode) && mode == ENABLE_PROCESSED_OUTPUT);

  auto red = zant::foreground(zant::ansi_color::red);
  std::wstring shown = shown_by([&] {
    zant::print(stdout, red,
                "r\xC3\xA9"
                "d");
  });
  CHILD_EXPECT(GetConsoleMode(out, &mode) && mode == (ENABLE_PROCESSED_OUTPUT | vt));
  // A console that processes the sequences shows the text alone, in its colour; wine's
  // console stores them as text even with the bit set, which shows that they reached it
  // whole, in the one write of the text.
  if (shown != L"\x1b[31mr\u00e9d\x1b[0m") {
    CHILD_EXPECT_TEXT(shown, L"r\u00e9d");
    CONSOLE_SCREEN_BUFFER_INFO before = screen_of(out);
    zant::print(stdout, zant::text_effect::bold | red, L"{}", L"\u00fc");
    WORD attribute = 0;
    DWORD read = 0;
    CHILD_EXPECT(
        ReadConsoleOutputAttribute(out, &attribute, 1, before.dwCursorPosition, &read));
    CHILD_EXPECT(read == 1 && (attribute & (FOREGROUND_RED | FOREGROUND_GREEN |
                                            FOREGROUND_BLUE)) == FOREGROUND_RED);
  }
  // Later styled prints leave the mode alone.
  CHILD_EXPECT(SetConsoleMode(out, ENABLE_PROCESSED_OUTPUT));
  zant::print(stdout, red, "again");
  CHILD_EXPECT(GetConsoleMode(out, &mode) && mode == ENABLE_PROCESSED_OUTPUT);
  CHILD_EXPECT(SetConsoleMode(out, ENABLE_PROCESSED_OUTPUT | vt));

  // A failed console write throws windows_error, styled or not.
  std::FILE* input = open_console_stream(L"CONIN$");
  CHILD_EXPECT(input != nullptr);
  if (input == nullptr) return;
  for (int wide = 0; wide < 2; ++wide) {
    try {
      if (wide)
        zant::print(input, red, L"{}", L"x");
      else
        zant::print(input, red, "{}", "x");
      child_fail(__LINE__, "no exception");
    } catch (const zant::windows_error& e) {
      CHILD_EXPECT(e.error_code() != 0);
      CHILD_EXPECT(std::string(e.what()).rfind("cannot write to file: ", 0) == 0);
    } catch (...) {
      child_fail(__LINE__, "not a windows_error");
    }
  }
  std::fclose(input);
}

// A console handle that takes no output (the console's input) makes the write fail
// with the code Windows reports.
void child_reports_failed_writes() {
  std::FILE* input = open_console_stream(L"CONIN$");
  CHILD_EXPECT(input != nullptr);
  if (input == nullptr) return;
  CHILD_EXPECT(internal::find_console(input).found);
  DWORD written = 0;
  CHILD_EXPECT(!WriteConsoleW(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(input))),
                              L"x", 1, &written, nullptr));
  int code = static_cast<int>(GetLastError());
  std::string expected = "cannot write to file: " + system_texts::windows_text_of(code);
  for (int wide = 0; wide < 2; ++wide) {
    try {
      if (wide)
        zant::print(input, L"{}", L"x");
      else
        zant::print(input, "{}", "x");
      child_fail(__LINE__, "no exception");
    } catch (const zant::windows_error& e) {
      CHILD_EXPECT(e.error_code() == code);
      if (std::string(e.what()) != expected)
        child_fail(__LINE__, std::string("what() is \"") + e.what() + "\"");
    } catch (...) {
      child_fail(__LINE__, "not a windows_error");
    }
  }
  std::fclose(input);
}

// Like every print, a console print of up to 500 bytes (or wide units) formats and
// converts on the stack.
void child_needs_no_heap_for_short_texts() {
  std::string accents;
  for (int i = 0; i < 249; ++i) accents += "\xC3\xA9";
  const char* text = accents.c_str();  // "[{}]" makes 500 bytes of it
  std::wstring wide(498, L'w');
  const wchar_t* wide_text = wide.c_str();
  long during = -1;
  std::wstring shown = shown_by([&] {
    long before = allocation_count;
    zant::print(stdout, "[{}]", text);
    during = allocation_count - before;
  });
  CHILD_EXPECT(during == 0);
  CHILD_EXPECT_TEXT(shown, L"[" + std::wstring(249, L'\u00e9') + L"]");
  shown = shown_by([&] {
    long before = allocation_count;
    zant::print(stdout, L"[{}]", wide_text);
    during = allocation_count - before;
  });
  CHILD_EXPECT(during == 0);
  CHILD_EXPECT_TEXT(shown, L"[" + wide + L"]");
  // One byte more and the text goes to the heap.
  accents += "!";
  text = accents.c_str();
  long before = allocation_count;
  zant::print(stdout, "[{}]", text);
  CHILD_EXPECT(allocation_count > before);
}

// A program without standard handles, as one of the GUI subsystem started from a
// window is: stdout and stderr have no descriptor. print writes into the stream's
// buffer as printf does, and neither reports a failure while the text fits there (it
// is lost when the buffer is flushed); a text longer than the buffer goes to the
// descriptor at once, and that write fails: print throws system_error EBADF, printf
// sets errno to EBADF and the stream's error indicator.
void child_prints_without_standard_handles() {
  CHILD_EXPECT(GetStdHandle(STD_OUTPUT_HANDLE) == nullptr);
  CHILD_EXPECT(GetStdHandle(STD_ERROR_HANDLE) == nullptr);
  CHILD_EXPECT(_fileno(stdout) < 0 && _fileno(stderr) < 0);
  for (std::FILE* f : {stdout, stderr}) {
    errno = 0;
    CHILD_EXPECT(std::fprintf(f, "%s", "short") == 5);
    CHILD_EXPECT(errno == 0 && !std::ferror(f));
    try {
      zant::print(f, "short {}", 1);
      zant::print(f, L"wide {}", 2);
      zant::println(f, "{}", "line");
    } catch (const std::exception& e) {
      child_fail(__LINE__, std::string("a short print threw ") + e.what());
    }
  }
  std::string long_text(65536, 'x');
  for (std::FILE* f : {stdout, stderr}) {
    errno = 0;
    std::fprintf(f, "%s", long_text.c_str());
    CHILD_EXPECT(errno == EBADF && std::ferror(f));
    std::clearerr(f);
    for (int wide = 0; wide < 2; ++wide) {
      try {
        if (wide)
          zant::print(f, L"{}", std::wstring(long_text.begin(), long_text.end()));
        else
          zant::print(f, "{}", long_text);
        child_fail(__LINE__, "no exception");
      } catch (const zant::system_error& e) {
        CHILD_EXPECT(e.error_code() == EBADF);
      }
    }
  }
  // The reports, which never throw, return.
  zant::print_errno_report(ENOENT, std::string(8192, 'r'));
}

struct child_check {
  const char* name;
  void (*run)();
  bool needs_console = true;  // else the child runs without standard handles
};

const child_check child_checks[] = {
    {"finds_consoles", child_finds_consoles},
    {"write_only", child_writes_to_write_only_consoles},
    {"reports", child_reports_errors_on_the_console},
    {"shows_utf8", child_shows_utf8_whatever_the_code_page},
    {"keeps_order", child_keeps_the_order_of_buffered_output},
    {"long_texts", child_writes_long_texts_whole},
    {"wide_text", child_prints_wide_text_as_utf16},
    {"virtual_terminal", child_enables_virtual_terminal_processing_once},
    {"failed_writes", child_reports_failed_writes},
    {"styles", child_prints_styles},
    {"no_heap", child_needs_no_heap_for_short_texts},
    {"no_handles", child_prints_without_standard_handles, false},
};

// When this program was started as a console child, runs the check and exits; else
// returns 0 and the program goes on to the tests.
int run_as_console_child() {
  const char marker[] = "--zant-console-child=";
  const char* arguments = std::strstr(GetCommandLineA(), marker);
  if (arguments == nullptr) return 0;
  std::istringstream words(arguments + sizeof marker - 1);
  std::string name, report;
  words >> name >> report;
  DWORD code = child_unknown_check;
  for (const child_check& check : child_checks) {
    if (name != check.name) continue;
    DWORD mode = 0;
    if (check.needs_console && !GetConsoleMode(console_output(), &mode)) {
      code = child_no_console;
      break;
    }
    try {
      check.run();
    } catch (const std::exception& e) {
      child_fail(0, std::string("exception: ") + e.what());
    }
    code = child_failures.empty() ? 0 : 1;
  }
  if (std::FILE* f = std::fopen(report.c_str(), "wb")) {
    for (const std::string& failure : child_failures)
      std::fprintf(f, "%s\n", failure.c_str());
    std::fclose(f);
  }
  std::fflush(nullptr);
  std::exit(static_cast<int>(code));
}

const int console_child = run_as_console_child();

std::wstring widen(const std::string& s) { return std::wstring(s.begin(), s.end()); }

// Runs the child check `name` in a new process, with a console of its own or (when
// `console` is false) without a console and standard handles, and fails with what the
// child reports; skips where the child that needs a console gets none.
void run_child(const std::string& name, bool console) {
  static_cast<void>(console_child);
  wchar_t self[MAX_PATH];
  DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH);
  ASSERT_TRUE(n > 0 && n < MAX_PATH);
  temp_path report("console_" + name);
  std::wstring command = L"\"" + std::wstring(self, n) + L"\" --zant-console-child=" +
                         widen(name) + L" " + widen(report.str());
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  if (!console) {
    // The standard handles of a program that nobody gave any: null.
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = startup.hStdOutput = startup.hStdError = nullptr;
  }
  PROCESS_INFORMATION child{};
  ASSERT_TRUE(CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE,
                             console ? CREATE_NO_WINDOW : DETACHED_PROCESS, nullptr,
                             nullptr, &startup, &child))
      << "CreateProcessW failed with " << GetLastError();
  DWORD waited = WaitForSingleObject(child.hProcess, child_deadline_ms);
  DWORD code = 1;
  if (waited == WAIT_OBJECT_0) {
    GetExitCodeProcess(child.hProcess, &code);
  } else {
    TerminateProcess(child.hProcess, 1);
    WaitForSingleObject(child.hProcess, 5000);
  }
  CloseHandle(child.hThread);
  CloseHandle(child.hProcess);
  ASSERT_EQ(waited, WAIT_OBJECT_0) << "the child '" << name << "' did not finish within "
                                   << child_deadline_ms / 1000 << " s and was ended";
  if (code == child_no_console) GTEST_SKIP() << "the child got no console to write to";
  ASSERT_NE(code, child_unknown_check) << "no child check '" << name << "'";
  EXPECT_EQ(code, 0u) << report.read();
}

void run_in_console(const std::string& name) { run_child(name, true); }

TEST(ConsoleTest, FindsTheConsoleBehindAStream) { run_in_console("finds_consoles"); }
TEST(ConsoleTest, WritesUtf16ToAConsoleHandleWithoutReadAccess) {
  run_in_console("write_only");
}
TEST(ConsoleTest, ErrorReportsGoToTheConsoleAsUtf16) { run_in_console("reports"); }
TEST(ConsoleTest, ShowsUtf8WhateverTheCodePage) { run_in_console("shows_utf8"); }
TEST(ConsoleTest, KeepsTheOrderOfBufferedOutput) { run_in_console("keeps_order"); }
TEST(ConsoleTest, WritesLongTextsWhole) { run_in_console("long_texts"); }
TEST(ConsoleTest, PrintsWideTextAsUtf16) { run_in_console("wide_text"); }
TEST(ConsoleTest, EnablesVirtualTerminalProcessingOnce) {
  run_in_console("virtual_terminal");
}
TEST(ConsoleTest, AFailedConsoleWriteThrowsWindowsError) {
  run_in_console("failed_writes");
}
TEST(ConsoleTest, ShortTextsNeedNoHeap) { run_in_console("no_heap"); }
TEST(ConsoleTest, StyledPrintEnablesEscapeSequencesAndShowsTheText) {
  run_in_console("styles");
}
TEST(ConsoleTest, WithoutStandardHandlesPrintFailsAsPrintfDoes) {
  run_child("no_handles", false);
}
#endif

}  // namespace
