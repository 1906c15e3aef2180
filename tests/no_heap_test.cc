// Tests that printing, conversion and error reports work without heap memory while
// their texts fit the 500-unit inline buffers, and that reports still come out when
// memory runs out.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "tests/file_testing.h"
#include "zant/format.h"

// While set, every allocation through operator new fails, as when memory runs out.
static bool allocations_fail = false;

void* operator new(std::size_t n) {
  if (allocations_fail) throw std::bad_alloc();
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

using file_testing::temp_path;

// Runs f with every allocation failing.
template <typename F>
void without_heap(F f) {
  allocations_fail = true;
  try {
    f();
  } catch (...) {
    allocations_fail = false;
    throw;
  }
  allocations_fail = false;
}

TEST(NoHeapTest, PrintUpTo500CharactersNeedsNoHeap) {
  temp_path path("no_heap_print");
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::string text(498, 't');
  const char* c_text = text.c_str();
  without_heap([&] { zant::print(f, "[{}]", c_text); });
  // One character more and the text needs the heap; nothing reaches the stream.
  std::string longer(499, 'u');
  const char* c_longer = longer.c_str();
  EXPECT_THROW(without_heap([&] { zant::print(f, "[{}]", c_longer); }), std::bad_alloc);
  std::fclose(f);
  EXPECT_EQ(path.read(), "[" + text + "]");
}

TEST(NoHeapTest, PrintlnUpTo500CharactersWithItsLineBreakNeedsNoHeap) {
  temp_path path("no_heap_println");
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::string text(497, 't');
  const char* c_text = text.c_str();
  without_heap([&] { zant::println(f, "[{}]", c_text); });
  without_heap([&] { zant::println(f, L"{}", L'w'); });
  // 500 characters and the line break need the heap; nothing reaches the stream.
  std::string longer(498, 'u');
  const char* c_longer = longer.c_str();
  EXPECT_THROW(without_heap([&] { zant::println(f, "[{}]", c_longer); }), std::bad_alloc);
  std::fclose(f);
  EXPECT_EQ(path.read(), "[" + text + "]\nw\n");
}

TEST(NoHeapTest, WidePrintUpTo500UnitsAnd500BytesNeedsNoHeap) {
  temp_path path("no_heap_wide_print");
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  // 500 wide units that make 500 bytes, and 251 units that make 500 bytes: the UTF-8
  // form takes the bytes it needs, not what the units could need at most.
  std::wstring ascii(498, L't');
  std::wstring accents(249, L'\u00e9');
  without_heap([&] { zant::print(f, L"[{}]", ascii.c_str()); });
  without_heap([&] { zant::print(f, L"[{}]", accents.c_str()); });
  // One unit more, or one byte more, and the text needs the heap; nothing is written.
  std::wstring longer(499, L'u');
  EXPECT_THROW(without_heap([&] { zant::print(f, L"[{}]", longer.c_str()); }),
               std::bad_alloc);
  std::wstring more_bytes = accents + L"!";
  EXPECT_THROW(without_heap([&] { zant::print(f, L"[{}]", more_bytes.c_str()); }),
               std::bad_alloc);
  std::fclose(f);
  std::string expected_accents;
  for (int i = 0; i < 249; ++i) expected_accents += "\xC3\xA9";
  EXPECT_EQ(path.read(), "[" + std::string(498, 't') + "][" + expected_accents + "]");
}

TEST(NoHeapTest, ConversionsUpTo499UnitsNeedNoHeap) {
  std::string narrow(499, 'n');
  std::basic_string<zant::utf16_char> wide(499, 'w');
  size_t narrow_size = 0, wide_size = 0;
  without_heap([&] {
    zant::utf16_text converted(zant::string_view(narrow.data(), narrow.size()));
    zant::utf8_text back(zant::utf16_string_view(wide.data(), wide.size()));
    narrow_size = converted.size();
    wide_size = back.size();
  });
  EXPECT_EQ(narrow_size, 499u);
  EXPECT_EQ(wide_size, 499u);
  narrow.push_back('n');
  EXPECT_THROW(
      without_heap([&] {
        zant::utf16_text converted(zant::string_view(narrow.data(), narrow.size()));
      }),
      std::bad_alloc);
  // try_convert lets the failed allocation through, and the text stays as it was.
  zant::utf8_text text;
  wide.push_back('w');
  EXPECT_THROW(without_heap([&] {
                 text.try_convert(zant::utf16_string_view(wide.data(), wide.size()));
               }),
               std::bad_alloc);
  EXPECT_STREQ(text.c_str(), "");
}

TEST(NoHeapTest, ReportsComeOutWhenNoMemoryCanBeHad) {
  std::string long_message(600, 'L');
  std::string short_text, long_text, windows_text, windows_expected;
  {
    file_testing::redirect err(stderr, 2, "no_heap_report_0");
    zant::print_windows_report(87, "cannot convert");
    windows_expected = err.text();
  }
  {
    file_testing::redirect err(stderr, 2, "no_heap_report_1");
    without_heap([] { zant::print_errno_report(ENOENT, "cannot close file"); });
    short_text = err.text();
  }
  {
    // The whole line would need more than the 500 characters on the stack, so the
    // report falls back to the code alone.
    file_testing::redirect err(stderr, 2, "no_heap_report_2");
    without_heap([&] { zant::print_errno_report(ENOENT, long_message); });
    long_text = err.text();
  }
  {
    // The Windows text goes through a UTF-16 to UTF-8 conversion on the way.
    file_testing::redirect err(stderr, 2, "no_heap_report_3");
    without_heap([] { zant::print_windows_report(87, "cannot convert"); });
    windows_text = err.text();
  }
  EXPECT_EQ(short_text,
            "cannot close file: " + std::string(std::strerror(ENOENT)) + "\n");
  EXPECT_EQ(long_text, "error " + std::to_string(ENOENT) + "\n");
  // The same line as when memory is plentiful: the system text, not the fallback.
  EXPECT_EQ(windows_text, windows_expected);
  EXPECT_NE(windows_text, "cannot convert: error 87\n");
}

}  // namespace
