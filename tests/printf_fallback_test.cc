// Tests of the printf-based float fallback and printf_format_with_point.
#include "src/float/printf_fallback.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "tests/c_locales.h"

namespace zant {
namespace internal {
namespace {

float_spec make_spec(float_style style, bool keep_zeros = false, bool upper = false) {
  float_spec s{};
  s.style = style;
  s.keep_zeros = keep_zeros;
  s.uppercase = upper;
  return s;
}

// The digits read as one integer scaled by a power of ten: "123" with exp10 1 stands for 1230,
// which is 1234.5 at three significant digits. Equality compares the two members, not that value,
// so "10" with 0 and "1" with 1 differ and a test also pins down the trimming of zeros.
struct digits_result {
  std::string digits;
  int exp10;
  bool operator==(const digits_result& o) const {
    return digits == o.digits && exp10 == o.exp10;
  }
};
std::ostream& operator<<(std::ostream& os, const digits_result& d) {
  return os << d.digits << "e" << d.exp10;
}

template <typename T>
digits_result run(T value, int precision, float_spec spec) {
  memory_buffer buf;
  // The call has to stand before the return: braces are evaluated from left to right, so a call
  // placed inside them would run after the still empty buffer had been read.
  int exp10 = printf_float_digits(value, precision, spec, buf);
  return {std::string(buf.data(), buf.size()), exp10};
}

TEST(PrintfFallbackDigitsTest, digits_and_exponent) {
  struct row {
    int line;
    double value;
    int precision;
    float_spec spec;
    const char* digits;
    int exp10;
  };
  const auto fixed = float_style::fixed, exponent = float_style::exponent,
             general = float_style::general;
  // Precision counts decimals in fixed style and significant digits in the other two. Fixed keeps
  // its zeros: 0.1 with 20 decimals prints as 0.10000000000000000555, which without the point is
  // 21 digits with exponent -20. Exponent style drops trailing zeros and puts the point behind the
  // last digit: 5e-324 with 25 digits has 24 of them after the point, so the exponent is -324 - 24
  // = -348.
  const row rows[] = {
      {__LINE__, 2.5, 0, make_spec(fixed), "2", 0},        // the tie goes to even
      {__LINE__, 2.5, 0, make_spec(fixed, true), "2", 0},  // "2." loses its point
      {__LINE__, 3.5, 0, make_spec(fixed), "4", 0},
      {__LINE__, 1234.5, 3, make_spec(exponent), "123", 1},  // 1.23e+03
      {__LINE__, 1.0, 7, make_spec(exponent), "1", 0},       // 1.000000e+00
      {__LINE__, 1.5, 0, make_spec(general), "2", 0},        // 2e+00
      {__LINE__, 1.5, 0, make_spec(general, true), "2", 0},  // "2.e+00"
      {__LINE__, 0.125, 2, make_spec(general), "12", -2},    // 1.2e-01, to even
      {__LINE__, 1e-300, 3, make_spec(exponent), "1", -300},
      {__LINE__, 0.1, 20, make_spec(fixed), "010000000000000000555", -20},
      {__LINE__, 123.456, -1, make_spec(general), "123456", -3},  // 6 digits
      {__LINE__, 5e-324, 25, make_spec(exponent), "4940656458412465441765688", -348},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.line);
    EXPECT_EQ(run(r.value, r.precision, r.spec), (digits_result{r.digits, r.exp10}));
  }
  digits_result big = run(1e300, 17, make_spec(fixed));
  EXPECT_EQ(big.exp10, -17);
  // 1e300 has 301 integral digits, and 17 decimals make 318. The size is asserted first because
  // substr(301) below throws on a shorter string.
  ASSERT_EQ(big.digits.size(), 318u);
  EXPECT_EQ(big.digits.substr(0, 20), "10000000000000000525");
  EXPECT_EQ(big.digits.substr(301), std::string(17, '0'));
}

TEST(PrintfFallbackDigitsTest, hex_text_is_appended_as_printed) {
  char expected[64];
  memory_buffer buf;
  // The sign stands for text that a caller has already written: the hex digits must go behind it,
  // which is why the whole buffer is compared with "-%a".
  buf.push_back('-');
  EXPECT_EQ(printf_float_digits(1.0, -1, make_spec(float_style::hex), buf), 0);
  std::snprintf(expected, sizeof expected, "-%a", 1.0);
  EXPECT_EQ(std::string(buf.data(), buf.size()), expected);
  buf.clear();
  printf_float_digits(0.1, 3, make_spec(float_style::hex, false, true), buf);
  std::snprintf(expected, sizeof expected, "%.3A", 0.1);
  EXPECT_EQ(std::string(buf.data(), buf.size()), expected);
  buf.clear();
  printf_float_digits(1.0L / 3, -1, make_spec(float_style::hex), buf);
  std::snprintf(expected, sizeof expected, "%La", 1.0L / 3);
  EXPECT_EQ(std::string(buf.data(), buf.size()), expected);
}

TEST(PrintfFallbackDigitsTest, grows_only_when_the_text_does_not_fit) {
  // 50 decimals of a small value fit in the inline storage.
  memory_buffer small;
  printf_float_digits(1.0, 50, make_spec(float_style::fixed), small);
  // An unchanged capacity shows that the buffer did not grow, which the size alone would not tell.
  // One integral digit and 50 decimals make the 51 characters below, as the point is left out.
  EXPECT_EQ(small.capacity(), static_cast<size_t>(inline_buffer_size));
  EXPECT_EQ(small.size(), 51u);
  // 1e308 with 300 decimals does not: 309 + 300 digits.
  memory_buffer large;
  int exp10 = printf_float_digits(1e308, 300, make_spec(float_style::fixed), large);
  EXPECT_EQ(exp10, -300);
  EXPECT_EQ(large.size(), 609u);
  EXPECT_GT(large.capacity(), static_cast<size_t>(inline_buffer_size));
  // A long double with thousands of integral digits, where it has the range.
  if (std::numeric_limits<long double>::max_exponent10 > 4000) {
    memory_buffer huge;
    exp10 = printf_float_digits(1e4000L, 2, make_spec(float_style::fixed), huge);
    // 1e4000L has 4001 integral digits; with the point and two decimals that is 4004 characters,
    // so 5000 also has room for the terminating null. The string is then cut to the count that
    // snprintf returns.
    std::string expected(5000, '\0');
    expected.resize(static_cast<size_t>(
        std::snprintf(&expected[0], expected.size(), "%.2Lf", 1e4000L)));
    expected.erase(expected.size() - 3, 1);  // the point
    EXPECT_EQ(exp10, -2);
    EXPECT_EQ(std::string(huge.data(), huge.size()), expected);
  }
}

TEST(PrintfFallbackDigitsTest, refuses_precisions_whose_text_an_int_cannot_count) {
  memory_buffer buf;
  // The text would be "1." and 2147483647 decimals, two characters more than a 32-bit int can
  // hold, and snprintf reports its length as an int.
  EXPECT_THROW(printf_float_digits(1.0, 2147483647, make_spec(float_style::fixed), buf),
               format_error);
  EXPECT_THROW(
      printf_float_digits(1.0, 2147483647, make_spec(float_style::exponent), buf),
      format_error);
  EXPECT_EQ(buf.size(), 0u);
  // The limit is that of the printed precision: in fixed style the decimals, in
  // exponent and general style the significant digits less the first, so a field's
  // largest precision in exponent style, one more significant digit, is accepted.
  const auto fixed = float_style::fixed, exponent = float_style::exponent,
             general = float_style::general;
  EXPECT_EQ(run(1.0, max_float_precision + 1, make_spec(exponent)),
            (digits_result{"1", 0}));
  EXPECT_EQ(run(0.5L, max_float_precision + 1, make_spec(general)),
            (digits_result{"5", -1}));
  // With one more significant digit the printed precision is max_float_precision + 1, the first
  // one refused. Fixed style reaches it one step earlier, since its precision is the number of
  // decimals itself.
  EXPECT_THROW(run(1.0, max_float_precision + 2, make_spec(exponent)), format_error);
  EXPECT_THROW(run(1.0, max_float_precision + 2, make_spec(general)), format_error);
  EXPECT_THROW(run(1.0, max_float_precision + 1, make_spec(fixed)), format_error);
}

struct point_result {
  std::string text;
  long point;  // index of the point, -1 for none
};

// The returned pointer leads into buf, which ends with this function, so it is turned into an
// index first. A null pointer, for a text without a point, becomes -1.
template <typename T>
point_result with_point(T value, int precision, char type, bool alt = false) {
  memory_buffer buf;
  char* p = printf_format_with_point(value, buf, printf_point_spec{precision, type, alt});
  return {std::string(buf.data(), buf.size()),
          p ? static_cast<long>(p - buf.data()) : -1};
}

TEST(PrintfFallbackPointTest, conversions_and_trimming) {
  struct row {
    int line;
    double value;
    int precision;
    char type;
    bool alt;
    const char* text;
    long point;
  };
  // Type 0 means no type: trailing zeros go but one digit stays behind the point, so 1.00000e+20
  // becomes 1.0e+20, while 100000. has no digit there and gets none. '%' prints as 'f' does,
  // without scaling the value or adding a sign. 'G' with alt keeps its zeros, so 100.0 has six
  // significant digits.
  const row rows[] = {
      {__LINE__, 1.0, -1, 0, false, "1.0", 1},
      {__LINE__, 1.5, -1, 0, false, "1.5", 1},
      {__LINE__, 1e20, -1, 0, false, "1.0e+20", 1},
      {__LINE__, 1.203, -1, 0, false, "1.203", 1},
      {__LINE__, 100000.0, -1, 0, false, "100000.", 6},
      {__LINE__, -2.5, 3, 0, false, "-2.5", 2},  // %#.3g gives -2.50
      {__LINE__, 1.0, -1, 'e', false, "1.000000e+00", 1},
      {__LINE__, 1.0, 0, 'e', false, "1e+00", -1},
      {__LINE__, 12.5, 1, 'f', false, "12.5", 2},
      {__LINE__, 12.5, 0, 'f', false, "12", -1},
      {__LINE__, 12.5, 0, 'F', true, "12.", 2},
      {__LINE__, 0.25, 2, '%', false, "0.25", 1},
      {__LINE__, 1.5, -1, 'g', false, "1.5", 1},
      {__LINE__, 1.5, -1, 'n', false, "1.5", 1},
      {__LINE__, 100.0, -1, 'G', true, "100.000", 3},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.line);
    point_result res = with_point(r.value, r.precision, r.type, r.alt);
    EXPECT_EQ(res.text, r.text);
    EXPECT_EQ(res.point, r.point);
  }
  char expected[64];
  std::snprintf(expected, sizeof expected, "%a", 1.0);
  point_result hex = with_point(1.0, -1, 'a');
  EXPECT_EQ(hex.text, expected);
  EXPECT_EQ(hex.point, -1);
  EXPECT_EQ(with_point(1.5L, -1, 0).text, "1.5");
  EXPECT_EQ(with_point(1.5L, 2, 'f').text, "1.50");
  // A non-float conversion letter would hand a double to %d.
  EXPECT_THROW(with_point(1.0, -1, 'd'), format_error);
  EXPECT_THROW(with_point(1.0, -1, 's'), format_error);
}

// The C runtime's own text for conversion (without its '*' precision) of value.
template <typename T>
std::string snprintf_text(const char* conversion, int precision, T value) {
  // The extra 20000 characters are for the integral digits, point and exponent. The result is
  // built from snprintf's count, so the text must fit whole. The caller must also match the
  // conversion to T, with an L for long double.
  std::vector<char> out(static_cast<size_t>(precision) + 20000);
  int n = std::snprintf(out.data(), out.size(), conversion, precision, value);
  return n < 0 ? "error" : std::string(out.data(), static_cast<size_t>(n));
}

// Precisions past the last digit that can differ from zero: the C runtime gets a
// shorter one and the library writes the zeros itself, which must give the same text.
TEST(PrintfFallbackTest, precisions_past_the_last_digit_match_snprintf) {
  struct row {
    int line;
    float_style style;
    bool keep_zeros;
    const char* conversion;
    int precision;
  };
  const auto hex = float_style::hex, fixed = float_style::fixed;
  // The smallest precisions sit just past the limits of a double: its 52 fraction bits fill 13
  // hexadecimal digits, so 14 is one too many, and its last possible decimal is the 1074th, so
  // 1075 is.
  const row rows[] = {
      {__LINE__, hex, false, "%.*a", 14},     {__LINE__, hex, false, "%.*a", 1000},
      {__LINE__, hex, true, "%#.*a", 100},    {__LINE__, fixed, false, "%.*f", 1075},
      {__LINE__, fixed, false, "%.*f", 5000}, {__LINE__, fixed, true, "%#.*f", 3000},
  };
  for (const row& r : rows) {
    // The values take in the smallest subnormal, whose decimals run to that limit, the smallest
    // normal number, a long integral part, and a short and a long fraction.
    for (double v : {1.5, 0.1, 5e-324, 1e300, 2.2250738585072014e-308}) {
      SCOPED_TRACE(testing::Message() << "line " << r.line << " value " << v);
      memory_buffer buf;
      int exp10 =
          printf_float_digits(v, r.precision, make_spec(r.style, r.keep_zeros), buf);
      std::string expected = snprintf_text(r.conversion, r.precision, v);
      std::string got(buf.data(), buf.size());
      if (r.style == fixed) {
        EXPECT_EQ(exp10, -r.precision);
        // The fixed digits come without a point, so it is taken out of the C runtime's text too.
        // It stands before the last r.precision characters: in "1.50" with precision 2 that is
        // index 4 - 2 - 1 = 1.
        expected.erase(expected.size() - static_cast<size_t>(r.precision) - 1, 1);
      }
      EXPECT_EQ(got, expected);
    }
  }
  // The exponent style drops trailing zeros whatever the precision.
  EXPECT_EQ(run(1.5, 5000, make_spec(float_style::exponent)), (digits_result{"15", -1}));
  // The exact value of the double 0.1 has 55 significant digits, so both precisions print it in
  // full and differ in zeros that are dropped.
  EXPECT_EQ(run(0.1, 2000, make_spec(float_style::exponent)),
            run(0.1, 1400, make_spec(float_style::exponent)));
  // An 80-bit long double has more hexadecimal and decimal digits than a double.
  if (std::numeric_limits<long double>::digits > 53) {
    long double third = 1.0L / 3;
    // 17 digits are more than a 64-bit significand can fill, and 40 are more than even a 113-bit
    // one can.
    for (int precision : {17, 40}) {
      memory_buffer buf;
      printf_float_digits(third, precision, make_spec(hex), buf);
      EXPECT_EQ(std::string(buf.data(), buf.size()),
                snprintf_text("%.*La", precision, third));
    }
    memory_buffer buf;
    // The smallest 80-bit subnormal is 2 to the power -16445, so no decimal after the 16445th can
    // differ from zero and 17000 is past them. The text starts with "0.", which puts the point at
    // index 1.
    printf_float_digits(1e-4950L, 17000, make_spec(fixed), buf);
    std::string expected = snprintf_text("%.*Lf", 17000, 1e-4950L);
    expected.erase(1, 1);
    EXPECT_EQ(std::string(buf.data(), buf.size()), expected);
  }
}

TEST(PrintfFallbackPointTest, precisions_past_the_last_digit_match_snprintf) {
  struct row {
    int line;
    char type;
    bool alt;
    const char* conversion;
  };
  // Plain %g drops trailing zeros, so its text stays short whatever the precision; with '#' the
  // zeros up to 3000 significant digits have to be there.
  const row rows[] = {
      {__LINE__, 'e', false, "%.*e"}, {__LINE__, 'f', false, "%.*f"},
      {__LINE__, 'g', false, "%.*g"}, {__LINE__, 'g', true, "%#.*g"},
      {__LINE__, 'G', true, "%#.*G"}, {__LINE__, 'a', false, "%.*a"},
  };
  for (const row& r : rows) {
    for (double v : {1.5, 1e300, 5e-324, 0.1}) {
      SCOPED_TRACE(testing::Message() << "line " << r.line << " value " << v);
      EXPECT_EQ(with_point(v, 3000, r.type, r.alt).text,
                snprintf_text(r.conversion, 3000, v));
    }
  }
  // Without a type: %#g's digits with the trailing zeros trimmed.
  EXPECT_EQ(with_point(1.5, 3000, 0).text, "1.5");
}

// Under a C locale whose decimal point is ',' or the two bytes of U+066B, the
// fallback's digits and points are those of the "C" locale.
TEST(PrintfFallbackTest, c_locale_point_never_reaches_the_output) {
  ZANT_NEED_C_LOCALES();
  struct probe {
    float_style style;
    bool keep_zeros;
    int precision;
  };
  // The probes reach the point in different ways: kept in hex text, removed from decimal digits,
  // with no digits behind it (precision 0 with kept zeros), and with precisions past the last
  // digit.
  const probe probes[] = {
      {float_style::hex, false, -1},     {float_style::hex, true, 0},
      {float_style::hex, false, 30},     {float_style::fixed, false, 20},
      {float_style::fixed, true, 0},     {float_style::fixed, false, 2000},
      {float_style::exponent, true, 1},  {float_style::exponent, false, 25},
      {float_style::general, false, 30},
  };
  auto all_digits = [&](auto value) {
    std::string r;
    for (const probe& p : probes) {
      memory_buffer buf;
      int exp10 =
          printf_float_digits(value, p.precision, make_spec(p.style, p.keep_zeros), buf);
      r += std::string(buf.data(), buf.size()) + "e" + std::to_string(exp10) + "|";
    }
    for (char type : {'\0', 'e', 'f', 'g', 'a', 'n', '%'}) {
      point_result pr = with_point(value, 12, type, type == 'g');
      r += pr.text + "@" + std::to_string(pr.point) + "|";
    }
    return r;
  };
  // This is computed before a scope below changes the locale, and for double and long double, as
  // the two are printed by different conversions.
  const std::string expected = all_digits(1.5) + all_digits(0.1L);
  // Comparing the function with itself could hide a fault common to both sides, so one known piece
  // is looked for: 1.5 in hex, then "e", the exponent 0 and the divider.
  EXPECT_NE(expected.find("0x1.8p+0e0|"), std::string::npos);
  for (const std::string& name : test::c_locale_names()) {
    SCOPED_TRACE(name);
    test::c_locale_scope scope(name);
    // Without this assertion a locale that could not be set would leave the old one in place, and
    // the comparison would pass without testing anything.
    ASSERT_TRUE(scope.ok());
    EXPECT_EQ(all_digits(1.5) + all_digits(0.1L), expected);
  }
}

}  // namespace
}  // namespace internal
}  // namespace zant
