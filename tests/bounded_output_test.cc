// Tests of bounded output: format_to_n and formatted_size on fields far longer than
// their bound keep to it in memory and return the exact size. Copyright the zant
// authors; MIT licence.
#include <gtest/gtest.h>

#include <cfloat>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "tests/allocation_counting.h"
#include "tests/char_types.h"
#include "tests/test_args.h"
#include "zant/chrono.h"
#include "zant/format.h"
#include "zant/ranges.h"

namespace {

// The most a call may allocate besides its n units: room for the digits of a float
// field at its type's exact precision (some 16,500 for an 80-bit long double, held as
// digits and as code units while the field is written) and the call's own
// bookkeeping.
template <typename Char>
constexpr std::size_t slack = 64 * 1024 * sizeof(Char);

// The widths and precisions that no call may hold in memory: under a sanitizer,
// whose checks make each unit written costly, a tenth of them, still far above the
// bound of a call.
#if defined(__SANITIZE_ADDRESS__)
#define ZANT_TEST_HUGE "10000000"
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZANT_TEST_HUGE "10000000"
#endif
#endif
#ifndef ZANT_TEST_HUGE
#define ZANT_TEST_HUGE "100000000"
#endif
constexpr int huge = sizeof(ZANT_TEST_HUGE) == 10 ? 100000000 : 10000000;

template <typename Char>
using string_t = std::basic_string<Char>;

struct row {
  int line;
  const char* format;
  std::size_t size;  // the length of the whole text
  const char* head;  // its first 16 code units (all of it when shorter)
};

// Writes at most n units of the text of format and args into an array, for n = 0, 1
// and 16, and counts its size: each call allocates at most n units and the slack,
// writes nothing past n, and returns r.size; what it writes is r.head's start.
template <typename Char, typename... Args>
void check_bounded(const row& r, const Args&... args) {
  SCOPED_TRACE(testing::Message() << "line " << r.line << ": " << r.format);
  string_t<Char> format = test::widen<Char>(r.format);
  string_t<Char> head = test::widen<Char>(r.head);
  for (std::size_t n : {std::size_t(0), std::size_t(1), std::size_t(16)}) {
    SCOPED_TRACE(testing::Message() << "n = " << n);
    Char array[24];
    std::fill(array, array + 24, Char('#'));
    zant::format_to_n_result<Char*> result{nullptr, 0};
    std::size_t bytes;
    {
      allocation_counter c;
      result = zant::format_to_n(array, static_cast<ptrdiff_t>(n),
                                 zant::runtime_format(format), args...);
      bytes = c.bytes();
    }
    EXPECT_LE(bytes, n * sizeof(Char) + slack<Char>);
    EXPECT_EQ(result.size, static_cast<ptrdiff_t>(r.size));
    std::size_t written = n < r.size ? n : r.size;
    EXPECT_EQ(result.out, array + written);
    EXPECT_TRUE(string_t<Char>(array, written) == head.substr(0, written));
    EXPECT_EQ(array[written], Char('#'));
  }
  std::size_t size, bytes;
  {
    allocation_counter c;
    size = zant::formatted_size(zant::runtime_format(format), args...);
    bytes = c.bytes();
  }
  EXPECT_LE(bytes, slack<Char>);
  EXPECT_EQ(size, r.size);
}

template <typename Char, typename... Args>
void check_rows(const std::vector<row>& rows, const Args&... args) {
  for (const row& r : rows) check_bounded<Char>(r, args...);
}

template <typename Char>
class BoundedOutputTest : public ::testing::Test {};
TYPED_TEST_SUITE(BoundedOutputTest, test::char_types, test::char_type_names);

TYPED_TEST(BoundedOutputTest, HugeIntegerFieldsAreCountedNotHeld) {
  using Char = TypeParam;
  check_rows<Char>(
      {{__LINE__, "{:>" ZANT_TEST_HUGE "}", huge, "                "},
       {__LINE__, "{:<" ZANT_TEST_HUGE "}", huge, "42              "},
       {__LINE__, "{:*^" ZANT_TEST_HUGE "}", huge, "****************"},
       {__LINE__, "{:0" ZANT_TEST_HUGE "}", huge, "0000000000000000"},
       {__LINE__, "ab{:>" ZANT_TEST_HUGE "}cd", huge + 4, "ab              "},
       {__LINE__, "{:#0" ZANT_TEST_HUGE "x}", huge, "0x00000000000000"},
       {__LINE__, "{:+0" ZANT_TEST_HUGE "}", huge, "+000000000000000"},
       {__LINE__, "{:>{}}", huge, "                "}},
      42, huge);
  check_rows<Char>({{__LINE__, "{:0" ZANT_TEST_HUGE "}", huge, "-000000000000000"},
                    {__LINE__, "{:<" ZANT_TEST_HUGE "b}", huge, "-101010         "}},
                   -42);
  check_rows<Char>({{__LINE__, "{:>" ZANT_TEST_HUGE "}", huge, "                "},
                    {__LINE__, "{:<" ZANT_TEST_HUGE "}", huge, "x               "},
                    {__LINE__, "{:<" ZANT_TEST_HUGE "d}", huge, "120             "}},
                   Char('x'));
  check_rows<Char>({{__LINE__, "{:_<" ZANT_TEST_HUGE "}", huge, "true____________"}},
                   true);
  check_rows<Char>({{__LINE__, "{:<" ZANT_TEST_HUGE "}", huge, "0x0             "}},
                   nullptr);
  // The pointer forms padded as integers: upper case, and zeros after the prefix.
  check_rows<Char>({{__LINE__, "{:P}", 4, "0XAB"},
                    {__LINE__, "{:018p}", 18, "0x00000000000000"},
                    {__LINE__, "{:0" ZANT_TEST_HUGE "p}", huge, "0x00000000000000"},
                    {__LINE__, "{:0" ZANT_TEST_HUGE "P}", huge, "0X00000000000000"},
                    {__LINE__, "{:<" ZANT_TEST_HUGE "P}", huge, "0XAB            "},
                    {__LINE__, "{:*>" ZANT_TEST_HUGE "P}", huge, "****************"}},
                   reinterpret_cast<const void*>(0xab));
}

TYPED_TEST(BoundedOutputTest, HugeFloatFieldsAreCountedFromTheirLayout) {
  using Char = TypeParam;
  // Precisions far beyond the exact digits of the type: the rest are zeros.
  check_rows<Char>({{__LINE__, "{:." ZANT_TEST_HUGE "f}", huge + 2, "1.50000000000000"},
                    {__LINE__, "{:." ZANT_TEST_HUGE "e}", huge + 6, "1.50000000000000"},
                    {__LINE__, "{:#." ZANT_TEST_HUGE "g}", huge + 1, "1.50000000000000"},
                    {__LINE__, "{:." ZANT_TEST_HUGE "g}", 3, "1.5"},
                    {__LINE__, "{:>" ZANT_TEST_HUGE "}", huge, "                "},
                    {__LINE__, "{:<" ZANT_TEST_HUGE ".3f}", huge, "1.500           "},
                    {__LINE__, "{:0" ZANT_TEST_HUGE ".3f}", huge, "0000000000000000"},
                    {__LINE__, "{:0" ZANT_TEST_HUGE "}", huge, "0000000000000000"},
                    {__LINE__, "{:<" ZANT_TEST_HUGE "a}", huge, "0x1.8p+0        "},
                    {__LINE__, "{:0" ZANT_TEST_HUGE "a}", huge, "0x00000000000000"},
                    {__LINE__, "{:." ZANT_TEST_HUGE "a}", huge + 7, "0x1.800000000000"},
                    {__LINE__, "{:+." ZANT_TEST_HUGE "A}", huge + 8, "+0X1.80000000000"},
                    {__LINE__, "{:0" ZANT_TEST_HUGE "." ZANT_TEST_HUGE "a}", huge + 7,
                     "0x1.800000000000"},
                    {__LINE__, "{:>" ZANT_TEST_HUGE ".3a}", huge, "                "},
                    {__LINE__, "{:>" ZANT_TEST_HUGE "." ZANT_TEST_HUGE "f}", huge + 2,
                     "1.50000000000000"},
                    {__LINE__, "{:0" ZANT_TEST_HUGE "." ZANT_TEST_HUGE "f}", huge + 2,
                     "1.50000000000000"}},
                   1.5);
  check_rows<Char>({{__LINE__, "{:." ZANT_TEST_HUGE "f}", huge + 3, "-0.1000000000000"},
                    {__LINE__, "{:0" ZANT_TEST_HUGE "." ZANT_TEST_HUGE "f}", huge + 3,
                     "-0.1000000000000"},
                    {__LINE__, "{:+." ZANT_TEST_HUGE "e}", huge + 7, "-1.0000000000000"}},
                   -0.1);
  check_rows<Char>({{__LINE__, "{:." ZANT_TEST_HUGE "f}", huge + 2, "1.50000000000000"},
                    {__LINE__, "{:>" ZANT_TEST_HUGE "}", huge, "                "}},
                   1.5f);
  check_rows<Char>({{__LINE__, "{:." ZANT_TEST_HUGE "f}", huge + 2, "1.50000000000000"},
                    {__LINE__, "{:." ZANT_TEST_HUGE "e}", huge + 6, "1.50000000000000"},
                    {__LINE__, "{:^" ZANT_TEST_HUGE "}", huge, "                "}},
                   1.5L);
}

TYPED_TEST(BoundedOutputTest, HugeTextFieldsAreCopiedInPieces) {
  using Char = TypeParam;
  check_rows<Char>({{__LINE__, "{:>" ZANT_TEST_HUGE "}", huge, "                "},
                    {__LINE__, "{:<" ZANT_TEST_HUGE "}", huge, "abc             "},
                    {__LINE__, "{:^" ZANT_TEST_HUGE ".2}", huge, "                "}},
                   ZANT_TEST_TEXT(Char, "abc"));
  // A text longer than any claim of a bounded buffer, with and without a field.
  string_t<Char> text(5000000, Char('t'));
  zant::basic_string_view<Char> view(text.data(), text.size());
  check_rows<Char>({{__LINE__, "{}", text.size(), "tttttttttttttttt"},
                    {__LINE__, "{:.4000000}", 4000000, "tttttttttttttttt"},
                    {__LINE__, "{:>6000000}", 6000000, "                "},
                    {__LINE__, "{:<6000000}", 6000000, "tttttttttttttttt"}},
                   view);
}

TYPED_TEST(BoundedOutputTest, HugeChronoFieldsAreCountedNotHeld) {
  using Char = TypeParam;
  check_rows<Char>({{__LINE__, "{:*>" ZANT_TEST_HUGE "%T}", huge, "****************"},
                    {__LINE__, "{:<" ZANT_TEST_HUGE "%H:%M}", huge, "01:01           "},
                    {__LINE__, "{:>" ZANT_TEST_HUGE "}", huge, "                "}},
                   std::chrono::seconds(3661));
}

TYPED_TEST(BoundedOutputTest, HugeFractionsOfFloatingDurationsAreCounted) {
  using Char = TypeParam;
  check_rows<Char>(
      {{__LINE__, "{:." ZANT_TEST_HUGE "%S}", huge + 3, "01.5000000000000"},
       {__LINE__, "{:." ZANT_TEST_HUGE "%H:%M:%S}", huge + 9, "00:00:01.5000000"},
       {__LINE__, "{:*>" ZANT_TEST_HUGE ".5000000%T}", huge, "****************"},
       {__LINE__, "{:<" ZANT_TEST_HUGE ".5000000%S}", huge, "01.5000000000000"},
       {__LINE__, "{:*^5000100.5000000%S}", 5000100, "****************"},
       {__LINE__, "{:.{}%S}", huge + 3, "01.5000000000000"}},
      std::chrono::duration<double>(1.5), huge);
  check_rows<Char>({{__LINE__, "{:." ZANT_TEST_HUGE "%S}", huge + 3, "00.0015000000000"}},
                   std::chrono::duration<float, std::milli>(1.5f));
}

TYPED_TEST(BoundedOutputTest, HugeRangeFieldsAreCountedNotHeld) {
  using Char = TypeParam;
  std::vector<int> v{1, 2, 3};
  check_rows<Char>({{__LINE__, "{:>" ZANT_TEST_HUGE "}", huge, "                "},
                    {__LINE__, "{:<" ZANT_TEST_HUGE "}", huge, "[1, 2, 3]       "},
                    {__LINE__, "{::>10000000}", 3 * 10000000 + 6, "[               "}},
                   v);
}

// Fill characters beyond ASCII in Char's encoding: U+00E9, U+2605 and U+1F600, of
// two, three and four UTF-8 units, one UTF-32 unit each, or one, one and two UTF-16
// units.
template <typename Char>
std::vector<string_t<Char>> unicode_fills() {
  if constexpr (sizeof(Char) == 1)
    return {"\xc3\xa9", "\xe2\x98\x85", "\xf0\x9f\x98\x80"};
  else
    return {L"\u00e9", L"\u2605", L"\U0001F600"};
}

struct fill_row {
  int line;
  const char* format;  // '~' stands for the fill, W for the width
  const char* field;   // the field's text, '~' for its fill: one run, or two (center)
};

// The first limit code units of r.field at width, with fill: fill_count fill
// characters in its one run, or split in its two (the extra one in the second).
template <typename Char>
string_t<Char> expand_field(const fill_row& r, const string_t<Char>& fill,
                            std::size_t fill_count, std::size_t limit) {
  std::string field = r.field;
  bool split = field.find('~') != field.rfind('~');
  string_t<Char> out;
  bool first = true;
  for (char c : field) {
    if (c != '~') {
      out += static_cast<Char>(c);
    } else {
      std::size_t n = !split  ? fill_count
                      : first ? fill_count / 2
                              : fill_count - fill_count / 2;
      first = false;
      for (std::size_t i = 0; i < n && out.size() < limit; ++i) out += fill;
    }
    if (out.size() >= limit) break;
  }
  return out.substr(0, limit);
}

// A fill of several code units in fields longer than a bounded buffer's window: each
// fill character counts as one in the width and is written whole. At a width of 1500
// the whole text is compared; at a long one (megabytes of fill, far beyond the slack)
// its size, its start and the memory the call takes.
TYPED_TEST(BoundedOutputTest, FillsOfSeveralCodeUnitsGoInWholeCharacters) {
  using Char = TypeParam;
  constexpr int long_width = 2000000;
  const std::vector<fill_row> rows = {
      {__LINE__, "{0:~>W}", "~42"},        {__LINE__, "{0:~<W}", "42~"},
      {__LINE__, "{0:~^W}", "~42~"},       {__LINE__, "{5:~=W}", "-~7"},
      {__LINE__, "{0:~=#Wx}", "0x~2a"},    {__LINE__, "{0:~<Wc}", "*~"},
      {__LINE__, "{0:~^WL}", "~42~"},      {__LINE__, "{2:~^W}", "~abc~"},
      {__LINE__, "{2:~>W.2}", "~ab"},      {__LINE__, "{3:~<W}", "1.5~"},
      {__LINE__, "{3:~=+W.2f}", "+~1.50"}, {__LINE__, "{3:~=Wa}", "0x~1.8p+0"},
      {__LINE__, "{4:~>W}", "~0xab"},      {__LINE__, "{4:~=WP}", "0X~AB"},
      {__LINE__, "{6:~<W}", "true~"},      {__LINE__, "{6:~>Ws}", "~true"},
      {__LINE__, "{7:~>W%H}", "~01"},      {__LINE__, "{8:~^W}", "~[1, 2]~"},
  };
  const void* p = reinterpret_cast<const void*>(0xab);
  std::vector<int> v{1, 2};
  std::chrono::seconds s(3661);
  for (const string_t<Char>& fill : unicode_fills<Char>()) {
    for (std::size_t width : {std::size_t(1500), std::size_t(long_width)}) {
      for (const fill_row& r : rows) {
        SCOPED_TRACE(testing::Message()
                     << "line " << r.line << ": " << r.format << ", fill of "
                     << fill.size() << " units, width " << width);
        string_t<Char> format;
        for (const char* c = r.format; *c; ++c) {
          if (*c == '~')
            format += fill;
          else if (*c == 'W')
            format += test::widen<Char>(std::to_string(width).c_str());
          else
            format += static_cast<Char>(*c);
        }
        std::size_t body = std::string(r.field).size();
        for (char c : std::string(r.field))
          if (c == '~') --body;
        std::size_t size = body + (width - body) * fill.size();
        auto run = [&](auto out, std::size_t n) {
          return zant::format_to_n(out, static_cast<ptrdiff_t>(n),
                                   zant::runtime_format(format), 42, width,
                                   ZANT_TEST_TEXT(Char, "abc"), 1.5, p, -7, true, s, v);
        };
        std::size_t counted, bytes;
        {
          allocation_counter c;
          counted =
              zant::formatted_size(zant::runtime_format(format), 42, width,
                                   ZANT_TEST_TEXT(Char, "abc"), 1.5, p, -7, true, s, v);
          bytes = c.bytes();
        }
        EXPECT_EQ(counted, size);
        EXPECT_LE(bytes, slack<Char>);
        std::size_t n = width == 1500 ? size : 64;
        string_t<Char> written;
        written.reserve(n);
        {
          allocation_counter c;
          EXPECT_EQ(run(std::back_inserter(written), n).size,
                    static_cast<ptrdiff_t>(size));
          bytes = c.bytes();
        }
        EXPECT_LE(bytes, n * sizeof(Char) + slack<Char>);
        EXPECT_TRUE(written == expand_field<Char>(r, fill, width - body, n));
      }
    }
  }
}

TYPED_TEST(BoundedOutputTest, HugeEscapedTextIsEscapedInPieces) {
  using Char = TypeParam;
  // "ab\n" escapes to the four units ab\n: after the opening quote, pieces of one,
  // one and two units, so a precision of 1000000 keeps the quote, 249999 groups and
  // "ab"; one of 1000001 a whole 250000 groups.
  string_t<Char> text;
  for (int i = 0; i < 1000000; ++i) text += test::widen<Char>("ab\n");
  zant::basic_string_view<Char> view(text.data(), text.size());
  check_rows<Char>(
      {{__LINE__, "{:?}", 4000002, "\"ab\\nab\\nab\\nab\\"},
       {__LINE__, "{:>6000000?}", 6000000, "                "},
       {__LINE__, "{:<6000000?}", 6000000, "\"ab\\nab\\nab\\nab\\"},
       {__LINE__, "{:.1000000?}", 999999, "\"ab\\nab\\nab\\nab\\"},
       {__LINE__, "{:.1000001?}", 1000001, "\"ab\\nab\\nab\\nab\\"},
       {__LINE__, "{:*^3000000.1000000?}", 3000000, "****************"},
       {__LINE__, "{:." ZANT_TEST_HUGE "?}", 4000002, "\"ab\\nab\\nab\\nab\\"}},
      view);
}

TYPED_TEST(BoundedOutputTest, RangesPaddedAsAWholeAreCountedNotHeld) {
  using Char = TypeParam;
  // Elements of a million units each, written escaped.
  std::vector<string_t<Char>> big(3, string_t<Char>(1000000, Char('e')));
  check_rows<Char>({{__LINE__, "{}", 3000012, "[\"eeeeeeeeeeeeee"},
                    {__LINE__, "{:>" ZANT_TEST_HUGE "}", huge, "                "},
                    {__LINE__, "{:<" ZANT_TEST_HUGE "}", huge, "[\"eeeeeeeeeeeeee"},
                    {__LINE__, "{:^{}}", huge, "                "},
                    {__LINE__, "{:*^50}", 3000012, "[\"eeeeeeeeeeeeee"}},
                   big, huge);
  // A padded range of padded elements, each element far wider than the range's width
  // or not.
  std::vector<int> v{1, 2, 3};
  check_rows<Char>({{__LINE__, "{:*^50:>10000000}", 30000006, "[               "},
                    {__LINE__, "{:*^30000100:>10000000}", 30000100, "****************"},
                    {__LINE__, "{:*>30000100:<10000000}", 30000100, "****************"},
                    {__LINE__, "{:*<30000100:<10000000}", 30000100, "[1              "}},
                   v);
  // A tuple padded as a whole.
  std::tuple<int, string_t<Char>> t(7, string_t<Char>(1000000, Char('e')));
  check_rows<Char>({{__LINE__, "{}", 1000007, "(7, \"eeeeeeeeeee"},
                    {__LINE__, "{:>" ZANT_TEST_HUGE "}", huge, "                "},
                    {__LINE__, "{:<" ZANT_TEST_HUGE "}", huge, "(7, \"eeeeeeeeeee"}},
                   t);
}

// What format_to_n writes of the fields above at sizes format can give whole, for n
// around the window's size and the fields' pieces, is the start of what format gives,
// and the returned size and formatted_size are its length.
template <typename Char, typename... Args>
void check_starts(const string_t<Char>& format, const Args&... args) {
  SCOPED_TRACE(testing::Message() << "format of " << format.size() << " units");
  string_t<Char> whole = zant::format(zant::runtime_format(format), args...);
  EXPECT_EQ(zant::formatted_size(zant::runtime_format(format), args...), whole.size());
  std::vector<Char> out(whole.size() + 10);
  // Around the window's size and its multiples, where the pieces meet, and on
  // through the text.
  std::vector<std::size_t> counts = {0, 1, 2, 16, 499, 500, 501, 999, 1000, 1001, 1501};
  for (std::size_t n = 1777; n <= whole.size() + 1; n += 1777) counts.push_back(n);
  counts.push_back(whole.size());
  counts.push_back(whole.size() + 1);
  for (std::size_t n : counts) {
    SCOPED_TRACE(testing::Message() << "n = " << n);
    std::fill(out.begin(), out.end(), Char('#'));
    auto r = zant::format_to_n(out.data(), static_cast<ptrdiff_t>(n),
                               zant::runtime_format(format), args...);
    std::size_t written = n < whole.size() ? n : whole.size();
    ASSERT_EQ(r.size, static_cast<ptrdiff_t>(whole.size()));
    ASSERT_TRUE(string_t<Char>(out.data(), written) == whole.substr(0, written));
    ASSERT_EQ(out[written], Char('#'));
  }
}

// Some 3000 units with every kind of escape: one of its own (\t \"), a control, a
// character written as itself beyond ASCII, and an ill-formed unit.
template <typename Char>
string_t<Char> text_to_escape() {
  string_t<Char> unit;
  if constexpr (std::is_same<Char, char>::value)
    unit = "ab\t\"\x01\xc3\xa9\xff q\\";
  else
    unit = L"ab\t\"\x01\u00e9\xd800 q\\";
  string_t<Char> text;
  for (int i = 0; i < 300; ++i) text += unit;
  return text;
}

TYPED_TEST(BoundedOutputTest, FloatingDurationsInPiecesAreTheStartOfTheWholeText) {
  using Char = TypeParam;
  for (const char* format :
       {"{:.3000%S}", "{:>9000.3000%T}", "{:*^5001.2000%S}", "{:.{}%S}", "{:<{}%T}"}) {
    SCOPED_TRACE(format);
    check_starts<Char>(test::widen<Char>(format), std::chrono::duration<double>(0.1),
                       1777);
    check_starts<Char>(test::widen<Char>(format),
                       std::chrono::duration<double, std::milli>(100.5), 1777);
  }
}

// The seconds of a floating duration are its value's exact decimals (at most 69 for
// these values), and zeros past them: printf's, which are exact where nothing is left
// to round.
TEST(BoundedOutputTest, FractionsOfFloatingDurationsMatchPrintf) {
  std::vector<char> expected(2000);
  for (double v : {0.1, 1.5, 59.999, 1e-5}) {
    for (int p : {69, 70, 80, 1000, 1100}) {
      SCOPED_TRACE(testing::Message() << v << " at " << p);
      int n = std::snprintf(expected.data(), expected.size(), "%.*f", p, v);
      ASSERT_GT(n, 0);
      EXPECT_EQ(zant::format("{:.{}%S}", std::chrono::duration<double>(v), p),
                (v < 10 ? "0" : "") +
                    std::string(expected.data(), static_cast<std::size_t>(n)));
    }
  }
}

TYPED_TEST(BoundedOutputTest, EscapedAndPaddedFieldsInPiecesAreTheStartOfTheWholeText) {
  using Char = TypeParam;
  string_t<Char> text = text_to_escape<Char>();
  zant::basic_string_view<Char> view(text.data(), text.size());
  for (const char* format : {"{:?}", "{:>9000?}", "{:*^9001?}", "{:.1234?}", "{:.2345?}",
                             "{:<2000.1501?}", "[{:.40?}]"}) {
    SCOPED_TRACE(format);
    check_starts<Char>(test::widen<Char>(format), view);
  }
  std::vector<string_t<Char>> strings(3, text);
  std::vector<int> v(200, 42);
  for (const char* format : {"{:>12000}", "{:*^12001}", "{:<11000}", "{:^{}}",
                             "{:*^50:>1000}", "{:>3000:<7}"}) {
    SCOPED_TRACE(format);
    check_starts<Char>(test::widen<Char>(format), strings, 12345);
    check_starts<Char>(test::widen<Char>(format), v, 1234);
  }
}

// A type whose formatter writes a huge amount through ctx.out(): a field of its own
// and code units one by one.
struct verbose {};

}  // namespace

