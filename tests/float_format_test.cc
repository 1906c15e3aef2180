// Tests of floating-point presentation: every style, sign, alignment, '#',
// precision, infinities and NaNs, the locale point, for char and wchar_t output,
// checked against std::to_chars, strtod/strtof and snprintf.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include "src/engine/float_layout.h"
#include "tests/c_locales.h"
#include "zant/format.h"

namespace {

using number = std::variant<double, float, long double>;

template <typename Char>
std::basic_string<Char> widen(const std::string& s) {
  return std::basic_string<Char>(s.begin(), s.end());
}

template <typename Char>
std::string narrow(const std::basic_string<Char>& s) {
  std::string r;
  for (Char c : s) r += static_cast<char>(c);
  return r;
}

// The formatted text, or "error: " and the message, narrowed.
template <typename Char, typename... Args>
std::string outcome(const std::string& format_str, const Args&... args) {
  std::basic_string<Char> fmt = widen<Char>(format_str);
  try {
    return narrow(zant::format(zant::runtime_format(fmt), args...));
  } catch (const zant::format_error& e) {
    return std::string("error: ") + e.what();
  }
}

template <typename Char>
std::string outcome_of(const std::string& format_str, const number& n) {
  return std::visit([&](auto v) { return outcome<Char>(format_str, v); }, n);
}

struct row {
  int line;
  const char* format;
  number value;
  const char* expected;
};

void check_rows(const std::vector<row>& rows) {
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << "row at line " << r.line << ": " << r.format);
    EXPECT_EQ(outcome_of<char>(r.format, r.value), r.expected) << "char";
    EXPECT_EQ(outcome_of<wchar_t>(r.format, r.value), r.expected) << "wchar_t";
  }
}

const double inf = std::numeric_limits<double>::infinity();
const double nan = std::numeric_limits<double>::quiet_NaN();

TEST(FloatFormatTest, default_shortest) {
  check_rows({
      {__LINE__, "{}", 1.0, "1.0"},
      {__LINE__, "{}", 0.0, "0.0"},
      {__LINE__, "{}", -0.0, "-0.0"},
      {__LINE__, "{}", 1e15, "1000000000000000.0"},
      {__LINE__, "{}", 1e16, "1e+16"},
      {__LINE__, "{}", 1.5e16, "1.5e+16"},
      {__LINE__, "{}", 1e-4, "0.0001"},
      {__LINE__, "{}", 1e-5, "1e-05"},
      {__LINE__, "{}", 0.1, "0.1"},
      {__LINE__, "{}", 0.1f, "0.1"},
      {__LINE__, "{}", 123.456, "123.456"},
      {__LINE__, "{}", -1.5, "-1.5"},
      {__LINE__, "{}", 1e23, "1e+23"},
      {__LINE__, "{}", 1e100, "1e+100"},
      {__LINE__, "{}", 5e-324, "5e-324"},
      {__LINE__, "{}", 1.7976931348623157e308, "1.7976931348623157e+308"},
      {__LINE__, "{}", 2.2250738585072014e-308, "2.2250738585072014e-308"},
      {__LINE__, "{}", 3.4028234663852886e38f, "3.4028235e+38"},
      {__LINE__, "{}", 1e-45f, "1e-45"},
      {__LINE__, "{}", 16777216.0f, "16777216.0"},
      {__LINE__, "{}", 0.3f, "0.3"},
      {__LINE__, "{}", 1.0L, "1.0"},
      {__LINE__, "{}", 0.1L, "0.1"},
      {__LINE__, "{}", -2.5L, "-2.5"},
      {__LINE__, "{:}", 1.0, "1.0"},
      {__LINE__, "{:.0}", 1.0, "1"},
      // Precision 0 is one significant digit, and the switch to the exponent form
      // comes at that one digit.
      {__LINE__, "{:.0}", 12345.0, "1e+04"},
      {__LINE__, "{:.0}", 95.0, "1e+02"},
      {__LINE__, "{:.0}", 0.5, "0.5"},
      {__LINE__, "{:#.0}", 1.0, "1.0"},
      {__LINE__, "{:#.0}", 95.0, "1.e+02"},
      // '#' keeps the point of the exponent form too.
      {__LINE__, "{:#}", 1e16, "1.e+16"},
      {__LINE__, "{:#}", 1e-5, "1.e-05"},
      {__LINE__, "{:#}", 1.5e16, "1.5e+16"},
      {__LINE__, "{:#}", 1.0, "1.0"},
      {__LINE__, "{:#}", 1e16L, "1.e+16"},
  });
}

TEST(FloatFormatTest, general_style) {
  check_rows({
      {__LINE__, "{:g}", 1.0, "1"},
      {__LINE__, "{:g}", 1e6, "1e+06"},
      {__LINE__, "{:g}", 1e5, "100000"},
      {__LINE__, "{:#g}", 1e5, "100000."},
      {__LINE__, "{:#.1g}", 1.0, "1."},
      {__LINE__, "{:G}", 1e-10, "1E-10"},
      {__LINE__, "{:g}", 0.0001, "0.0001"},
      {__LINE__, "{:g}", 0.00001, "1e-05"},
      {__LINE__, "{:g}", 123456789.0, "1.23457e+08"},
      {__LINE__, "{:.3}", 1.0, "1.00"},
      {__LINE__, "{:.3}", 1e20, "1.00e+20"},
      {__LINE__, "{:.3}", 3.14159, "3.14"},
      {__LINE__, "{:.3}", 1.5, "1.50"},
      {__LINE__, "{:.5}", 120.0, "120.00"},
      {__LINE__, "{:.3}", 9.9999, "10.0"},
      {__LINE__, "{:.3}", 100.0, "100.0"},  // a digit after the point without a type
      {__LINE__, "{:.2}", 100.0, "1.0e+02"},
      {__LINE__, "{:.1}", 1e20, "1e+20"},
      // Below one the zeros after the last digit are kept to the precision too.
      {__LINE__, "{:.3}", 0.5, "0.500"},
      {__LINE__, "{:.3}", 0.5f, "0.500"},
      {__LINE__, "{:.3}", 0.5L, "0.500"},
      {__LINE__, "{:#g}", 0.5, "0.500000"},
      {__LINE__, "{:#.15g}", 0.085836, "0.0858360000000000"},
      {__LINE__, "{:#.37g}", 0x1.12a1ee26e49b5p-11,
       "0.0005238200000000000364566710153724216070"},
      {__LINE__, "{:.4}", 0.0, "0.000"},
      // Precision 0 in general style is one significant digit.
      {__LINE__, "{:.0g}", 885.0, "9e+02"},
      {__LINE__, "{:#.0g}", 885.0, "9.e+02"},
      {__LINE__, "{:.0g}", 0.25, "0.2"},
      {__LINE__, "{:.0G}", 12345.0f, "1E+04"},
      // Every leading zero stays in general style: the precision counts significant
      // digits, not decimals.
      {__LINE__, "{:.1g}", 0.005, "0.005"},
      {__LINE__, "{:.2}", 0.0005, "0.00050"},
      {__LINE__, "{:.2g}", 0.00012345, "0.00012"},
      {__LINE__, "{:.20g}", 0.1, "0.10000000000000000555"},
      {__LINE__, "{:.17g}", 0.1, "0.10000000000000001"},
  });
}

