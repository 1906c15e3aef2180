// Tests of the printf-based float fallback and printf_format_with_point.
#include "src/float/printf_fallback.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <string>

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
  int exp10 = printf_float_digits(value, precision, spec, buf);
  return {std::string(buf.data(), buf.size()), exp10};
}

TEST(printf_float_digits, digits_and_exponent) {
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
  ASSERT_EQ(big.digits.size(), 318u);
  EXPECT_EQ(big.digits.substr(0, 20), "10000000000000000525");
  EXPECT_EQ(big.digits.substr(301), std::string(17, '0'));
}

TEST(printf_float_digits, hex_text_is_appended_as_printed) {
  char expected[64];
  memory_buffer buf;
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

TEST(printf_float_digits, grows_only_when_the_text_does_not_fit) {
  // 50 decimals of a small value fit in the inline storage.
  memory_buffer small;
  printf_float_digits(1.0, 50, make_spec(float_style::fixed), small);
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
    std::string expected(5000, '\0');
    expected.resize(static_cast<size_t>(
        std::snprintf(&expected[0], expected.size(), "%.2Lf", 1e4000L)));
    expected.erase(expected.size() - 3, 1);  // the point
    EXPECT_EQ(exp10, -2);
    EXPECT_EQ(std::string(huge.data(), huge.size()), expected);
  }
}

TEST(printf_float_digits, refuses_precisions_whose_text_an_int_cannot_count) {
  memory_buffer buf;
  EXPECT_THROW(printf_float_digits(1.0, 2147483647, make_spec(float_style::fixed), buf),
               format_error);
  EXPECT_THROW(
      printf_float_digits(1.0, 2147483647, make_spec(float_style::exponent), buf),
      format_error);
  EXPECT_EQ(buf.size(), 0u);
}

struct point_result {
  std::string text;
  long point;  // index of the point, -1 for none
};

template <typename T>
point_result with_point(T value, int precision, char type, bool alt = false) {
  memory_buffer buf;
  char* p = printf_format_with_point(value, buf, printf_point_spec{precision, type, alt});
  return {std::string(buf.data(), buf.size()),
          p ? static_cast<long>(p - buf.data()) : -1};
}

TEST(printf_format_with_point, conversions_and_trimming) {
  struct row {
    int line;
    double value;
    int precision;
    char type;
    bool alt;
    const char* text;
    long point;
  };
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

}  // namespace
}  // namespace internal
}  // namespace zant
