// Tests of the padded output step and the writers of text, characters, booleans and
// pointers, for char and wchar_t.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "src/engine/output_writer.h"
#include "src/engine/units.h"
#include "tests/test_args.h"
#include "zant/format.h"

using test::cstr;
using test::text;

namespace {
const void* address(uintptr_t a) { return reinterpret_cast<const void*>(a); }
}  // namespace

TEST(WriterTest, Strings) {
  test::check_rows({
      {__LINE__, "{}", {text{"abc"}}, "abc"},
      {__LINE__, "{}", {text{""}}, ""},
      {__LINE__, "{:*>10}", {text{"abc"}}, "*******abc"},
      {__LINE__, "{:*^10}", {text{"abc"}}, "***abc****"},
      {__LINE__, "{:*^9}", {text{"abc"}}, "***abc***"},
      {__LINE__, "{:*<10}", {text{"abc"}}, "abc*******"},
      {__LINE__, "{:10}", {text{"abc"}}, "abc       "},
      {__LINE__, "{:2}", {text{"hello"}}, "hello"},
      {__LINE__, "{:.2}", {text{"hello"}}, "he"},
      {__LINE__, "{:5.0}", {text{"hello"}}, "     "},
      {__LINE__, "{:.9}", {text{"hello"}}, "hello"},
      {__LINE__, "{:>7.3}", {text{"hello"}}, "    hel"},
      {__LINE__, "{:s}", {text{"a"}}, "a"},
      {__LINE__, "{:p}", {text{"a"}}, "error: invalid type specifier"},
      {__LINE__, "{:d}", {text{"a"}}, "error: invalid type specifier"},
      {__LINE__, "{}", {cstr{"abc"}}, "abc"},
      {__LINE__, "{:^7}", {cstr{"abc"}}, "  abc  "},
      {__LINE__, "{:.1}", {cstr{"abc"}}, "a"},
      {__LINE__, "{}", {cstr{nullptr}}, "error: string pointer is null"},
      {__LINE__, "{:s}", {cstr{nullptr}}, "error: string pointer is null"},
      {__LINE__, "{:p}", {cstr{nullptr}}, "0x0"},
      {__LINE__, "{:d}", {cstr{nullptr}}, "error: invalid type specifier"},
      {__LINE__, "{:d}", {cstr{"abc"}}, "error: invalid type specifier"},
  });
}

TEST(WriterTest, CStringAsPointerPrintsItsAddress) {
  const char* s = "abc";
  char expected[32];
  std::snprintf(expected, sizeof expected, "0x%llx",
                static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(s)));
  EXPECT_EQ(zant::format("{:p}", s), expected);
}

TEST(WriterTest, Characters) {
  test::check_rows({
      {__LINE__, "{}", {'x'}, "x"},
      {__LINE__, "{:c}", {'x'}, "x"},
      {__LINE__, "{:3}", {'x'}, "x  "},
      {__LINE__, "{:>3}", {'x'}, "  x"},
      {__LINE__, "{:*^4c}", {'x'}, "*x**"},
      {__LINE__, "{:1}", {'x'}, "x"},
      {__LINE__, "{:+c}", {'x'}, "error: invalid format specifier for char"},
      {__LINE__, "{:#c}", {'x'}, "error: invalid format specifier for char"},
      {__LINE__, "{:=5c}", {'x'}, "error: invalid format specifier for char"},
      {__LINE__, "{:05}", {'x'}, "error: invalid format specifier for char"},
      {__LINE__, "{:x}", {'a'}, "61"},
      {__LINE__, "{:#X}", {'a'}, "0X61"},
      {__LINE__, "{:d}", {'a'}, "97"},
      {__LINE__, "{:+05d}", {'a'}, "+0097"},
      {__LINE__, "{:b}", {'a'}, "1100001"},
      {__LINE__, "{:s}", {'a'}, "error: invalid type specifier"},
  });
}

TEST(WriterTest, CharacterCodesBySign) {
  // A narrow code unit is a signed 8-bit value; a wide one is unsigned.
  EXPECT_EQ(zant::format("{:d}", static_cast<char>(0xFF)), "-1");
  EXPECT_EQ(zant::format("{:x}", static_cast<char>(0x80)), "-80");
  EXPECT_EQ(zant::format(L"{:d}", static_cast<wchar_t>(0xFFFF)), L"65535");
  EXPECT_EQ(zant::format(L"{:x}", L'\u00e9'), L"e9");
  // A narrow character in a wide call is widened as an unsigned byte.
  EXPECT_EQ(zant::format(L"{}", 'q'), L"q");
  EXPECT_EQ(zant::format(L"{:d}", static_cast<char>(0xE9)), L"233");
}

TEST(WriterTest, Booleans) {
  test::check_rows({
      {__LINE__, "{}", {true}, "true"},
      {__LINE__, "{}", {false}, "false"},
      {__LINE__, "{:>6}", {false}, " false"},
      {__LINE__, "{:6}", {true}, "true  "},
      {__LINE__, "{:^7}", {true}, " true  "},
      {__LINE__, "{:d}", {true}, "1"},
      {__LINE__, "{:d}", {false}, "0"},
      {__LINE__, "{:#x}", {true}, "0x1"},
      {__LINE__, "{:#06b}", {true}, "0b0001"},
      {__LINE__, "{:o}", {true}, "1"},
      {__LINE__, "{:s}", {true}, "true"},
      {__LINE__, "{:c}", {true}, "error: invalid type specifier"},
  });
}