TEST(FloatFormatTest, exponent_style) {
  check_rows({
      {__LINE__, "{:e}", 1.0, "1.000000e+00"},
      {__LINE__, "{:.0e}", 12345.0, "1e+04"},
      {__LINE__, "{:#.0e}", 1.0, "1.e+00"},
      {__LINE__, "{:#.0E}", 12345.0L, "1.E+04"},
      {__LINE__, "{:E}", 1e-300, "1.000000E-300"},
      {__LINE__, "{:.2e}", 9.999, "1.00e+01"},
      {__LINE__, "{:.3e}", 0.0, "0.000e+00"},
      {__LINE__, "{:e}", -0.0, "-0.000000e+00"},
      {__LINE__, "{:.1e}", 2.25, "2.2e+00"},  // a tie, to even
      {__LINE__, "{:.1e}", 2.35, "2.4e+00"},  // 2.35 is above the tie
      {__LINE__, "{:.16e}", 5e-324, "4.9406564584124654e-324"},
      {__LINE__, "{:.30e}", 1.0, "1.000000000000000000000000000000e+00"},
  });
}

TEST(FloatFormatTest, fixed_style) {
  check_rows({
      {__LINE__, "{:f}", 1.0, "1.000000"},
      {__LINE__, "{:.2f}", 0.001, "0.00"},
      {__LINE__, "{:.0f}", 0.0, "0"},
      {__LINE__, "{:#.0f}", 0.0, "0."},
      // '#' keeps the point of a value that rounds to zero, too.
      {__LINE__, "{:#.0f}", 0.04, "0."},
      {__LINE__, "{:#.0f}", 0.4, "0."},
      {__LINE__, "{:#.0f}", 1e-300, "0."},
      {__LINE__, "{:#.0f}", 0.0085f, "0."},
      {__LINE__, "{:#.0f}", 0.04L, "0."},
      {__LINE__, "{:.0f}", 0.04, "0"},
      {__LINE__, "{:.3f}", 1e-5, "0.000"},
      {__LINE__, "{:.0f}", 2.5, "2"},
      {__LINE__, "{:.0f}", 3.5, "4"},
      {__LINE__, "{:.0f}", 0.5, "0"},
      {__LINE__, "{:.0f}", 0.6, "1"},
      {__LINE__, "{:.1f}", 0.04, "0.0"},
      {__LINE__, "{:.1f}", 0.05, "0.1"},  // 0.05 is just above the tie
      {__LINE__, "{:.2f}", 9.995, "9.99"},
      {__LINE__, "{:.2f}", 999.9999, "1000.00"},
      {__LINE__, "{:.3f}", 0.001, "0.001"},
      {__LINE__, "{:.5f}", 0.001, "0.00100"},
      {__LINE__, "{:F}", 1.5, "1.500000"},
      {__LINE__, "{:f}", 1e22, "10000000000000000000000.000000"},
      {__LINE__, "{:.1f}", 1e23, "99999999999999991611392.0"},
      {__LINE__, "{:.20f}", 0.1, "0.10000000000000000555"},
      {__LINE__, "{:f}", -0.0, "-0.000000"},
      {__LINE__, "{:.2f}", 1.005f, "1.00"},
  });
}

TEST(FloatFormatTest, sign_alignment_and_width) {
  check_rows({
      {__LINE__, "{:+08.2f}", 3.14159, "+0003.14"},
      {__LINE__, "{:08.2f}", -3.14159, "-0003.14"},
      {__LINE__, "{: }", 1.5, " 1.5"},
      {__LINE__, "{:+}", 1.5, "+1.5"},
      {__LINE__, "{:-}", 1.5, "1.5"},
      {__LINE__, "{:+}", -1.5, "-1.5"},
      {__LINE__, "{:8}", 1.5, "     1.5"},
      {__LINE__, "{:<8}", 1.5, "1.5     "},
      {__LINE__, "{:^8}", 1.5, "  1.5   "},
      {__LINE__, "{:*^9}", -1.5, "**-1.5***"},
      {__LINE__, "{:*=8}", -1.5, "-****1.5"},
      {__LINE__, "{:010.3e}", -1.5, "-1.500e+00"},
      {__LINE__, "{:012.3e}", -1.5, "-001.500e+00"},
      {__LINE__, "{:2}", 1234.5, "1234.5"},
      {__LINE__, "{:+010}", 0.0, "+0000000.0"},
      {__LINE__, "{:06}", 1e16, "01e+16"},
  });
}

TEST(FloatFormatTest, infinities_and_nans) {
  check_rows({
      {__LINE__, "{}", inf, "inf"},
      {__LINE__, "{}", -inf, "-inf"},
      {__LINE__, "{}", nan, "nan"},
      {__LINE__, "{}", -nan, "-nan"},
      {__LINE__, "{:E}", inf, "INF"},
      {__LINE__, "{:G}", nan, "NAN"},
      {__LINE__, "{:F}", -inf, "-INF"},
      {__LINE__, "{:A}", inf, "INF"},
      {__LINE__, "{:a}", nan, "nan"},
      {__LINE__, "{:+}", inf, "+inf"},
      {__LINE__, "{: }", nan, " nan"},
      {__LINE__, "{:>5}", inf, "  inf"},
      {__LINE__, "{:5}", inf, "inf  "},
      {__LINE__, "{:^6}", inf, " inf  "},
      {__LINE__, "{:*<6}", -inf, "-inf**"},
      // The zero flag would put zeros before the letters; they are padded with
      // spaces on the left instead, as printf's %05f does.
      {__LINE__, "{:05}", inf, "  inf"},
      {__LINE__, "{:+06}", inf, "  +inf"},
      {__LINE__, "{:*=6}", inf, "***inf"},
      {__LINE__, "{:.3f}", inf, "inf"},
      {__LINE__, "{}", std::numeric_limits<float>::infinity(), "inf"},
      {__LINE__, "{}", -std::numeric_limits<long double>::infinity(), "-inf"},
      {__LINE__, "{}", std::numeric_limits<long double>::quiet_NaN(), "nan"},
  });
}

