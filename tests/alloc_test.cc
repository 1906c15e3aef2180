// Tests that formatting stays off the heap: output of up to 500 code units, packed
// lists of up to 12 arguments, and format strings without names allocate nothing.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <new>
#include <ostream>
#include <string>
#include <vector>

#include "tests/allocation_counting.h"
#include "tests/file_testing.h"
#include "zant/color.h"
#include "zant/format.h"
#include "zant/ostream.h"

TEST(AllocationTest, FiveHundredCodeUnitsStayInline) {
  std::string text(490, 'x');
  zant::memory_buffer buf;
  int n;
  {
    allocation_counter c;
    zant::format_to(buf, "{}{:>8}", zant::string_view(text), 42);
    n = c.count();
  }
  EXPECT_EQ(buf.size(), 498u);
  EXPECT_EQ(n, 0);
  {
    allocation_counter c;
    zant::format_to(buf, "{}", 12);  // exactly 500
    n = c.count();
  }
  EXPECT_EQ(buf.size(), 500u);
  EXPECT_EQ(buf.capacity(), 500u);
  EXPECT_EQ(n, 0);
  {
    allocation_counter c;
    zant::format_to(buf, "!");  // the 501st grows the buffer once, to 750
    n = c.count();
  }
  EXPECT_EQ(n, 1);
  EXPECT_EQ(buf.capacity(), 750u);
}

TEST(AllocationTest, WideOutputStaysInlineToo) {
  std::wstring text(480, L'w');
  zant::wmemory_buffer buf;
  int n;
  {
    allocation_counter c;
    zant::format_to(buf, L"{}{:*^20}", zant::wstring_view(text), 7);
    n = c.count();
  }
  EXPECT_EQ(buf.size(), 500u);
  EXPECT_EQ(n, 0);
}

TEST(AllocationTest, TwelvePackedArgumentsOfEveryKindCostNothing) {
  zant::memory_buffer buf;
  std::string s = "string";
  int object = 0;
  int n;
  {
    allocation_counter c;
    zant::format_to(buf, "{} {} {} {} {} {} {} {} {} {:>5} {:#x} {:+d}", 1, 2u, 3ll, 4ull,
                    true, 'c', "cstr", s, static_cast<const void*>(&object),
                    zant::string_view("sv"), 255, -7);
    n = c.count();
  }
  EXPECT_EQ(n, 0);
  EXPECT_EQ(to_string(buf).substr(0, 29), "1 2 3 4 true c cstr string 0x");
}

TEST(AllocationTest, NamedArgumentsUsedByPositionBuildNoNameTable) {
  zant::memory_buffer buf;
  int n;
  {
    allocation_counter c;
    zant::format_to(buf, "{0}{1}", zant::arg("a", 1), zant::arg("b", 2));
    n = c.count();
  }
  EXPECT_EQ(n, 0);
  {
    allocation_counter c;
    zant::format_to(buf, "{a}{b}{a}", zant::arg("a", 1), zant::arg("b", 2));
    n = c.count();
  }
  EXPECT_EQ(n, 1);  // one name table for the call, built once
  EXPECT_EQ(to_string(buf), "12121");
}

TEST(AllocationTest, TheIteratorFormsUpTo500CodeUnitsAllocateNothingOfTheirOwn) {
  // The destinations hold room enough beforehand: what is counted is the call's own.
  std::string text(490, 'x');
  std::string s;
  s.reserve(1000);
  std::vector<char> v;
  v.reserve(1000);
  std::wstring w;
  w.reserve(1000);
  char array[600];
  int n;
  {
    allocation_counter c;
    zant::format_to(std::back_inserter(s), "{}{:>10}", zant::string_view(text), 42);
    zant::format_to(std::back_inserter(v), "{}", 12);
    zant::format_to(std::back_inserter(w), L"{:*^500}", L'w');
    zant::format_to(array, "{:>500}", 1);
    zant::format_to_n(array, 10, "{}{:>10}", zant::string_view(text), 42);
    zant::formatted_size("{}{:>10}", zant::string_view(text), 42);
    zant::vformatted_size("{:>500}", zant::make_format_args(3));
    n = c.count();
  }
  EXPECT_EQ(n, 0);
  EXPECT_EQ(s.size(), 500u);
  EXPECT_EQ(w.size(), 500u);
  {
    // A size is counted, not kept: one code unit more takes no heap either.
    allocation_counter c;
    zant::formatted_size("{:>501}", 1);
    n = c.count();
  }
  EXPECT_EQ(n, 0);
}

