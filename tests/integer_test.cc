// Tests of integer formatting: digit counts, the decimal, hexadecimal, octal and
// binary presentations, signs, prefixes and numeric alignment, against snprintf and
// std::to_chars where they apply.
#include <gtest/gtest.h>

#include <charconv>
#include <climits>
#include <cstdio>
#include <random>
#include <string>

#include "src/engine/output_writer.h"
#include "src/format_data.h"
#include "tests/test_args.h"
#include "zant/format.h"

using zant::internal::decimal_digit_count;

// Each p is the smallest value with its number of digits and p - 1 the largest with one digit
// fewer, so both sides of every step are met: 1000 has 4 digits, 999 has 3.
TEST(IntegerDigitCountTest, EveryPowerOfTenBoundary) {
  EXPECT_EQ(decimal_digit_count(uint32_t(0)), 1);
  EXPECT_EQ(decimal_digit_count(uint64_t(0)), 1);
  uint64_t p = 1;
  for (int digits = 1; digits <= 20; ++digits) {
    SCOPED_TRACE(digits);
    EXPECT_EQ(decimal_digit_count(p), digits);
    // At one digit p - 1 is 0, which still counts as one digit, not none.
    if (digits > 1) {
      EXPECT_EQ(decimal_digit_count(p - 1), digits - 1);
    }
    // The cast would cut larger powers; 10^9 is the last to pass.
    if (p <= UINT32_MAX) {
      EXPECT_EQ(decimal_digit_count(static_cast<uint32_t>(p)), digits);
      EXPECT_EQ(decimal_digit_count(static_cast<uint32_t>(p - 1)),
                digits > 1 ? digits - 1 : 1);
    }
    // 10^19 is the largest power of ten that fits in 64 bits, so one more step would wrap.
    if (digits < 20) p *= 10;
  }
  EXPECT_EQ(decimal_digit_count(UINT32_MAX), 10);
  EXPECT_EQ(decimal_digit_count(UINT64_MAX), 20);
  // Where uint64_t is unsigned long, this is a distinct type, and the call must still resolve to
  // one overload.
  EXPECT_EQ(decimal_digit_count(static_cast<unsigned long long>(UINT64_MAX)), 20);
}

TEST(IntegerDigitCountTest, EveryBitLengthAgreesWithToChars) {
  // The approximation (b * 1233) >> 12 and the 32-bit table by bit length are checked
  // at both ends of every bit length.
  for (int b = 1; b <= 64; ++b) {
    // The ends of bit length b: length 4 gives 8 and 15, between which the digit count changes.
    // Length 1 starts at 0 so that zero is covered.
    uint64_t lo = b == 1 ? 0 : uint64_t(1) << (b - 1);
    // Shifting a 64-bit value by 64 is undefined, hence the separate case.
    uint64_t hi = b == 64 ? UINT64_MAX : (uint64_t(1) << b) - 1;
    for (uint64_t v : {lo, hi}) {
      char buf[24];
      auto r = std::to_chars(buf, buf + sizeof buf, v);
      // to_chars writes no terminator, so the distance to r.ptr is exactly the number of digits.
      EXPECT_EQ(decimal_digit_count(v), r.ptr - buf) << v;
      if (v <= UINT32_MAX) {
        EXPECT_EQ(decimal_digit_count(static_cast<uint32_t>(v)), r.ptr - buf) << v;
      }
    }
  }
}

TEST(IntegerDigitCountTest, FormatDataTables) {
  // Pair n holds the tens and units of n side by side: 42 is '4' at index 84 and '2' at index 85.
  const auto& d = zant::internal::format_data::digit_pairs;
  for (int n = 0; n < 100; ++n) {
    EXPECT_EQ(d[2 * n], '0' + n / 10);
    EXPECT_EQ(d[2 * n + 1], '0' + n % 10);
  }
  uint64_t p = 1;
  // The multiplication after the last entry wraps, which is defined for unsigned values, and its
  // result is not read.
  for (int i = 0; i < 20; ++i, p *= 10) {
    EXPECT_EQ(zant::internal::format_data::powers_of_ten_u64[i], p);
    // The bounds differ from the powers in entry 0: it is 0, so that not even the value zero lies
    // below it.
    EXPECT_EQ(zant::internal::format_data::digit_count_bounds_u64[i], i == 0 ? 0 : p);
  }
  EXPECT_STREQ(zant::internal::format_data::lower_hex_chars, "0123456789abcdef");
  // The first character is a zero, so both strings are built with a length; a C string comparison
  // would stop there.
  EXPECT_EQ(std::string(zant::internal::format_data::sign_chars, 4),
            std::string("\0-+ ", 4));
}