TEST(FloatFormatTest, hexadecimal) {
  const number values[] = {1.0, -1.0, 0.1, 1e300, 5e-324, 0.0, -0.0, 3.0f, 1.0L / 3};
  for (const number& v : values) {
    for (const char* type : {"a", "A"}) {
      for (int precision : {-1, 0, 1, 3, 13, 20}) {
        std::string spec = precision < 0 ? std::string("{:") + type + "}"
                                         : "{:." + std::to_string(precision) + type + "}";
        std::string conversion = precision < 0 ? std::string("%") + type
                                               : "%." + std::to_string(precision) + type;
        char expected[128];
        std::visit(
            [&](auto x) {
              if constexpr (std::is_same<decltype(x), long double>::value)
                std::snprintf(expected, sizeof expected,
                              (conversion.substr(0, conversion.size() - 1) + "L" +
                               conversion.back())
                                  .c_str(),
                              x);
              else
                std::snprintf(expected, sizeof expected, conversion.c_str(),
                              static_cast<double>(x));
            },
            v);
        SCOPED_TRACE(spec);
        EXPECT_EQ(outcome_of<char>(spec, v), expected);
        EXPECT_EQ(outcome_of<wchar_t>(spec, v), expected);
      }
    }
  }
  check_rows({
      {__LINE__, "{:+a}", 1.0, "+0x1p+0"},
      {__LINE__, "{:12a}", 1.0, "      0x1p+0"},
      {__LINE__, "{:012a}", -1.0, "-0x000001p+0"},  // as %012a
      {__LINE__, "{:*=+10A}", 1.0, "+0X***1P+0"},
  });
}

#if ZANT_LOCALE  // a std::locale passed to the library
// A locale whose decimal point is ',' and whose grouping would add separators.
template <typename Char>
struct comma_point : std::numpunct<Char> {
  Char do_decimal_point() const override { return Char(','); }
  Char do_thousands_sep() const override { return Char('.'); }
  std::string do_grouping() const override { return "\3"; }
};

template <typename Char>
std::string localized(const char* format_str, double value) {
  std::locale loc(std::locale::classic(), new comma_point<Char>);
  zant::basic_memory_buffer<Char> buf;
  std::basic_string<Char> fmt = widen<Char>(format_str);
  zant::vformat_to(buf, zant::basic_string_view<Char>(fmt),
                   zant::basic_format_args<zant::buffer_context<Char>>(
                       zant::make_format_args<zant::buffer_context<Char>>(value)),
                   zant::locale_handle(loc));
  return narrow(std::basic_string<Char>(buf.data(), buf.size()));
}

TEST(FloatFormatTest, locale_decimal_point) {
  struct lrow {
    int line;
    const char* format;
    double value;
    const char* expected;
  };
  const lrow rows[] = {
      {__LINE__, "{:n}", 1234.5, "1234,5"},  // no digit grouping
      {__LINE__, "{:n}", 1e20, "1e+20"},
      {__LINE__, "{:#n}", 2.0, "2,00000"},
      {__LINE__, "{:n}", 0.25, "0,25"},
      {__LINE__, "{}", 1234.5, "1234.5"},  // only n reads the locale
      {__LINE__, "{:f}", 1.5, "1.500000"},
  };
  for (const lrow& r : rows) {
    SCOPED_TRACE(r.line);
    EXPECT_EQ(localized<char>(r.format, r.value), r.expected);
    EXPECT_EQ(localized<wchar_t>(r.format, r.value), r.expected);
  }
}
#endif  // ZANT_LOCALE

// Only the n presentation is localized, and only through the C++ locale of the call:
// whatever setlocale says, every other float field is written as under "C". The
// rows cover each path that goes through the C runtime (hexadecimal, precisions
// beyond the fast path, the 80-bit long double) and the library's own writers.
TEST(FloatFormatTest, c_locale_does_not_change_output) {
  ZANT_NEED_C_LOCALES();
  struct crow {
    const char* format;
    number value;
  };
  const crow rows[] = {
      {"{:a}", 1.5},         {"{:A}", -0.1},       {"{:.3a}", 1.0 / 3},
      {"{:#.0a}", 1.0},      {"{:+012.3a}", -1.5}, {"{:.40a}", 1.5},
      {"{:.20}", 1.5},       {"{:.20f}", 1.5},     {"{:.20e}", 0.1},
      {"{:.30g}", 1.0 / 3},  {"{:#.25g}", 1e20},   {"{:.1100e}", 5e-324},
      {"{:.3000f}", 1e-300}, {"{}", 1.5},          {"{:.3}", 2.5f},
      {"{:n}", 1234.5},      {"{}", 1.5L},         {"{}", 0.1L},
      {"{:.20}", 1.5L},      {"{:.25f}", 1.5L},    {"{:a}", 1.5L},
      {"{:.20e}", 1e-4000L}, {"{:#.0e}", 2.0L},    {"{:>12.4g}", 1e-10L},
  };
  std::vector<std::string> expected;
  for (const crow& r : rows) expected.push_back(outcome_of<char>(r.format, r.value));
  EXPECT_EQ(expected[0], "0x1.8p+0");
  EXPECT_EQ(expected[7], "1.50000000000000000000");
  EXPECT_EQ(expected[16], "1.5");
  for (const std::string& name : test::c_locale_names()) {
    SCOPED_TRACE(name);
    test::c_locale_scope scope(name);
    ASSERT_TRUE(scope.ok());
    for (size_t i = 0; i < std::size(rows); ++i) {
      SCOPED_TRACE(rows[i].format);
      EXPECT_EQ(outcome_of<char>(rows[i].format, rows[i].value), expected[i]);
      EXPECT_EQ(outcome_of<wchar_t>(rows[i].format, rows[i].value), expected[i]);
    }
  }
}

// A float field that fails leaves nothing of itself in the output: under numeric
// alignment the sign that goes before the fill is written with the rest of the field.
TEST(FloatFormatTest, failed_field_leaves_no_sign_behind) {
  const char* formats[] = {"ok {:+010.2147483647e}", "ok {:*=+10.2147483647f}",
                           "ok {:=9.2147483647}", "ok {:+010.2147483647a}",
                           "ok {:010.2147483647G}"};
  for (const char* f : formats) {
    for (double v : {-1.5, 2.5}) {
      SCOPED_TRACE(testing::Message() << f << " of " << v);
      zant::memory_buffer narrow_out;
      EXPECT_THROW(zant::format_to(narrow_out, zant::runtime_format(f), v),
                   zant::format_error);
      EXPECT_EQ(zant::to_string(narrow_out), "ok ");
      zant::wmemory_buffer wide_out;
      EXPECT_THROW(zant::format_to(wide_out, zant::runtime_format(widen<wchar_t>(f)), v),
                   zant::format_error);
      EXPECT_EQ(narrow(zant::to_string(wide_out)), "ok ");
    }
  }
  // The same fields with a precision that formats keep their sign first.
  EXPECT_EQ(outcome<char>("{:+010.2e}", -1.5), "-01.50e+00");
  EXPECT_EQ(outcome<wchar_t>("{:*=+10.1f}", 2.5), "+******2.5");
  EXPECT_EQ(outcome<char>("{:+012.1a}", -1.5), "-0x0001.8p+0");
}