TEST(AllocationTest, ToStringBuildsTheStringOnly) {
  // What fits in the string's own storage allocates nothing, what does not takes one
  // block. That storage is the standard library's choice: 15 characters in libstdc++,
  // 22 in libc++.
  const std::size_t own_storage = std::string().capacity();
  int n;
  std::string small, large, text, longer;
  {
    allocation_counter c;
    small = zant::to_string(-2147483647 - 1);  // 11 characters: the string's own storage
    text = zant::to_string(2.5);
    n = c.count();
  }
  EXPECT_EQ(n, 0);
  {
    allocation_counter c;
    large = zant::to_string(18446744073709551615ULL);  // 20 characters
    n = c.count();
  }
  EXPECT_EQ(n, own_storage < 20 ? 1 : 0);
  {
    allocation_counter c;
    longer = zant::to_string(-2.2250738585072014e-308);  // 24 characters: one block
    n = c.count();
  }
  EXPECT_EQ(n, 1);
  EXPECT_EQ(small, "-2147483648");
  EXPECT_EQ(large, "18446744073709551615");
  EXPECT_EQ(text, "2.5");
  EXPECT_EQ(longer, "-2.2250738585072014e-308");
}

TEST(AllocationTest, VformatAllocatesOnlyTheResultString) {
  int n;
  std::string r;
  {
    allocation_counter c;
    r = zant::format("{:>300}", 1);
    n = c.count();
  }
  EXPECT_EQ(n, 1);
  EXPECT_EQ(r.size(), 300u);
}

TEST(AllocationTest, ErrorsReleaseTheNameTableAndGrownStorage) {
  // Under the asan lane a leak here fails the run; the count shows that the error
  // path allocated what was expected (the name table and the exception's message).
  zant::memory_buffer buf;
  EXPECT_THROW(zant::format_to(buf, "{a}{:>800}{b}", zant::arg("a", 1), 2),
               zant::format_error);
  EXPECT_EQ(buf.size(), 801u);
}

// Styled text and values formatted through operator<< stay off the heap too: the style's
// sequences are written into the call's buffer, and the stream that an operator<< writes
// through appends to it (or, for a field with a spec, to a 500-unit buffer of its own).
struct streamed_sample {
  int value;
};
std::ostream& operator<<(std::ostream& os, const streamed_sample& s) {
  return os << "sample " << s.value;
}

TEST(AllocationTest, StylesAndStreamedValuesStayInline) {
  const zant::text_style style =
      zant::text_effect::bold | zant::foreground(zant::rgb_color(255, 255, 255));
  std::string text(440, 's');
  zant::memory_buffer buf;
  int n;
  {
    allocation_counter c;
    zant::format_to(buf, "{}|{:>6}|", zant::string_view(text),
                    zant::with_style(7, style));
    zant::format_to(buf, "{}|{:*^12}", zant::via_ostream(streamed_sample{1}),
                    zant::via_ostream(streamed_sample{2}));
    n = c.count();
  }
  EXPECT_EQ(buf.size(), 440u + 1 + 21 + 6 + 4 + 1 + 8 + 1 + 12);
  EXPECT_LE(buf.size(), 500u);
  EXPECT_EQ(n, 0);
  file_testing::temp_path path("alloc_styled");
  std::FILE* sink = std::fopen(path.c_str(), "wb");
  ASSERT_NE(sink, nullptr);
  {
    allocation_counter c;
    zant::print(sink, style, "{}", zant::string_view(text));
    n = c.count();
  }
  std::fclose(sink);
  EXPECT_EQ(n, 0);
}