TEST(IntegerTest, DefaultDecimal) {
  EXPECT_EQ(zant::format("{}", 0), "0");
  // The magnitude of INT_MIN does not fit in an int, nor that of LLONG_MIN in a long long, so
  // negating in the same type cannot yield these digits.
  EXPECT_EQ(zant::format("{}", INT_MIN), "-2147483648");
  EXPECT_EQ(zant::format("{}", INT_MAX), "2147483647");
  EXPECT_EQ(zant::format("{}", UINT_MAX), "4294967295");
  EXPECT_EQ(zant::format("{}", LLONG_MIN), "-9223372036854775808");
  EXPECT_EQ(zant::format("{}", LLONG_MAX), "9223372036854775807");
  EXPECT_EQ(zant::format("{}", ULLONG_MAX), "18446744073709551615");
  EXPECT_EQ(zant::format(L"{}", LLONG_MIN), L"-9223372036854775808");
  EXPECT_EQ(zant::format("{}{}{}{}", static_cast<signed char>(-5),
                         static_cast<unsigned char>(200), static_cast<short>(-300),
                         static_cast<unsigned short>(65535)),
            "-5200-30065535");
  // long has 32 or 64 bits depending on the platform, so the expected text is computed.
  EXPECT_EQ(zant::format("{} {}", LONG_MIN, ULONG_MAX),
            std::to_string(LONG_MIN) + " " + std::to_string(ULONG_MAX));
}

TEST(IntegerTest, Presentations) {
  // The width includes sign and prefix: {:#010x} of 255 is 0x and eight digits. Zero in octal gets
  // no second 0 from '#', and a '0' flag puts zeros on the left even after '<'. Rows that start
  // with "error: " expect the format to be rejected.
  test::check_rows({
      {__LINE__, "{:x}", {255}, "ff"},
      {__LINE__, "{:X}", {255}, "FF"},
      {__LINE__, "{:#x}", {255}, "0xff"},
      {__LINE__, "{:#X}", {255}, "0XFF"},
      {__LINE__, "{:#x}", {0}, "0x0"},
      {__LINE__, "{:b}", {0}, "0"},
      {__LINE__, "{:#b}", {5}, "0b101"},
      {__LINE__, "{:#B}", {5}, "0B101"},
      {__LINE__, "{:o}", {8}, "10"},
      {__LINE__, "{:#o}", {8}, "010"},
      {__LINE__, "{:#o}", {0}, "0"},
      {__LINE__, "{:#d}", {5}, "5"},
      {__LINE__, "{:d}", {-5}, "-5"},
      {__LINE__, "{:+}", {42}, "+42"},
      {__LINE__, "{: }", {42}, " 42"},
      {__LINE__, "{:-}", {42}, "42"},
      {__LINE__, "{:+}", {-42}, "-42"},
      {__LINE__, "{: }", {-42}, "-42"},
      {__LINE__, "{:x}", {-255}, "-ff"},
      {__LINE__, "{:#x}", {-255}, "-0xff"},
      {__LINE__, "{:+#x}", {255}, "+0xff"},
      {__LINE__, "{:8}", {42}, "      42"},
      {__LINE__, "{:<8}", {42}, "42      "},
      {__LINE__, "{:^8}", {42}, "   42   "},
      {__LINE__, "{:^7}", {42}, "  42   "},
      {__LINE__, "{:06}", {-42}, "-00042"},
      {__LINE__, "{:*=6}", {-42}, "-***42"},
      {__LINE__, "{:=6}", {42}, "    42"},
      {__LINE__, "{:#010x}", {255}, "0x000000ff"},
      {__LINE__, "{:+#010b}", {5}, "+0b0000101"},
      {__LINE__, "{:03}", {12345}, "12345"},
      {__LINE__, "{:<06}", {7}, "000007"},
      {__LINE__, "{:>+6}", {7}, "    +7"},
      {__LINE__, "{:c}", {65}, "A"},
      {__LINE__, "{:s}", {65}, "error: invalid type specifier"},
      {__LINE__, "{:e}", {65}, "error: invalid type specifier"},
      {__LINE__, "{:#X}", {4294967295u}, "0XFFFFFFFF"},
      {__LINE__, "{:b}", {4294967295u}, "11111111111111111111111111111111"},
      {__LINE__, "{:o}", {18446744073709551615ull}, "1777777777777777777777"},
      {__LINE__, "{:x}", {-9223372036854775807ll - 1}, "-8000000000000000"},
      {__LINE__,
       "{:#b}",
       {-9223372036854775807ll - 1},
       "-0b1000000000000000000000000000000000000000000000000000000000000000"},
      {__LINE__, "{:d}", {-2147483647 - 1}, "-2147483648"},
      {__LINE__, "{:n}", {1234567}, "1234567"},  // the classic locale has no grouping
  });
}