TEST(FloatFormatTest, bad_input) {
  check_rows({
      {__LINE__, "{:%}", 1.0, "error: invalid type specifier"},
      {__LINE__, "{:d}", 1.0, "error: invalid type specifier"},
      {__LINE__, "{:s}", 1.0, "error: invalid type specifier"},
      {__LINE__, "{:x}", 1.0f, "error: invalid type specifier"},
      {__LINE__, "{:c}", 1.0L, "error: invalid type specifier"},
      {__LINE__, "{:.2147483647}", 1.0, "error: number is too big"},
      {__LINE__, "{:.2147483647e}", 1.0, "error: number is too big"},
      {__LINE__, "{:.2147483647f}", -0.0, "error: number is too big"},
      {__LINE__, "{:.2147483647a}", 1.5, "error: number is too big"},
      {__LINE__, "{:.2147483647g}", 5e-324, "error: number is too big"},
      {__LINE__, "{:.2147483647}", inf, "inf"},
      {__LINE__, "{:.2147483647e}", 0.0, "error: number is too big"},
      {__LINE__, "{:.2147477648e}", 0.0,
       "error: number is too big"},  // the limit, plus one
  });
  // Large but printable precisions work and are exact.
  std::string text = zant::format("{:.1000f}", 1.0);
  EXPECT_EQ(text.size(), 1002u);
  EXPECT_EQ(text.substr(0, 3), "1.0");
  EXPECT_EQ(text.find_first_not_of('0', 2), std::string::npos);
  text = zant::format("{:.1100f}", 5e-324);
  char expected[1200];
  std::snprintf(expected, sizeof expected, "%.1100f", 5e-324);
  EXPECT_EQ(text, expected);
  text = zant::format("{:.800e}", 1.7976931348623157e308);
  std::snprintf(expected, sizeof expected, "%.800e", 1.7976931348623157e308);
  EXPECT_EQ(text, expected);
}

TEST(FloatFormatTest, presentation_types_map_to_styles_and_flags) {
  using zant::internal::float_style;
  struct prow {
    int line;
    char type;
    int precision;
    bool alternate;
    float_style style;
    bool keep_zeros, uppercase, localized;
  };
  const auto g = float_style::general, e = float_style::exponent, f = float_style::fixed,
             a = float_style::hex;
  const prow rows[] = {
      {__LINE__, 0, -1, false, g, true, false, false},
      {__LINE__, 0, 0, false, g, false, false, false},  // {:.0}
      {__LINE__, 0, 3, false, g, true, false, false},
      {__LINE__, 'g', -1, false, g, false, false, false},
      {__LINE__, 'g', -1, true, g, true, false, false},
      {__LINE__, 'G', 5, false, g, false, true, false},
      {__LINE__, 'e', -1, false, e, true, false, false},
      {__LINE__, 'E', -1, false, e, true, true, false},
      {__LINE__, 'E', 0, false, e, false, true, false},  // {:.0E}
      {__LINE__, 'f', 0, true, f, true, false, false},
      {__LINE__, 'F', 2, false, f, true, true, false},
      {__LINE__, 'a', -1, false, a, false, false, false},
      {__LINE__, 'A', 3, false, a, false, true, false},
      {__LINE__, 'n', -1, false, g, false, false, true},
  };
  for (const prow& r : rows) {
    SCOPED_TRACE(r.line);
    zant::field_spec<wchar_t> spec;
    spec.type = r.type;
    spec.precision = r.precision;
    spec.alternate = r.alternate;
    zant::internal::float_spec fs = zant::internal::parse_float_presentation(spec);
    EXPECT_EQ(fs.style, r.style);
    EXPECT_EQ(fs.keep_zeros, r.keep_zeros);
    EXPECT_EQ(fs.uppercase, r.uppercase);
    EXPECT_EQ(fs.localized, r.localized);
    EXPECT_FALSE(fs.single_precision || fs.use_fast_path);
    EXPECT_EQ(fs.sign, zant::sign_mode::none);
  }
  for (char type : {'%', 'd', 's', 'c', 'x', 'b'}) {
    zant::field_spec<char> spec;
    spec.type = type;
    EXPECT_THROW(zant::internal::parse_float_presentation(spec), zant::format_error)
        << type;
  }
}

TEST(FloatFormatTest, exponent_digits) {
  struct erow {
    int exp;
    const char* text;
  };
  const erow rows[] = {{0, "+00"},      {5, "+05"},      {-10, "-10"},
                       {99, "+99"},     {100, "+100"},   {-308, "-308"},
                       {999, "+999"},   {1000, "+1000"}, {-4951, "-4951"},
                       {9999, "+9999"}, {-9999, "-9999"}};
  for (const erow& r : rows) {
    wchar_t out[8];
    wchar_t* end = zant::internal::write_exponent(r.exp, out);
    EXPECT_EQ(narrow(std::wstring(out, end)), r.text);
    char narrow_out[8];
    char* narrow_end = zant::internal::write_exponent(r.exp, narrow_out);
    EXPECT_EQ(std::string(narrow_out, narrow_end), r.text);
    EXPECT_EQ(zant::internal::exponent_digit_count(r.exp), std::strlen(r.text) - 1);
  }
  if (std::numeric_limits<long double>::max_exponent10 > 4000) {
    long double tiny = std::numeric_limits<long double>::denorm_min();
    char expected[64];
    std::snprintf(expected, sizeof expected, "%.3Le", tiny);
    EXPECT_EQ(zant::format("{:.3e}", tiny), expected);
    std::snprintf(expected, sizeof expected, "%Lg", 1e-4000L);
    EXPECT_EQ(zant::format("{:g}", 1e-4000L), expected);
  }
}

TEST(FloatFormatDeathTest, ExponentOutOfRange) {
  char out[16];
  for (int exp : {10000, -10000, INT_MAX, INT_MIN})
    EXPECT_DEATH(zant::internal::write_exponent(exp, out),
                 "float_layout\\.h:.*: assertion failed: exponent out of range$")
        << exp;
}

