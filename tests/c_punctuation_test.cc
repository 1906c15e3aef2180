// Tests of the C locale's punctuation in the locale-dependent presentations ('n', 'L'):
// what a call without a locale writes under the classic global locale, and what every
// call writes when the library is built without locales, whatever the global locale.
#include <gtest/gtest.h>

#include <locale>
#include <string>

#include "tests/char_types.h"
#include "zant/format.h"

namespace {

// A numpunct facet unlike the C locale's in every value.
template <typename Char>
class odd_punct : public std::numpunct<Char> {
 protected:
  std::string do_grouping() const override { return "\3"; }
  Char do_thousands_sep() const override { return static_cast<Char>('\''); }
  Char do_decimal_point() const override { return static_cast<Char>(','); }
  std::basic_string<Char> do_truename() const override { return {'o', 'u', 'i'}; }
  std::basic_string<Char> do_falsename() const override { return {'n', 'o', 'n'}; }
};

template <typename Char>
std::basic_string<Char> widen(const char* s) {
  return std::basic_string<Char>(s, s + std::char_traits<char>::length(s));
}

template <typename T>
struct row {
  int line;
  const char* format;
  T value;
  const char* expected;
};

const row<long long> integer_rows[] = {
    {__LINE__, "{:n}", 1234567, "1234567"},
    {__LINE__, "{:L}", 1234567, "1234567"},
    {__LINE__, "{:L}", -9876543210LL, "-9876543210"},
    {__LINE__, "{:>10Ld}", 1234567, "   1234567"},
    {__LINE__, "{:+010L}", 1234567, "+001234567"},
    {__LINE__, "{:#Lx}", 0xabcdef, "0xabcdef"},
    {__LINE__, "{:Lb}", 10, "1010"},
};
const row<double> float_rows[] = {
    {__LINE__, "{:L}", 1234.5, "1234.5"},
    {__LINE__, "{:.2Lf}", 1234567.125, "1234567.12"},
    {__LINE__, "{:Le}", 12345.678, "1.234568e+04"},
    {__LINE__, "{:#.0Lf}", 3.0, "3."},
    {__LINE__, "{:>12Lg}", 0.000125, "    0.000125"},
    {__LINE__, "{:La}", 1.5, "0x1.8p+0"},
};
const row<bool> bool_rows[] = {
    {__LINE__, "{:L}", true, "true"},
    {__LINE__, "{:L}", false, "false"},
    {__LINE__, "{:>6L}", true, "  true"},
};

template <typename Char>
class CPunctuationTest : public ::testing::Test {
 protected:
#if !ZANT_LOCALE
  // Built without locales, the global locale must change nothing: make it odd.
  void SetUp() override {
    std::locale odd(std::locale(std::locale::classic(), new odd_punct<char>),
                    new odd_punct<wchar_t>);
    saved_ = std::locale::global(odd);
  }
  void TearDown() override { std::locale::global(saved_); }

 private:
  std::locale saved_;
#endif
};
TYPED_TEST_SUITE(CPunctuationTest, test::char_types, test::char_type_names);

template <typename Char, typename T>
void check_rows(const row<T>* begin, const row<T>* end) {
  for (const row<T>* r = begin; r != end; ++r) {
    SCOPED_TRACE(r->line);
    std::basic_string<Char> format = widen<Char>(r->format);
    std::basic_string<Char> expected = widen<Char>(r->expected);
    EXPECT_EQ(zant::format(zant::runtime_format(format), r->value), expected);
    EXPECT_EQ(zant::formatted_size(zant::runtime_format(format), r->value),
              expected.size());
    // Through the entry point that takes a (null) handle, as the other front ends do.
    using context = zant::buffer_context<Char>;
    zant::basic_memory_buffer<Char> buf;
    auto store = zant::make_format_args<context>(r->value);
    zant::vformat_to(buf, zant::basic_string_view<Char>(format.data(), format.size()),
                     zant::basic_format_args<context>(store), zant::locale_handle());
    EXPECT_EQ(std::basic_string<Char>(buf.data(), buf.size()), expected);
  }
}

TYPED_TEST(CPunctuationTest, IntegersAreNeverGrouped) {
  check_rows<TypeParam>(std::begin(integer_rows), std::end(integer_rows));
}

TYPED_TEST(CPunctuationTest, FloatsTakeAPointOfTheirOwn) {
  check_rows<TypeParam>(std::begin(float_rows), std::end(float_rows));
}

TYPED_TEST(CPunctuationTest, BooleansAreTrueAndFalse) {
  check_rows<TypeParam>(std::begin(bool_rows), std::end(bool_rows));
}

}  // namespace
