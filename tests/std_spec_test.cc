// Tests of std::format's spec forms: Unicode fills, pointers' P and 0, c for ints, s for bool.
// Copyright (c) the zant authors; MIT licence, see LICENSE.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "test_args.h"
#include "zant/chrono.h"
#include "zant/format.h"
#include "zant/ranges.h"

namespace {

using test::cstr;
using test::text;
using zant::internal::check_format_string;

// The code units of the scalar value cp in Char's encoding: UTF-8 for char, UTF-16 for
// a 16-bit wchar_t, UTF-32 for a 32-bit one.
template <typename Char>
std::basic_string<Char> encode(char32_t cp) {
  std::basic_string<Char> s;
  if constexpr (sizeof(Char) == 1) {
    if (cp < 0x80) {
      s += static_cast<Char>(cp);
    } else if (cp < 0x800) {
      s += static_cast<Char>(0xC0 | (cp >> 6));
      s += static_cast<Char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      s += static_cast<Char>(0xE0 | (cp >> 12));
      s += static_cast<Char>(0x80 | ((cp >> 6) & 0x3F));
      s += static_cast<Char>(0x80 | (cp & 0x3F));
    } else {
      s += static_cast<Char>(0xF0 | (cp >> 18));
      s += static_cast<Char>(0x80 | ((cp >> 12) & 0x3F));
      s += static_cast<Char>(0x80 | ((cp >> 6) & 0x3F));
      s += static_cast<Char>(0x80 | (cp & 0x3F));
    }
  } else if constexpr (sizeof(Char) == 2) {
    if (cp < 0x10000) {
      s += static_cast<Char>(cp);
    } else {
      s += static_cast<Char>(0xD800 + ((cp - 0x10000) >> 10));
      s += static_cast<Char>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    }
  } else {
    s += static_cast<Char>(cp);
  }
  return s;
}

// s (ASCII) as Char text with every '~' replaced by fill.
template <typename Char>
std::basic_string<Char> with_fill(const char* s, const std::basic_string<Char>& fill) {
  std::basic_string<Char> r;
  for (; *s; ++s) {
    if (*s == '~')
      r += fill;
    else
      r += static_cast<Char>(static_cast<unsigned char>(*s));
  }
  return r;
}

template <typename Char>
std::basic_string<Char> run(const std::basic_string<Char>& fmt,
                            const std::vector<test::value>& values) {
  test::arg_list<Char> list(values);
  try {
    return zant::vformat(zant::basic_string_view<Char>(fmt), list.args());
  } catch (const zant::format_error& e) {
    return test::widen<Char>((std::string("error: ") + e.what()).c_str());
  }
}

struct fill_row {
  int line;
  const char* format;  // '~' stands for the fill
  std::vector<test::value> args;
  const char* expected;  // '~' stands for the fill
};

// Every padded field, with a fill of one code unit, and of two, three and four UTF-8
// code units (one or two UTF-16 units): each fill character counts as one in the width.
template <typename Char>
void check_fills(const std::vector<fill_row>& rows) {
  for (char32_t cp : {U'~', U'#', U'\u00e9', U'\u2605', U'\U0001F600'}) {
    std::basic_string<Char> fill = encode<Char>(cp);
    for (const fill_row& r : rows) {
      SCOPED_TRACE(testing::Message() << "row at line " << r.line << ": " << r.format
                                      << ", fill U+" << std::hex
                                      << static_cast<unsigned long>(cp));
      EXPECT_TRUE(run(with_fill(r.format, fill), r.args) == with_fill(r.expected, fill));
    }
  }
}

TEST(UnicodeFillTest, EveryPaddedFieldTakesAFillOfSeveralCodeUnits) {
  const void* p = reinterpret_cast<const void*>(0xab);
  double inf = std::numeric_limits<double>::infinity();
  std::vector<fill_row> rows = {
      {__LINE__, "{:~>6}", {42}, "~~~~42"},
      {__LINE__, "{:~<6}|", {42u}, "42~~~~|"},
      {__LINE__, "{:~^7}", {-5ll}, "~~-5~~~"},
      {__LINE__, "{:~=8}", {-42}, "-~~~~~42"},
      {__LINE__, "{:~=+#10x}", {255}, "+0x~~~~~ff"},
      {__LINE__, "{:~^9}", {text{"ab"}}, "~~~ab~~~~"},
      {__LINE__, "{:~<6.2}", {cstr{"abcd"}}, "ab~~~~"},
      {__LINE__, "{:~>8?}", {text{"a\n"}}, "~~~\"a\\n\""},
      {__LINE__, "{:~^5}", {'x'}, "~~x~~"},
      {__LINE__, "{:~>5d}", {'a'}, "~~~97"},
      {__LINE__, "{:~<7}", {true}, "true~~~"},
      {__LINE__, "{:~>7s}", {false}, "~~false"},
      {__LINE__, "{:~<5c}", {65}, "A~~~~"},
      {__LINE__, "{:~>8}", {p}, "~~~~0xab"},
      {__LINE__, "{:~=8P}", {p}, "0X~~~~AB"},
      {__LINE__, "{:~<8}", {p}, "0xab~~~~"},
      {__LINE__, "{:~>8.2f}", {1.5}, "~~~~1.50"},
      {__LINE__, "{:~<8}", {1.5}, "1.5~~~~~"},
      {__LINE__, "{:~=+9.1f}", {2.5}, "+~~~~~2.5"},
      {__LINE__, "{:~=12a}", {1.0}, "0x~~~~~~1p+0"},
      {__LINE__, "{:~=6}", {inf}, "~~~inf"},
      {__LINE__, "{:~^{}}", {text{"ab"}, 6}, "~~ab~~"},
      {__LINE__, "{:~>2}", {text{"abcd"}}, "abcd"},
      {__LINE__, "{:~>1}{:~<3}", {7, 8}, "78~~"},
  };
  check_fills<char>(rows);
  check_fills<wchar_t>(rows);
}

// The composite formatters and chrono pad their whole text with the same fill.
template <typename Char>
void check_composite_fills() {
  for (char32_t cp : {U'\u00e9', U'\U0001F600'}) {
    std::basic_string<Char> f = encode<Char>(cp);
    std::basic_string<Char> fmt = with_fill<Char>("{:~^10}|{:~>5%H}|{:~<8}", f);
    std::vector<int> v = {1, 2};
    std::basic_string<Char> out =
        zant::format(zant::runtime_format(fmt), v, std::chrono::hours(3),
                     std::chrono::seconds(4));
    EXPECT_TRUE(out == with_fill<Char>("~~[1, 2]~~|~~~03|4s~~~~~~", f));
  }
}

TEST(UnicodeFillTest, RangesAndChronoPadWithTheFill) {
  check_composite_fills<char>();
  check_composite_fills<wchar_t>();
}

// Several code units that are no well-formed UTF-8 sequence are no fill: the spec fails
// as before. One code unit before an align character is a fill, whatever its value.
TEST(UnicodeFillTest, IllFormedSequencesAreNoFill) {
  struct row {
    int line;
    const char* format;
    const char* expected;
  };
  const row rows[] = {
      {__LINE__, "{:\xe2\x98>6}", "error: missing '}' in format string"},  // truncated
      {__LINE__, "{:\xc0\xaf>6}", "error: missing '}' in format string"},  // overlong
      {__LINE__, "{:\xe0\x80\xaf>6}", "error: missing '}' in format string"},
      {__LINE__, "{:\xed\xa0\x80>6}", "error: missing '}' in format string"},  // surrogate
      {__LINE__, "{:\xf4\x90\x80\x80>6}", "error: missing '}' in format string"},
      {__LINE__, "{:\xa9\xa9>6}", "error: missing '}' in format string"},
      {__LINE__, "{:\xc3\xa9\xa9>6}", "error: missing '}' in format string"},
      {__LINE__, "{:\xc3\xa9}", "error: missing '}' in format string"},
      {__LINE__, "{:\xff>3}", "\xff\xff" "1"},
      {__LINE__, "{:\xa9<3}", "1\xa9\xa9"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << "row at line " << r.line);
    EXPECT_EQ(run<char>(r.format, {1}), r.expected);
  }
  // A lone surrogate is one wide code unit, and a fill as it was; a pair of them is
  // one fill character only where wchar_t is UTF-16.
  EXPECT_TRUE(run<wchar_t>(L"{:\xd800>3}", {1}) == L"\xd800\xd800" L"1");
  std::wstring pair_fill = L"{:\xd83d\xde00>3}";
  if (sizeof(wchar_t) == 2)
    EXPECT_TRUE(run<wchar_t>(pair_fill, {1}) == L"\xd83d\xde00\xd83d\xde00" L"1");
  else
    EXPECT_TRUE(run<wchar_t>(pair_fill, {1}) == L"error: missing '}' in format string");
}

// The compile-time checks read the same fills, pointer, 'c' and 's' forms.
static_assert(check_format_string<char, int, const char*>("{:\xc3\xa9>6}{:\xe2\x98\x85^9}"),
              "");
static_assert(check_format_string<char, double>("{:\xf0\x9f\x98\x80=+12.3f}"), "");
static_assert(check_format_string<char, const void*, const void*>("{:018p}{:*=8P}"), "");
static_assert(check_format_string<wchar_t, int, bool, long long>(L"{:c}{:>5s}{:<3c}"), "");

// ----- Pointers

// P, zero padding and alignment of pointers against snprintf's hexadecimal digits.
template <typename Char>
void check_pointers() {
  const unsigned long long values[] = {0,          1,          0xab,
                                       0xdeadbeef, 0x7fffffffffffull,
                                       std::numeric_limits<uintptr_t>::max()};
  for (unsigned long long v : values) {
    const void* p = reinterpret_cast<const void*>(static_cast<uintptr_t>(v));
    char lower[24], upper[24], zeros18[24], upper_zeros10[24], right[40], left[40];
    std::snprintf(lower, sizeof lower, "0x%llx", v);
    std::snprintf(upper, sizeof upper, "0X%llX", v);
    std::snprintf(zeros18, sizeof zeros18, "0x%016llx", v);
    std::snprintf(upper_zeros10, sizeof upper_zeros10, "0X%08llX", v);
    std::snprintf(right, sizeof right, "%20s", upper);
    std::snprintf(left, sizeof left, "%-20s|", lower);
    SCOPED_TRACE(testing::Message() << "value " << lower);
    auto call = [&](const char* fmt) { return run<Char>(test::widen<Char>(fmt), {p}); };
    EXPECT_TRUE(call("{}") == test::widen<Char>(lower));
    EXPECT_TRUE(call("{:p}") == test::widen<Char>(lower));
    EXPECT_TRUE(call("{:P}") == test::widen<Char>(upper));
    EXPECT_TRUE(call("{:018p}") == test::widen<Char>(zeros18));
    EXPECT_TRUE(call("{:010P}") == test::widen<Char>(upper_zeros10));
    EXPECT_TRUE(call("{:>20P}") == test::widen<Char>(right));
    EXPECT_TRUE(call("{:20P}") == test::widen<Char>(right));
    EXPECT_TRUE(call("{:<20}|") == test::widen<Char>(left));
    EXPECT_TRUE(call("{:<018p}") == test::widen<Char>(zeros18));  // '0' replaces '<'
  }
}

TEST(PointerFormatTest, UpperCaseAndZeroPaddingMatchSnprintf) {
  check_pointers<char>();
  check_pointers<wchar_t>();
}

TEST(PointerFormatTest, FlagsAPointerCannotTake) {
  const void* p = nullptr;
  test::check_rows({
      {__LINE__, "{:+}", {p}, "error: format specifier requires numeric argument"},
      {__LINE__, "{:#P}", {p}, "error: format specifier requires numeric argument"},
      {__LINE__, "{:LP}", {p}, "error: format specifier requires numeric argument"},
      {__LINE__, "{:.2P}", {p}, "error: precision not allowed for this argument type"},
      {__LINE__, "{:x}", {p}, "error: invalid type specifier"},
      {__LINE__, "{:P}", {cstr{"a"}}, "error: invalid type specifier"},
      {__LINE__, "{:08p}", {cstr{"a"}}, "error: format specifier requires numeric argument"},
  });
}

// ----- c for integers, s for bool

// Every integer type with 'c' gives the value as a code unit when it is one of Char's
// values (numeric_limits<Char> says which), and fails otherwise.
template <typename Char, typename Int>
void check_integer_as_char(Int value) {
  using limits = std::numeric_limits<Char>;
  bool fits = value < 0 ? static_cast<long long>(value) >= static_cast<long long>(limits::min())
                        : static_cast<unsigned long long>(value) <=
                              static_cast<unsigned long long>(limits::max());
  std::basic_string<Char> expected =
      fits ? std::basic_string<Char>(1, static_cast<Char>(value))
           : test::widen<Char>("error: integer out of range for a character");
  SCOPED_TRACE(testing::Message() << "value " << value);
  EXPECT_TRUE(run<Char>(test::widen<Char>("{:c}"), {value}) == expected);
}

template <typename Char>
void check_integers_as_chars() {
  for (long long v : {0ll, 65ll, 127ll, 128ll, 255ll, 256ll, -1ll, -128ll, -129ll, 0xFFFFll,
                      0x10000ll, 0x10FFFFll, 2147483647ll, -2147483647ll - 1,
                      2147483648ll, -9223372036854775807ll - 1}) {
    check_integer_as_char<Char>(v);
    if (v >= INT_MIN && v <= INT_MAX) check_integer_as_char<Char>(static_cast<int>(v));
    if (v >= 0 && v <= UINT_MAX) check_integer_as_char<Char>(static_cast<unsigned>(v));
    if (v >= 0) check_integer_as_char<Char>(static_cast<unsigned long long>(v));
  }
  check_integer_as_char<Char>(18446744073709551615ull);
}

TEST(IntegerAsCharTest, TheValueIsACodeUnitWhenItIsOne) {
  check_integers_as_chars<char>();
  check_integers_as_chars<wchar_t>();
}

TEST(IntegerAsCharTest, PlacedAsACharacter) {
  test::check_rows({
      {__LINE__, "[{:3c}]", {72}, "[H  ]"},
      {__LINE__, "[{:>3c}]", {72u}, "[  H]"},
      {__LINE__, "[{:*^5c}]", {72ll}, "[**H**]"},
      {__LINE__, "{:c}{:c}", {104, 105ull}, "hi"},
      {__LINE__, "{:+c}", {65}, "error: invalid format specifier for char"},
      {__LINE__, "{:#c}", {65}, "error: invalid format specifier for char"},
      {__LINE__, "{:05c}", {65}, "error: invalid format specifier for char"},
      {__LINE__, "{:=5c}", {65}, "error: invalid format specifier for char"},
      {__LINE__, "{:.1c}", {65}, "error: precision not allowed for this argument type"},
      {__LINE__, "{:c}", {1.5}, "error: invalid type specifier"},
      {__LINE__, "{:c}", {true}, "error: invalid type specifier"},
  });
}

TEST(BoolAsStringTest, SWritesTheWords) {
  test::check_rows({
      {__LINE__, "{:s} {:s}", {true, false}, "true false"},
      {__LINE__, "[{:>6s}]", {true}, "[  true]"},
      {__LINE__, "[{:6s}]", {false}, "[false ]"},
      {__LINE__, "{:+s}", {true}, "error: format specifier requires signed argument"},
      {__LINE__, "{:.1s}", {true}, "error: precision not allowed for this argument type"},
  });
}

}  // namespace