// Digits and exponent of any text we print ("-1.25e+03", "1250.0", "0.00125"),
// with trailing zeros dropped, to compare with std::to_chars.
std::pair<std::string, int> digits_of(const std::string& s) {
  size_t epos = s.find_first_of("eE");
  std::string mantissa = s.substr(0, epos);
  int exp10 = epos == std::string::npos ? 0 : std::atoi(s.c_str() + epos + 1);
  if (!mantissa.empty() && mantissa[0] == '-') mantissa.erase(0, 1);
  size_t point = mantissa.find('.');
  if (point != std::string::npos) {
    exp10 -= static_cast<int>(mantissa.size() - point - 1);
    mantissa.erase(point, 1);
  }
  size_t first = mantissa.find_first_not_of('0');
  mantissa = first == std::string::npos ? "0" : mantissa.substr(first);
  while (mantissa.size() > 1 && mantissa.back() == '0') {
    mantissa.pop_back();
    ++exp10;
  }
  return {mantissa, exp10};
}

template <typename T>
void check_shortest(T v) {
  std::string text = zant::format("{}", v);
  char expected[64];
  auto res = std::to_chars(expected, expected + sizeof expected, v,
                           std::chars_format::scientific);
  ASSERT_EQ(digits_of(text), digits_of(std::string(expected, res.ptr))) << text;
  if constexpr (std::is_same<T, float>::value)
    ASSERT_EQ(std::strtof(text.c_str(), nullptr), v) << text;
  else
    ASSERT_EQ(std::strtod(text.c_str(), nullptr), v) << text;
}

TEST(FloatFormatTest, shortest_reads_back_and_matches_to_chars) {
  std::mt19937_64 rng(4242);
  for (int i = 0; i < 20000; ++i) {
    uint64_t bits = rng();
    double v;
    std::memcpy(&v, &bits, sizeof v);
    if (!std::isfinite(v)) continue;
    check_shortest(v);
    if (HasFatalFailure()) return;
    uint32_t bits32 = static_cast<uint32_t>(bits >> 32);
    float f;
    std::memcpy(&f, &bits32, sizeof f);
    if (!std::isfinite(f)) continue;
    check_shortest(f);
    if (HasFatalFailure()) return;
  }
  for (int e = -1074; e <= 1023; ++e) {
    check_shortest(std::ldexp(1.0, e));
    if (HasFatalFailure()) return;
  }
  for (int e = -149; e <= 127; ++e) {
    check_shortest(std::ldexp(1.0f, e));
    if (HasFatalFailure()) return;
  }
}

// "{}", "{:+}" and "{: }" have a short path of their own; a width of 1, which never
// pads a float, sends the same value through the general writer. Both must agree,
// through zant::format, format_to with the field alone (the direct path) and a
// field inside a longer string, for narrow and wide output.
template <typename Char, typename T>
void check_short_path(T v) {
  SCOPED_TRACE(testing::Message() << "value " << std::hexfloat << static_cast<double>(v));
  const char* pairs[][2] = {{"{}", "{:1}"},
                            {"{:+}", "{:+1}"},
                            {"{: }", "{: 1}"},
                            {"{:<}", "{:<1}"},
                            {"{:-}", "{:-1}"}};
  for (const auto& pair : pairs) {
    std::string general = outcome<Char>(pair[1], v);
    EXPECT_EQ(outcome<Char>(pair[0], v), general) << pair[0];
    EXPECT_EQ(outcome<Char>(std::string("x") + pair[0] + "y", v), "x" + general + "y")
        << pair[0];
    zant::basic_memory_buffer<Char> buf;
    buf.push_back(Char('>'));
    zant::format_to(buf, zant::runtime_format(widen<Char>(pair[0])), v);
    EXPECT_EQ(narrow(std::basic_string<Char>(buf.data(), buf.size())), ">" + general)
        << pair[0];
  }
}

TEST(FloatFormatTest, short_path_matches_general_writer) {
  std::vector<double> doubles = {0.0,
                                 -0.0,
                                 1.0,
                                 -1.0,
                                 0.1,
                                 1e15,
                                 1e16,
                                 1e17,
                                 1e-4,
                                 1e-5,
                                 1e23,
                                 5e-324,
                                 -5e-324,
                                 1e22,
                                 123.456,
                                 9007199254740992.0,
                                 1.7976931348623157e308,
                                 inf,
                                 -inf,
                                 nan,
                                 -nan};
  std::vector<float> floats = {
      0.0f, -0.0f, 0.1f, 1e-45f, 16777216.0f, 3.4028234663852886e38f, -1e10f, 1e-5f};
  std::mt19937_64 rng(2718);
  for (int i = 0; i < 3000; ++i) {
    uint64_t bits = rng();
    double d;
    std::memcpy(&d, &bits, sizeof d);
    doubles.push_back(d);
    uint32_t bits32 = static_cast<uint32_t>(bits >> 32);
    float f;
    std::memcpy(&f, &bits32, sizeof f);
    floats.push_back(f);
    // Magnitudes around the switch between fixed and exponent layout.
    doubles.push_back(
        std::ldexp(static_cast<double>(rng() >> 11), -static_cast<int>(rng() % 120)));
  }
  for (double d : doubles) {
    check_short_path<char>(d);
    check_short_path<wchar_t>(d);
    if (HasFailure()) return;
  }
  for (float f : floats) {
    check_short_path<char>(f);
    check_short_path<wchar_t>(f);
    if (HasFailure()) return;
  }
}

// "{:.Nf}" without a width has a short path of its own; a width of 1, which never
// pads these, sends the same value through the general writer. Both must agree,
// alone and inside a longer string, for narrow and wide output, and match
// std::to_chars.
template <typename Char, typename T>
void check_fixed_path(T v, int precision) {
  SCOPED_TRACE(testing::Message() << "value " << std::hexfloat << static_cast<double>(v)
                                  << " precision " << precision);
  std::string p = std::to_string(precision);
  const std::string pairs[][2] = {
      {"{:." + p + "f}", "{:1." + p + "f}"},   {"{:+." + p + "f}", "{:+1." + p + "f}"},
      {"{: ." + p + "F}", "{: 1." + p + "F}"}, {"{:#." + p + "f}", "{:#1." + p + "f}"},
      {"{:<." + p + "f}", "{:<1." + p + "f}"}, {"{:f}", "{:1f}"}};
  for (const auto& pair : pairs) {
    std::string general = outcome<Char>(pair[1], v);
    EXPECT_EQ(outcome<Char>(pair[0], v), general) << pair[0];
    EXPECT_EQ(outcome<Char>("x" + pair[0] + "y", v), "x" + general + "y") << pair[0];
  }
  if (std::isfinite(v)) {
    char ref[400];
    auto r = std::to_chars(ref, ref + sizeof ref, v, std::chars_format::fixed, precision);
    ASSERT_EQ(r.ec, std::errc());
    EXPECT_EQ(outcome<Char>(pairs[0][0], v), std::string(ref, r.ptr));
  }
}