// Formats value with the zant spec {:FLAGS WIDTH TYPE} and compares it with snprintf's
// %FLAGS WIDTH ll TYPE over the flags both share (zant '<' is printf '-').
template <typename T>
void check_against_snprintf(T value, const std::string& flags, int width, char type) {
  // Width 0 means no width at all. Flags "+0", width 12 and type d give {:+012d} and %+012lld.
  std::string w = width ? std::to_string(width) : "";
  std::string zspec = "{:" + flags + w + type + "}";
  std::string cflags = flags == "<" ? "-" : flags;
  // printf would read an unsigned argument as signed under d, so values above LLONG_MAX need u.
  char ctype = type == 'd' && !std::is_signed<T>::value ? 'u' : type;
  std::string cspec = "%" + cflags + w + "ll" + ctype;
  char expected[128];
  // The "ll" in the specifier needs an argument of exactly that size, so narrower values are
  // widened first, keeping their sign.
  if constexpr (std::is_signed<T>::value)
    std::snprintf(expected, sizeof expected, cspec.c_str(),
                  static_cast<long long>(value));
  else
    std::snprintf(expected, sizeof expected, cspec.c_str(),
                  static_cast<unsigned long long>(value));
  SCOPED_TRACE(zspec + " vs " + cspec);
  EXPECT_EQ(zant::format(zant::runtime_format(zspec), value), expected) << value;
  EXPECT_EQ(test::narrow(zant::format(
                zant::runtime_format(test::widen<wchar_t>(zspec.c_str())), value)),
            expected)
      << value;
}

TEST(IntegerTest, RandomValuesAgreeWithSnprintf) {
  // The fixed seed gives the same values on every run, so a failure can be repeated.
  std::mt19937_64 rng(20240611);
  const char* signed_flags[] = {"", "+", " ", "0", "+0", " 0", "<"};
  const char* unsigned_flags[] = {"", "#", "0", "#0", "<"};
  for (int i = 0; i < 2000; ++i) {
    // The shift by 0 to 63 bits spreads the values over all lengths; unshifted ones would nearly
    // all have 18 to 20 digits.
    uint64_t bits = rng() >> (rng() % 64);
    int width = static_cast<int>(rng() % 26);
    // Signed values, decimal: printf's hex of a negative is two's complement.
    std::string sf = signed_flags[i % 7];
    check_against_snprintf(static_cast<long long>(bits), sf, width, 'd');
    // Taking the low 32 bits makes negative values common, while the long long above is negative
    // only when the shift was 0.
    check_against_snprintf(static_cast<int>(static_cast<uint32_t>(bits)), sf, width, 'd');
    // Unsigned values in every base. printf gives "0" for %#x of 0 where zant gives
    // 0x0 (checked in the table above), so zero is left out with '#'.
    std::string uf = unsigned_flags[i % 5];
    if (bits == 0 && uf.find('#') != std::string::npos) continue;
    for (char type : {'d', 'x', 'X', 'o'}) {
      // '#' with a decimal conversion is undefined in printf, so there is nothing to compare with.
      if (type == 'd' && uf.find('#') != std::string::npos) continue;
      check_against_snprintf(static_cast<unsigned long long>(bits), uf, width, type);
      // The low 32 bits can be zero when bits is not, as for 2^32, so the exclusion of zero is
      // tested again for the narrower value.
      if (static_cast<unsigned>(bits) != 0 || uf.find('#') == std::string::npos)
        check_against_snprintf(static_cast<unsigned>(bits), uf, width, type);
    }
  }
}

