// Tests of to_string and to_wstring: for every formattable value they give what a
// field without a spec gives (format("{}", value)); integers, which take a path of
// their own (as format("{}", integer) does), are checked against std::to_chars over
// their whole range.
#include <gtest/gtest.h>

#include <charconv>
#include <climits>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <string_view>

#include "zant/format.h"

namespace {

// A user type whose text comes from the formatter specialization below; it stands for user-defined
// values among the arguments compared with format.
struct money {
  long long cents;
};

// The enumerator is negative, so a conversion that lost the sign would not give "-17".
enum plain_enum { plain_value = -17 };

}  // namespace

template <typename Char>
struct zant::formatter<money, Char> {
  // Returning begin() consumes nothing, so this formatter takes no spec of its own.
  const Char* parse(zant::basic_format_parse_context<Char>& ctx) { return ctx.begin(); }
  void format(const money& m, zant::buffer_context<Char>& ctx) {
    // The format string is spelled as an array because a literal would fix the character type,
    // while Char may be char or wchar_t; the final 0 terminates it. With 1234 cents the two
    // arguments are 12 and 34, giving "12.34"; with 5 they are 0 and 5, and the 02 pads to "0.05".
    static constexpr Char f[] = {'{', '}', '.', '{', ':', '0', '2', '}', 0};
    zant::format_to(ctx.out(), f, m.cents / 100, m.cents % 100);
  }
};