TEST(FloatFormatTest, fixed_path_matches_general_writer) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  std::vector<double> doubles = {0.0,
                                 -0.0,
                                 1.0,
                                 -1.0,
                                 0.5,
                                 0.05,
                                 0.005,
                                 1.234,
                                 3.13,
                                 0.999999999999,
                                 9.9999999999,
                                 99.5,
                                 0.125,
                                 2.5,
                                 1e-5,
                                 1e-17,
                                 4.9e-18,
                                 5e-18,
                                 1e-300,
                                 5e-324,
                                 1e15,
                                 1e16,
                                 1e17,
                                 1e21,
                                 1e22,
                                 1e23,
                                 9007199254740993.0,
                                 1.7976931348623157e308,
                                 inf,
                                 -inf,
                                 nan,
                                 -nan};
  std::vector<float> floats = {0.0f, 0.1f, -1.5f, 1e-45f, 3.4028234663852886e38f, 1e-5f};
  std::mt19937_64 rng(3141);
  for (int i = 0; i < 1500; ++i) {
    uint64_t bits = rng();
    double d;
    std::memcpy(&d, &bits, sizeof d);
    doubles.push_back(d);
    uint32_t bits32 = static_cast<uint32_t>(bits >> 32);
    float f;
    std::memcpy(&f, &bits32, sizeof f);
    floats.push_back(f);
    // Magnitudes where fixed output is short: integral parts of a few digits and
    // small fractions, where the digits run out or round up through nines.
    doubles.push_back(
        std::ldexp(static_cast<double>(rng() >> 11), -static_cast<int>(rng() % 90) - 10));
  }
  for (size_t i = 0; i < doubles.size(); ++i) {
    int precision = static_cast<int>(i % 19);  // 0..18, past the short path's 17
    check_fixed_path<char>(doubles[i], precision);
    check_fixed_path<wchar_t>(doubles[i], precision);
    if (HasFailure()) return;
  }
  for (size_t i = 0; i < floats.size(); ++i) {
    int precision = static_cast<int>(i % 19);
    check_fixed_path<char>(floats[i], precision);
    check_fixed_path<wchar_t>(floats[i], precision);
    if (HasFailure()) return;
  }
}

// A buffer on the heap holding exactly the capacity it was made with (and grown to
// exactly what is asked), so that the asan lane sees any write past the capacity.
template <typename Char>
class heap_buffer : public zant::buffer<Char> {
 public:
  explicit heap_buffer(size_t capacity) {
    this->set_storage(new Char[capacity], capacity);
  }
  ~heap_buffer() override { delete[] this->data(); }
  void enlarge(size_t capacity) override {
    Char* p = new Char[capacity];
    std::copy(this->data(), this->data() + this->size(), p);
    delete[] this->data();
    this->set_storage(p, capacity);
  }
};

// The shortcuts' fixed-size copies may run past the field, but only into room that
// the buffer has: a field ending anywhere from 0 to 20 code units before the end of
// the capacity comes out whole and leaves the text in front of it alone.
template <typename Char>
void check_fields_near_the_capacity() {
  struct crow {
    int line;
    const char* format;
    number value;
  };
  const crow rows[] = {
      {__LINE__, "{}", 0.1},                      // fraction
      {__LINE__, "{}", 1.2345678901234567e-300},  // exponent, 17 digits
      {__LINE__, "{:+}", -123.45678901234567},    // fraction, 17 digits
      {__LINE__, "{}", 1e15},                     // integer with zeros
      {__LINE__, "{}", 12345678901234567.0},      // integer, 17 digits
      {__LINE__, "{}", 0.00012345678901234567},   // below one, 17 digits
      {__LINE__, "{}", 1e-7f},                    // a float, exponent
      {__LINE__, "{:.3f}", 0.001234},             // fixed below one
      {__LINE__, "{:.17f}", 0.5},                 // 17 decimals
      {__LINE__, "{:.17f}", 98.76543210987654},   // more than 17 digits
      {__LINE__, "{: .1F}", 2.25},                // fixed fraction
  };
  const size_t before = 40;
  for (const crow& r : rows) {
    SCOPED_TRACE(testing::Message() << "row at line " << r.line << ": " << r.format);
    std::string expected = outcome_of<Char>(r.format, r.value);
    std::basic_string<Char> fmt = widen<Char>(r.format);
    for (size_t room = 0; room <= 20; ++room) {
      heap_buffer<Char> buf(before + expected.size() + room);
      std::basic_string<Char> dots(before, Char('.'));
      buf.append(dots.data(), dots.data() + before);
      std::visit([&](auto v) { zant::format_to(buf, zant::runtime_format(fmt), v); },
                 r.value);
      EXPECT_EQ(narrow(std::basic_string<Char>(buf.data(), buf.size())),
                std::string(before, '.') + expected)
          << room << " code units to spare";
    }
  }
}

TEST(FloatFormatTest, fields_ending_near_the_capacity) {
  check_fields_near_the_capacity<char>();
  check_fields_near_the_capacity<wchar_t>();
}

std::vector<double> precision_values() {
  std::vector<double> values = {2.5,
                                0.125,
                                0.5,
                                1.5,
                                0.375,
                                1e-5,
                                1e300,
                                5e-324,
                                1e-300,
                                1e23,
                                0.1,
                                0.3,
                                123.456,
                                9.995,
                                1.0,
                                1e22,
                                2.675,
                                1e15,
                                1e16,
                                1.7976931348623157e308,
                                2.2250738585072014e-308};
  std::mt19937_64 rng(31337);
  for (int i = 0; i < 400; ++i) {  // random bit patterns: huge and tiny values
    uint64_t bits = rng();
    double v;
    std::memcpy(&v, &bits, sizeof v);
    if (std::isfinite(v)) values.push_back(v);
  }
  for (int i = 0; i < 300; ++i)  // ordinary magnitudes
    values.push_back(
        std::ldexp(static_cast<double>(rng() >> 11), -static_cast<int>(rng() % 70)));
  for (int i = 0; i < 100; ++i)  // exact binary ties at many positions
    values.push_back(static_cast<double>(rng() % 1000000) / 1024.0 + 0.5 / 1024);
  return values;
}