TEST(IntegerTest, BinaryAgreesWithToChars) {
  std::mt19937_64 rng(7);
  for (int i = 0; i < 2000; ++i) {
    uint64_t v = rng() >> (rng() % 64);
    char buf[70];
    auto r = std::to_chars(buf, buf + sizeof buf, v, 2);
    EXPECT_EQ(zant::format("{:b}", v), std::string(buf, r.ptr)) << v;
    r = std::to_chars(buf, buf + sizeof buf, v, 10);
    EXPECT_EQ(zant::format("{}", v), std::string(buf, r.ptr)) << v;
    long long s = static_cast<long long>(v);
    r = std::to_chars(buf, buf + sizeof buf, s, 10);
    EXPECT_EQ(zant::format("{}", s), std::string(buf, r.ptr)) << s;
    EXPECT_EQ(test::narrow(zant::format(L"{}", s)), std::string(buf, r.ptr)) << s;
  }
}

// The decimal writer takes 64-bit values in pieces of 8 digits and the 32-bit rest:
// values at the edges of those pieces, with zeros leading a piece, in both widths.
TEST(IntegerTest, DecimalPiecesAgreeWithToChars) {
  struct row {
    int line;
    uint64_t value;
  };
  // Cut after the last 8 digits, 100000000000000001 is 1000000000 and 00000001, whose zeros must
  // not be lost. 429496729600000000 leaves 4294967296 in front, the first such rest that no longer
  // fits in 32 bits.
  const row rows[] = {
      {__LINE__, 4294967295u},           {__LINE__, 4294967296u},
      {__LINE__, 9999999999u},           {__LINE__, 10000000000u},
      {__LINE__, 100000000000000001u},   {__LINE__, 429496729600000000u},
      {__LINE__, 429496729700000009u},   {__LINE__, 1000000000000000000u},
      {__LINE__, 10000000000000000000u}, {__LINE__, 18446744073709551615u},
      {__LINE__, 1234567800000000u},     {__LINE__, 9999999999999999u},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.line);
    char buf[24];
    auto end = std::to_chars(buf, buf + sizeof buf, r.value);
    std::string expected(buf, end.ptr);
    EXPECT_EQ(zant::format("{}", r.value), expected);
    EXPECT_EQ(test::narrow(zant::format(L"{}", r.value)), expected);
    // Larger values have no negative counterpart in long long, so 10^19 and the 64-bit maximum are
    // checked only as unsigned.
    if (r.value <= static_cast<uint64_t>(LLONG_MAX)) {
      EXPECT_EQ(zant::format("{}", -static_cast<long long>(r.value)), "-" + expected);
    }
  }
}

enum plain_enum { first = 1, second = 300 };
enum class scoped_enum : short { a = 7 };
// The value fits only an unsigned 64-bit type, so formatting it through int or a signed type would
// show.
enum unsigned_enum : unsigned long long { big = 18446744073709551615ull };

TEST(IntegerTest, UnscopedEnumsAreTheirIntegers) {
  EXPECT_EQ(zant::format("{} {:x}", second, first), "300 1");
  EXPECT_EQ(zant::format("{}", big), "18446744073709551615");
  // A scoped enum does not convert to an integer implicitly, hence the cast.
  EXPECT_EQ(zant::format("{}", static_cast<short>(scoped_enum::a)), "7");
}

TEST(IntegerAppendDecimalTest, AppendsAfterExistingText) {
  zant::memory_buffer buf;
  buf.push_back('[');
  // Written as a difference because 2147483648 is not an int literal. The calls add no separator,
  // so the later 0 and 1234567890 run together.
  zant::internal::append_decimal(buf, -2147483647 - 1);
  buf.push_back(']');
  zant::internal::append_decimal(buf, 0);
  zant::internal::append_decimal(buf, 1234567890);
  EXPECT_EQ(to_string(buf), "[-2147483648]01234567890");
}