template <typename Char>
struct zant::formatter<verbose, Char> {
  const Char* parse(zant::basic_format_parse_context<Char>& ctx) { return ctx.begin(); }
  void format(const verbose&, zant::buffer_context<Char>& ctx) {
    zant::format_to(ctx.out(),
                    zant::runtime_format(test::widen<Char>("<{:>" ZANT_TEST_HUGE "}>")),
                    7);
    for (int i = 0; i < 3000000; ++i) ctx.out().push_back(Char('v'));
  }
};

namespace {

TYPED_TEST(BoundedOutputTest, AUserFormatterWritingAHugeAmountIsCounted) {
  using Char = TypeParam;
  check_rows<Char>({{__LINE__, "{}", huge + 2 + 3000000, "<               "},
                    {__LINE__, "[{}]", huge + 4 + 3000000, "[<              "}},
                   verbose());
}

// At widths and precisions that can be formatted whole, what format_to_n writes for
// every n around the window's size and the field's pieces is the start of the
// formatted text, and the returned size and formatted_size are its length.
TYPED_TEST(BoundedOutputTest, BoundedOutputIsTheStartOfTheWholeText) {
  using Char = TypeParam;
  string_t<Char> format = test::widen<Char>(
      "{0:>3000}|{1:.1500f}|{2:^1234}|{3:0700x}|{4:.2000e}|{2:.700}|{5:*<999%T}|{6}|{7:>"
      "1100}|{8:#.1700g}|{1:01300.1200f}");
  std::vector<int> v(300, 7);
  string_t<Char> long_text(1700, Char('q'));
  std::chrono::seconds s(7322);
  auto text_arg = zant::basic_string_view<Char>(long_text.data(), long_text.size());
  string_t<Char> whole = zant::format(zant::runtime_format(format), 12, 0.1, text_arg,
                                      255, 2.5, s, v, ZANT_TEST_TEXT(Char, "x"), 1e300);
  EXPECT_EQ(zant::formatted_size(zant::runtime_format(format), 12, 0.1, text_arg, 255,
                                 2.5, s, v, ZANT_TEST_TEXT(Char, "x"), 1e300),
            whole.size());
  std::vector<Char> out(whole.size() + 10);
  const std::size_t counts[] = {0,    1,    2,    16,   499,  500,  501,  999,  1000,
                                1001, 2999, 3000, 3001, 3002, 4501, 5000, 7777, 10000};
  for (std::size_t n : counts) {
    if (n > whole.size() + 5) break;
    SCOPED_TRACE(testing::Message() << "n = " << n);
    std::fill(out.begin(), out.end(), Char('#'));
    auto r = zant::format_to_n(out.data(), static_cast<ptrdiff_t>(n),
                               zant::runtime_format(format), 12, 0.1, text_arg, 255, 2.5,
                               s, v, ZANT_TEST_TEXT(Char, "x"), 1e300);
    std::size_t written = n < whole.size() ? n : whole.size();
    EXPECT_EQ(r.size, static_cast<ptrdiff_t>(whole.size()));
    EXPECT_EQ(r.out, out.data() + written);
    EXPECT_TRUE(string_t<Char>(out.data(), written) == whole.substr(0, written));
    EXPECT_EQ(out[written], Char('#'));
    // The same through a back_insert_iterator.
    string_t<Char> appended;
    zant::format_to_n(std::back_inserter(appended), static_cast<ptrdiff_t>(n),
                      zant::runtime_format(format), 12, 0.1, text_arg, 255, 2.5, s, v,
                      ZANT_TEST_TEXT(Char, "x"), 1e300);
    EXPECT_TRUE(appended == whole.substr(0, written));
  }
}

// Text of the call in the destination reads as it was when the call started, and the
// call still keeps to its bound: the kept units are at most n.
TYPED_TEST(BoundedOutputTest, TextInTheDestinationOfAHugeFieldReadsAsACopy) {
  using Char = TypeParam;
  Char array[32];
  string_t<Char> abc = test::widen<Char>("abcdefgh");
  std::copy(abc.begin(), abc.end(), array);
  zant::basic_string_view<Char> view(array, 8);
  std::size_t bytes;
  zant::format_to_n_result<Char*> r{nullptr, 0};
  {
    allocation_counter c;
    r = zant::format_to_n(
        array + 2, 20,
        zant::runtime_format(test::widen<Char>("{}{:>" ZANT_TEST_HUGE "}")), view, view);
    bytes = c.bytes();
  }
  EXPECT_LE(bytes, 20 * sizeof(Char) + slack<Char>);
  EXPECT_EQ(r.size, static_cast<ptrdiff_t>(8 + huge));
  EXPECT_TRUE(string_t<Char>(array + 2, r.out) ==
              test::widen<Char>("abcdefgh            "));
}

// Past the exact digits of a type every further digit is zero: the precisions just
// below and above that point give what the C library's printf gives.
TEST(BoundedOutputTest, PrecisionsAroundTheExactDigitsMatchPrintf) {
  const double values[] = {1.5,     0.1,     5e-324, 2.2250738585072014e-308,
                           DBL_MAX, 123.456, 1e-300, 3.0};
  struct style {
    const char* zant;
    const char* printf;
    int from, to;
  };
  const style styles[] = {
      {"{:.{}f}", "%.*f", 1068, 1080},   {"{:.{}e}", "%.*e", 1378, 1390},
      {"{:#.{}g}", "%#.*g", 1379, 1391}, {"{:.{}g}", "%.*g", 1379, 1391},
      {"{:.{}a}", "%.*a", 28, 40},       {"{:.{}A}", "%.*A", 1000, 1001}};
  std::vector<char> expected(4000);
  for (const style& st : styles) {
    for (double v : values) {
      for (int p = st.from; p <= st.to; ++p) {
        SCOPED_TRACE(testing::Message() << st.zant << " " << v << " at " << p);
        int n = std::snprintf(expected.data(), expected.size(), st.printf, p, v);
        ASSERT_GT(n, 0);
        EXPECT_EQ(zant::format(zant::runtime_format(st.zant), v, p),
                  std::string(expected.data(), static_cast<std::size_t>(n)));
      }
    }
  }
#if LDBL_MANT_DIG == 64 && !defined(_WIN32)
  // The 80-bit long double: 16445 decimals in its smallest subnormal.
  std::vector<char> long_expected(40000);
  for (long double v : {1.5L, 0.1L, LDBL_TRUE_MIN, LDBL_MIN}) {
    for (int p : {16440, 16444, 16445, 16446, 16450}) {
      SCOPED_TRACE(testing::Message() << "long double at " << p);
      int n = std::snprintf(long_expected.data(), long_expected.size(), "%.*Lf", p, v);
      ASSERT_GT(n, 0);
      EXPECT_EQ(zant::format("{:.{}f}", v, p),
                std::string(long_expected.data(), static_cast<std::size_t>(n)));
    }
  }
  for (long double v : {1.5L, 0.1L, LDBL_TRUE_MIN, LDBL_MAX}) {
    for (int p : {15, 16, 17, 31, 32, 33, 1000}) {
      SCOPED_TRACE(testing::Message() << "long double at " << p);
      int n = std::snprintf(long_expected.data(), long_expected.size(), "%.*La", p, v);
      ASSERT_GT(n, 0);
      EXPECT_EQ(zant::format("{:.{}a}", v, p),
                std::string(long_expected.data(), static_cast<std::size_t>(n)));
    }
  }
#endif
}

}  // namespace