TEST(FloatFormatTest, precision_styles_match_snprintf) {
  const char* styles[] = {"e", "E", "f", "F", "g", "a"};
  std::vector<char> expected(2000);
  for (double v : precision_values()) {
    for (const char* style : styles) {
      bool fixed = style[0] == 'f' || style[0] == 'F';
      if (fixed && std::fabs(v) > 1e30) continue;  // the sweep stays quick
      for (int precision = 0; precision <= 40; ++precision) {
        if (style[0] == 'g' && precision == 0) continue;  // %.0g means %.1g
        std::string conversion = "%." + std::to_string(precision) + style;
        int n = std::snprintf(expected.data(), expected.size(), conversion.c_str(), v);
        std::string want(expected.data(), static_cast<size_t>(n));
        std::string got = zant::format(
            zant::runtime_format(std::string("{:.{}") + style + "}"), v, precision);
        ASSERT_EQ(got, want) << conversion << " of " << std::hexfloat << v;
      }
    }
    char text[64];
    std::snprintf(text, sizeof text, "%a", v);
    ASSERT_EQ(zant::format("{:a}", v), text);
  }
  // The wide output gets the same characters.
  for (double v : {2.5, 1e-300, 0.1, -123.456}) {
    for (const char* style : styles) {
      for (int precision = 1; precision <= 20; ++precision) {
        std::string format_str =
            std::string("{:.") + std::to_string(precision) + style + "}";
        EXPECT_EQ(outcome<wchar_t>(format_str, v), outcome<char>(format_str, v));
      }
    }
  }
}

TEST(FloatFormatTest, long_double_precision_matches_snprintf) {
  const long double values[] = {1.0L / 3,
                                2.5L,
                                0.1L,
                                1e300L,
                                1e-300L,
                                123456789.125L,
                                std::numeric_limits<long double>::max(),
                                std::numeric_limits<long double>::denorm_min()};
  std::vector<char> expected(6000);
  for (long double v : values) {
    for (const char* style : {"e", "f", "g"}) {
      if (style[0] == 'f' && v > 1e30L) continue;
      for (int precision = 1; precision <= 40; ++precision) {
        std::string conversion = "%." + std::to_string(precision) + "L" + style;
        int n = std::snprintf(expected.data(), expected.size(), conversion.c_str(), v);
        std::string want(expected.data(), static_cast<size_t>(n));
        EXPECT_EQ(zant::format(zant::runtime_format(std::string("{:.{}") + style + "}"),
                               v, precision),
                  want)
            << conversion;
      }
    }
    // Shortest long double output reads back.
    std::string text = zant::format("{}", v);
    EXPECT_EQ(std::strtold(text.c_str(), nullptr), v) << text;
  }
}

// The layouts of every style against snprintf, over values above and below one at
// every precision from 0 to 40, for float, double and long double (printed with
// 'L'), narrow and wide: '#' with f, e and g (the point kept, g's zeros kept), g
// with and without '#', and no type, which is C's %#.*g with two differences of its
// own: an integer has a digit after its point (1.0) and, without '#', the exponent
// form has no bare point (1e+20); at precision 0 it is %.0g.
std::string no_type_from_printf(std::string text, bool alternate) {
  size_t e = text.find('e');
  if (e == std::string::npos) {
    if (!text.empty() && text.back() == '.') text += '0';
  } else if (!alternate && e > 0 && text[e - 1] == '.') {
    text.erase(e - 1, 1);
  }
  return text;
}

template <typename T>
void check_layouts_against_snprintf(const std::vector<T>& values) {
  struct lrow {
    int line;
    const char* format;      // with a nested precision
    const char* conversion;  // printf's, with a '*' precision and no length modifier
    bool no_type;            // no type: from %#.*g as no_type_from_printf says
    bool alternate;
  };
  const lrow rows[] = {
      {__LINE__, "{:#.{}f}", "%#.*f", false, true},
      {__LINE__, "{:#.{}F}", "%#.*F", false, true},
      {__LINE__, "{:#.{}e}", "%#.*e", false, true},
      {__LINE__, "{:#.{}E}", "%#.*E", false, true},
      {__LINE__, "{:#.{}g}", "%#.*g", false, true},
      {__LINE__, "{:#.{}G}", "%#.*G", false, true},
      {__LINE__, "{:.{}g}", "%.*g", false, false},
      {__LINE__, "{:.{}G}", "%.*G", false, false},
      {__LINE__, "{:.{}}", "%#.*g", true, false},
      {__LINE__, "{:#.{}}", "%#.*g", true, true},
  };
  constexpr bool is_long = std::is_same<T, long double>::value;
  std::vector<char> expected(6000);
  for (const lrow& r : rows) {
    std::string conversion = r.conversion;
    if (is_long) conversion.insert(conversion.size() - 1, "L");
    for (T v : values) {
      for (int precision = 0; precision <= 40; ++precision) {
        // {:.0} keeps no zeros: that is %.0g.
        bool zero_no_type = r.no_type && precision == 0 && !r.alternate;
        const char* conv =
            zero_no_type ? (is_long ? "%.*Lg" : "%.*g") : conversion.c_str();
        int n = is_long ? std::snprintf(expected.data(), expected.size(), conv, precision,
                                        static_cast<long double>(v))
                        : std::snprintf(expected.data(), expected.size(), conv, precision,
                                        static_cast<double>(v));
        ASSERT_GT(n, 0);
        ASSERT_LT(static_cast<size_t>(n), expected.size());
        std::string want(expected.data(), static_cast<size_t>(n));
        if (r.no_type) want = no_type_from_printf(want, r.alternate);
        SCOPED_TRACE(testing::Message() << "row at line " << r.line << ": " << r.format
                                        << " precision " << precision << " of "
                                        << std::hexfloat << static_cast<long double>(v));
        ASSERT_EQ(outcome<char>(r.format, v, precision), want) << "char";
        ASSERT_EQ(outcome<wchar_t>(r.format, v, precision), want) << "wchar_t";
      }
    }
  }
}

// Values above and below one: near powers of ten (where the point moves between
// the forms), the switches to the exponent form, ties, and the cases that lost
// their zeros or their point.
const double layout_values[] = {
    0.5,        0.04,        0.4,        0.085836, 0.0085,
    0.00012345, 0.000099999, 0.0001,     0.00001,  0x1.12a1ee26e49b5p-11,
    0.95,       0.999,       0.25,       1.0,      1.5,
    9.5,        9.9999,      95.0,       100.0,    885.0,
    12345.0,    1e5,         123456.789, 1e15,     9007199254740993.0,
    1e16,       1e22,        1e-300,     5e-324,   1e300,
    0.0,        -0.0,        -0.04,      -2.5};

TEST(FloatFormatTest, layouts_match_snprintf_double) {
  check_layouts_against_snprintf(
      std::vector<double>(std::begin(layout_values), std::end(layout_values)));
}

TEST(FloatFormatTest, layouts_match_snprintf_float) {
  std::vector<float> values;
  for (double v : layout_values)
    if (std::fabs(v) <= std::numeric_limits<float>::max())
      values.push_back(static_cast<float>(v));
  values.push_back(1e-45f);
  check_layouts_against_snprintf(values);
}