namespace {

// The decimal text of an integer by std::to_chars, as Char.
template <typename Char, typename Int>
std::basic_string<Char> to_chars_text(Int v) {
  // The longest texts, the minimum of a signed and the maximum of an unsigned 64-bit type, take 20
  // characters, so 32 suffice and the error code needs no check.
  char digits[32];
  auto r = std::to_chars(digits, digits + sizeof digits, v);
  // to_chars writes no terminator, so r.ptr marks the end; the iterator-pair constructor converts
  // each char to Char.
  return std::basic_string<Char>(digits, r.ptr);
}

template <typename Int>
void check_integer(Int v) {
  // The unary plus promotes v to at least int, so a failure prints a signed or unsigned char as a
  // number and not as a character.
  EXPECT_EQ(zant::to_string(v), to_chars_text<char>(v)) << +v;
  EXPECT_TRUE(zant::to_wstring(v) == to_chars_text<wchar_t>(v)) << +v;
  // format of "{}" and one integer builds its string by the same direct path.
  EXPECT_EQ(zant::format("{}", v), to_chars_text<char>(v)) << +v;
  EXPECT_TRUE(zant::format(L"{}", v) == to_chars_text<wchar_t>(v)) << +v;
}

// Every digit count and both ends of the type: 10^k - 1, 10^k, their negatives, the
// limits, then random values of every bit length.
template <typename Int>
void check_integer_type() {
  using limits = std::numeric_limits<Int>;
  check_integer<Int>(0);
  check_integer<Int>(limits::min());
  check_integer<Int>(limits::max());
  Int p = 1;
  // p is 10^k here. The last multiplication gives 10^digits10, which still fits in Int, so p never
  // overflows. For signed char, digits10 is 2: the loop checks around 1 and 10, and the limits
  // -128 and 127 supply the three-digit texts.
  for (int k = 0; k < limits::digits10; ++k) {
    check_integer<Int>(static_cast<Int>(p - 1));
    check_integer<Int>(p);
    if constexpr (limits::is_signed) {
      check_integer<Int>(static_cast<Int>(-p));
      check_integer<Int>(static_cast<Int>(1 - p));
    }
    p = static_cast<Int>(p * 10);
  }
  // The fixed seed makes every run test the same values.
  std::mt19937_64 rng(20261221);
  for (int i = 0; i < 2000; ++i) {
    // Shifting by 0 to 63 spreads the values over all magnitudes; unshifted 64-bit numbers would
    // nearly all have 19 or 20 digits.
    auto bits = static_cast<unsigned long long>(rng()) >> (rng() % 64);
    // For narrow types the cast keeps the low bits, which also yields negatives: 200 becomes -56
    // as a signed char.
    check_integer<Int>(static_cast<Int>(bits));
  }
}

// Plain char is absent because it formats as a character; the next test covers it.
TEST(ToStringTest, IntegersOfEveryTypeMatchToChars) {
  check_integer_type<signed char>();
  check_integer_type<unsigned char>();
  check_integer_type<short>();
  check_integer_type<unsigned short>();
  check_integer_type<int>();
  check_integer_type<unsigned>();
  check_integer_type<long>();
  check_integer_type<unsigned long>();
  check_integer_type<long long>();
  check_integer_type<unsigned long long>();
  EXPECT_EQ(zant::to_string(plain_value), "-17");
  EXPECT_EQ(zant::format("{}", plain_value), "-17");
  EXPECT_TRUE(zant::to_wstring(plain_value) == L"-17");
}

// The expected text comes from format itself, so the check shows agreement between the two calls,
// not that the text is right. The caller passes its line so that the trace names the failing call.
template <typename Char, typename T>
void check_like_format(int line, const T& value) {
  SCOPED_TRACE(testing::Message() << "line " << line);
  static constexpr Char braces[] = {'{', '}', 0};
  std::basic_string<Char> expected = zant::format(braces, value);
  if constexpr (std::is_same<Char, char>::value)
    EXPECT_EQ(zant::to_string(value), expected);
  else
    EXPECT_TRUE(zant::to_wstring(value) == expected);
}

TEST(ToStringTest, EveryOtherValueGivesWhatFormatGives) {
  // Only the address of this object matters: it varies between runs, which a comparison with
  // format tolerates.
  int object = 0;
  std::string s = "string";
  std::wstring w = L"wide";
  check_like_format<char>(__LINE__, true);
  check_like_format<char>(__LINE__, 'c');
  check_like_format<char>(__LINE__, 0.1);
  check_like_format<char>(__LINE__, 1e-300);
  check_like_format<char>(__LINE__, 3.5f);
  check_like_format<char>(__LINE__, 2.5L);
  check_like_format<char>(__LINE__, -std::numeric_limits<double>::infinity());
  check_like_format<char>(__LINE__, "literal");
  check_like_format<char>(__LINE__, s);
  check_like_format<char>(__LINE__, std::string_view(s).substr(2));
  check_like_format<char>(__LINE__, zant::string_view("zant view"));
  check_like_format<char>(__LINE__, static_cast<const void*>(&object));
  check_like_format<char>(__LINE__, nullptr);
  check_like_format<char>(__LINE__, money{1234});
  check_like_format<char>(__LINE__, zant::arg("n", 5));
  check_like_format<wchar_t>(__LINE__, false);
  check_like_format<wchar_t>(__LINE__, L'w');
  // A narrow character is also accepted where the output is wide.
  check_like_format<wchar_t>(__LINE__, 'n');
  check_like_format<wchar_t>(__LINE__, 6.02e23);
  check_like_format<wchar_t>(__LINE__, L"literal");
  check_like_format<wchar_t>(__LINE__, w);
  check_like_format<wchar_t>(__LINE__, std::wstring_view(w));
  check_like_format<wchar_t>(__LINE__, static_cast<const void*>(&object));
  check_like_format<wchar_t>(__LINE__, money{5});
  // Here the expected text is written out, independent of format.
  EXPECT_EQ(zant::to_string(std::string(600, 'x')), std::string(600, 'x'));
}

TEST(ToStringTest, ANullCStringFailsAsItsFieldDoes) {
  const char* null = nullptr;
  const wchar_t* wnull = nullptr;
  try {
    zant::to_string(null);
    // Reached only if to_string returns; without it a missing exception would pass unnoticed.
    ADD_FAILURE() << "no exception";
  } catch (const zant::format_error& e) {
    EXPECT_STREQ(e.what(), "string pointer is null");
  }
  EXPECT_THROW(zant::to_wstring(wnull), zant::format_error);
}

TEST(ToStringTest, AMemoryBufferStillGivesItsContents) {
  zant::memory_buffer buf;
  zant::format_to(buf, "{}|{}", 1, "two");
  EXPECT_EQ(zant::to_string(buf), "1|two");
  zant::wmemory_buffer wbuf;
  zant::format_to(wbuf, L"{}", 3);
  EXPECT_TRUE(zant::to_string(wbuf) == L"3");
  // Eight characters go into a buffer declared with size 4, so the contents must survive its
  // growth.
  zant::basic_memory_buffer<char, 4> small;
  zant::format_to(small, "{:>8}", 'x');
  EXPECT_EQ(zant::to_string(small), "       x");
}

}  // namespace