TEST(WriterTest, Pointers) {
  test::check_rows({
      {__LINE__, "{}", {address(0)}, "0x0"},
      {__LINE__, "{}", {address(16)}, "0x10"},
      {__LINE__, "{:8}", {address(16)}, "    0x10"},
      {__LINE__, "{:<8}", {address(16)}, "0x10    "},
      {__LINE__, "{:*^9}", {address(16)}, "**0x10***"},
      {__LINE__, "{:p}", {address(0xabcdef)}, "0xabcdef"},
      {__LINE__, "{:3}", {address(0xabcdef)}, "0xabcdef"},
      {__LINE__, "{:x}", {address(1)}, "error: invalid type specifier"},
      {__LINE__, "{:s}", {address(1)}, "error: invalid type specifier"},
  });
  EXPECT_EQ(zant::format("{}", nullptr), "0x0");
  int object = 0;
  char expected[32];
  std::snprintf(expected, sizeof expected, "0x%llx",
                static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(&object)));
  EXPECT_EQ(zant::format("{}", static_cast<void*>(&object)), expected);
  if (sizeof(void*) == 8) {
    EXPECT_EQ(zant::format("{}", address(~uintptr_t(0))), "0xffffffffffffffff");
  }
}

TEST(WriterTest, FillIsOneCodeUnitOfTheOutput) {
  EXPECT_EQ(zant::format(L"{:\u00e9^5}", L"ab"), L"\u00e9ab\u00e9\u00e9");
  // Width counts code units: a two-byte UTF-8 character counts as two.
  EXPECT_EQ(zant::format("{:>4}", "\xc3\xa9"), "  \xc3\xa9");
}

TEST(WriterTest, FloatFieldsAreExactOrFailLoudly) {
  // A float field either throws format_error (while the float presentation is not
  // built) or writes text that reads back to the value: never something that merely
  // looks like a number.
  for (const char* f : {"{}", "{:.3}", "{:e}", "{:>9}"}) {
    SCOPED_TRACE(f);
    std::string out;
    try {
      out = zant::format(zant::runtime_format(f), 1.5);
    } catch (const zant::format_error&) {
      continue;
    }
    char* end = nullptr;
    EXPECT_EQ(std::strtod(out.c_str(), &end), 1.5) << out;
    EXPECT_EQ(*end, '\0') << out;
  }
}

TEST(WriterOutputTest, EmitAlignedClaimsOnceAndNeverCuts) {
  zant::memory_buffer buf;
  zant::internal::output_writer<char> w(buf);
  zant::field_spec<char> spec;
  spec.width = 6;
  spec.fill[0] = '.';
  spec.align = zant::alignment::center;
  w.emit_aligned(spec, zant::internal::text_body<char>{"abc", 3});
  spec.align = zant::alignment::numeric;  // acts as left for non-integer bodies
  w.emit_aligned(spec, zant::internal::text_body<char>{"ab", 2});
  spec.width = 1;
  w.emit_aligned(spec, zant::internal::text_body<char>{"xyz", 3});
  EXPECT_EQ(to_string(buf), ".abc..ab....xyz");

  zant::wmemory_buffer wbuf;
  zant::internal::output_writer<wchar_t> ww(wbuf);
  zant::field_spec<wchar_t> wspec;
  wspec.width = 5;
  wspec.align = zant::alignment::right;
  ww.emit_aligned(wspec, zant::internal::text_body<wchar_t, char>{"0x", 2});
  EXPECT_EQ(to_string(wbuf), L"   0x");
}

// The short-run writers store in blocks that overlap; each must write exactly its
// run, whatever its length (every length up to past the block paths' limits), and
// read nothing past the end of its source.
TEST(WriterOutputTest, ShortFillsAndCopiesWriteExactlyTheirRun) {
  for (size_t n = 0; n <= 80; ++n) {
    SCOPED_TRACE(testing::Message() << "length " << n);
    std::string area(n + 32, '#');
    zant::internal::fill_units(&area[16], n, '*');
    EXPECT_EQ(area, std::string(16, '#') + std::string(n, '*') + std::string(16, '#'));
    std::wstring warea(n + 32, L'#');
    zant::internal::fill_units(&warea[16], n, L'*');
    EXPECT_TRUE(warea ==
                std::wstring(16, L'#') + std::wstring(n, L'*') + std::wstring(16, L'#'));

    // The source is a heap block of exactly n characters, so that a read past its
    // end shows under AddressSanitizer.
    std::unique_ptr<char[]> source(new char[n == 0 ? 1 : n]);
    for (size_t i = 0; i < n; ++i) source[i] = static_cast<char>('a' + i % 26);
    std::string copied(n + 32, '#');
    zant::internal::copy_units(source.get(), n, &copied[16]);
    EXPECT_EQ(copied,
              std::string(16, '#') + std::string(source.get(), n) + std::string(16, '#'));
  }
}

// Padded strings of every length in fields of every width, left and right aligned,
// against snprintf's %-*s and %*s; the fill and text take the short-run writers.
TEST(WriterTest, PaddedStringsMatchSnprintf) {
  const std::string letters = "abcdefghijklmnopqrstuvwxyz";
  for (size_t length = 0; length <= 20; ++length) {
    std::string s = letters.substr(0, length);
    for (int width = 0; width <= 70; ++width) {
      SCOPED_TRACE(testing::Message() << "length " << length << ", width " << width);
      char expected[256];
      std::snprintf(expected, sizeof expected, "%*s|%-*s", width, s.c_str(), width,
                    s.c_str());
      EXPECT_EQ(zant::format("{:>{}}|{:<{}}", s, width, s, width), expected);
      std::wstring wide = zant::format(L"{:>{}}|{:<{}}", std::wstring(s.begin(), s.end()),
                                       width, std::wstring(s.begin(), s.end()), width);
      EXPECT_EQ(std::string(wide.begin(), wide.end()), expected);
    }
  }
}