TEST(FloatFormatTest, layouts_match_snprintf_long_double) {
  std::vector<long double> values;
  for (double v : layout_values) values.push_back(static_cast<long double>(v));
  // Decimal values that are not doubles, and beyond the double range.
  for (long double v : {0.1L, 0.5e-4L, 0.085836L, 1e-4000L, 1e400L})
    if (std::isfinite(v) && v != 0) values.push_back(v);
  check_layouts_against_snprintf(values);
}

// The shortest long double text has the fewest significant digits that read back:
// no correctly rounded text of fewer digits reads back to the value.
void check_fewest_long_double_digits(long double v) {
  SCOPED_TRACE(testing::Message() << std::hexfloat << v);
  std::string text = zant::format("{}", v);
  ASSERT_EQ(std::strtold(text.c_str(), nullptr), v) << text;
  int count = static_cast<int>(digits_of(text).first.size());
  for (int fewer = 1; fewer < count; ++fewer) {
    char shorter[64];
    std::snprintf(shorter, sizeof shorter, "%.*Le", fewer - 1, v);
    ASSERT_NE(std::strtold(shorter, nullptr), v)
        << shorter << " is shorter than " << text;
  }
}

TEST(FloatFormatTest, long_double_shortest_has_the_fewest_digits) {
  if (std::numeric_limits<long double>::digits == std::numeric_limits<double>::digits)
    GTEST_SKIP() << "long double is double here";
  // Its lower neighbour is twice as close as its upper one: the 18 digits read
  // back, the 19 do not.
  long double v = std::ldexp(1.0L, -412);
  EXPECT_EQ(zant::format("{}", v), "9.45457010461259344e-125");
  EXPECT_EQ(zant::format(L"{}", v), L"9.45457010461259344e-125");
  check_fewest_long_double_digits(v);
  // Powers of two over the whole range, where the neighbours are unequal (of all
  // 32829, only 2^-412 has a shortest count that a search for the count assuming
  // monotonic read-back misses), and random values, where they are not.
  int min_exponent = std::numeric_limits<long double>::min_exponent -
                     std::numeric_limits<long double>::digits;
  for (int e = min_exponent; e < std::numeric_limits<long double>::max_exponent;
       e += 53) {
    check_fewest_long_double_digits(std::ldexp(1.0L, e));
    if (HasFatalFailure()) return;
  }
  std::mt19937_64 rng(1618);
  for (int i = 0; i < 300; ++i) {
    long double r = std::ldexp(static_cast<long double>(rng()),
                               static_cast<int>(rng() % 2000) - 1000);
    check_fewest_long_double_digits(r);
    if (HasFatalFailure()) return;
  }
}

#if (defined(__x86_64__) || defined(__i386__)) && LDBL_MANT_DIG == 64
// The x87 80-bit long double with the given significand (integer bit included) and
// sign and exponent bits.
long double x87_bits(uint64_t significand, uint16_t sign_exponent) {
  long double v = 0;
  std::memcpy(&v, &significand, sizeof significand);
  std::memcpy(reinterpret_cast<char*>(&v) + 8, &sign_exponent, sizeof sign_exponent);
  return v;
}

// The encodings whose integer bit disagrees with the exponent. A pseudo-denormal
// is formatted as the value the x87 computes with, significand * 2^-16445; the
// others, which the x87 refuses as operands, as a NaN with their sign. The texts
// are the same on every platform (the C runtimes read these encodings differently).
TEST(FloatFormatTest, non_canonical_x87_encodings) {
  struct xrow {
    int line;
    uint64_t significand;
    uint16_t sign_exponent;
    bool pseudo_denormal;  // else formatted as a NaN
    const char* shortest;  // "{}"
    const char* exponent;  // "{:.3e}"
  };
  const xrow rows[] = {
      {__LINE__, 0x8000000000000001u, 0x0000, true, "3.3621031431120935066e-4932",
       "3.362e-4932"},
      {__LINE__, 0x8000000000000000u, 0x0000, true, "3.3621031431120935063e-4932",
       "3.362e-4932"},  // 2^-16382
      {__LINE__, 0xffffffffffffffffu, 0x8000, true, "-6.724206286224187012e-4932",
       "-6.724e-4932"},
      {__LINE__, 0xc000000000000000u, 0x0000, true, "5.0431547146681402594e-4932",
       "5.043e-4932"},
      // Unnormals.
      {__LINE__, 0x4000000000000000u, 0x3fff, false, "nan", "nan"},
      {__LINE__, 0x0000000000000000u, 0x4000, false, "nan", "nan"},
      {__LINE__, 0x0000000000001234u, 0xbfff, false, "-nan", "-nan"},
      {__LINE__, 0x7fffffffffffffffu, 0x0001, false, "nan", "nan"},
      // Pseudo-infinities.
      {__LINE__, 0x0000000000000000u, 0x7fff, false, "nan", "nan"},
      {__LINE__, 0x0000000000000000u, 0xffff, false, "-nan", "-nan"},
      // Pseudo-NaNs.
      {__LINE__, 0x4000000000000000u, 0x7fff, false, "nan", "nan"},
      {__LINE__, 0x0000000000000001u, 0xffff, false, "-nan", "-nan"},
  };
  const char* formats[] = {"{}",    "{:.3e}", "{:e}",  "{:.25g}", "{:a}",  "{:+.0f}",
                           "{:#g}", "{:E}",   "{:10}", "{:.30}",  "{:.5f}"};
  for (const xrow& r : rows) {
    SCOPED_TRACE(testing::Message() << "row at line " << r.line);
    long double v = x87_bits(r.significand, r.sign_exponent);
    bool negative = (r.sign_exponent & 0x8000) != 0;
    long double reference =
        r.pseudo_denormal ? std::ldexp(static_cast<long double>(r.significand), -16445)
                          : std::numeric_limits<long double>::quiet_NaN();
    if (negative) reference = -reference;
    EXPECT_EQ(outcome<char>("{}", v), r.shortest);
    EXPECT_EQ(outcome<wchar_t>("{:.3e}", v), r.exponent);
    if (r.pseudo_denormal) {
      // What the x87 makes of it.
      volatile long double operand = v;
      EXPECT_EQ(operand + 0.0L, reference);
      char expected[64];
      std::snprintf(expected, sizeof expected, "%.3Le", reference);
      EXPECT_EQ(r.exponent, std::string(expected));
      check_fewest_long_double_digits(reference);
    }
    for (const char* f : formats) {
      std::string expected = outcome<char>(f, reference);
      EXPECT_EQ(outcome<char>(f, v), expected) << f;
      EXPECT_EQ(outcome<wchar_t>(f, v), expected) << f;
    }
  }
}
#endif

}  // namespace
