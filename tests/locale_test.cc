// Tests of the locale queries and of the locale-grouped integer presentation 'n'.
#include <gtest/gtest.h>

#include <locale>
#include <string>

#include "zant/format.h"

namespace {

// A numpunct facet with a chosen grouping and separator.
template <typename Char>
class test_punct : public std::numpunct<Char> {
 public:
  test_punct(std::string grouping, Char sep, Char point)
      : grouping_(std::move(grouping)), sep_(sep), point_(point) {}

 protected:
  std::string do_grouping() const override { return grouping_; }
  Char do_thousands_sep() const override { return sep_; }
  Char do_decimal_point() const override { return point_; }

 private:
  std::string grouping_;
  Char sep_;
  Char point_;
};

std::locale with_grouping(const std::string& grouping, char sep = ',',
                          wchar_t wsep = L'.') {
  std::locale narrow(std::locale::classic(), new test_punct<char>(grouping, sep, ';'));
  return std::locale(narrow, new test_punct<wchar_t>(grouping, wsep, L'!'));
}

std::string format_n(const std::locale& loc, const char* fmt, long long value) {
  zant::memory_buffer buf;
  auto store = zant::make_format_args(value);
  zant::vformat_to(buf, fmt, zant::format_args(store), zant::locale_handle(loc));
  return to_string(buf);
}

std::wstring wformat_n(const std::locale& loc, const wchar_t* fmt, long long value) {
  zant::wmemory_buffer buf;
  auto store = zant::make_wformat_args(value);
  zant::vformat_to(buf, fmt, zant::wformat_args(store), zant::locale_handle(loc));
  return to_string(buf);
}

}  // namespace

TEST(LocaleQueryTest, NullHandleReadsTheGlobalLocale) {
  zant::locale_handle none;
  EXPECT_EQ(zant::locale_grouping<char>(none), "");
  EXPECT_EQ(zant::locale_decimal_point<char>(none), '.');
  EXPECT_EQ(zant::locale_decimal_point<wchar_t>(none), L'.');
  EXPECT_EQ(zant::format("{:n}", 1234567), "1234567");
}

TEST(LocaleQueryTest, HandleReadsItsLocalesFacets) {
  std::locale loc = with_grouping("\3");
  zant::locale_handle h(loc);
  EXPECT_EQ(zant::locale_grouping<char>(h), "\3");
  EXPECT_EQ(zant::locale_thousands_separator<char>(h), ',');
  EXPECT_EQ(zant::locale_thousands_separator<wchar_t>(h), L'.');
  EXPECT_EQ(zant::locale_decimal_point<char>(h), ';');
  EXPECT_EQ(zant::locale_decimal_point<wchar_t>(h), L'!');
  EXPECT_EQ(h.resolve(), loc);
}

TEST(LocaleGroupingTest, GroupingRules) {
  struct {
    int line;
    std::string grouping;
    long long value;
    const char* fmt;
    const char* expected;
  } rows[] = {
      {__LINE__, "\3", 1234567, "{:n}", "1,234,567"},
      {__LINE__, "\3\2", 1234567, "{:n}", "12,34,567"},
      {__LINE__, "\1\2", 1234567, "{:n}", "12,34,56,7"},
      {__LINE__, std::string("\3\0", 2), 1234567, "{:n}", "1234,567"},
      {__LINE__, "\3\x7f", 1234567, "{:n}", "1234,567"},
      {__LINE__, "\3", 999, "{:n}", "999"},
      {__LINE__, "\3", 1000, "{:n}", "1,000"},
      {__LINE__, "\3", 100000, "{:n}", "100,000"},
      {__LINE__, "\3", -1234, "{:n}", "-1,234"},
      {__LINE__, "\3", 0, "{:n}", "0"},
      {__LINE__, "\3", 1234567, "{:010n}", "01,234,567"},
      {__LINE__, "\3", -1234567, "{:011n}", "-01,234,567"},
      {__LINE__, "\3", 1234567, "{:>12n}", "   1,234,567"},
      {__LINE__, "\3", 1234567, "{:*<12n}", "1,234,567***"},
      {__LINE__, "\3", 1234567, "{:+n}", "+1,234,567"},
      {__LINE__, "\3", -9223372036854775807ll - 1, "{:n}", "-9,223,372,036,854,775,808"},
      {__LINE__, "\1", 12345, "{:n}", "1,2,3,4,5"},
      {__LINE__, "", 1234567, "{:n}", "1234567"},
      {__LINE__, std::string("\0", 1), 1234567, "{:n}", "1234567"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << "row at line " << r.line);
    std::locale loc = with_grouping(r.grouping, ',', L',');
    EXPECT_EQ(format_n(loc, r.fmt, r.value), r.expected);
    std::wstring wfmt(r.fmt, r.fmt + std::strlen(r.fmt));
    std::wstring wexpected(r.expected, r.expected + std::strlen(r.expected));
    EXPECT_EQ(wformat_n(loc, wfmt.c_str(), r.value), wexpected);
  }
}

TEST(LocaleGroupingTest, ZeroSeparatorMeansPlainDecimal) {
  std::locale loc = with_grouping("\3", '\0', L'\0');
  EXPECT_EQ(format_n(loc, "{:n}", 1234567), "1234567");
  EXPECT_EQ(wformat_n(loc, L"{:n}", 1234567), L"1234567");
}

TEST(LocaleGroupingTest, WideCallUsesTheWideFacet) {
  std::locale loc = with_grouping("\3", ',', L'\u00a0');
  EXPECT_EQ(wformat_n(loc, L"{:n}", 1234567),
            L"1\u00a0"
            L"234\u00a0"
            L"567");
  EXPECT_EQ(format_n(loc, "{:n}", 1234567), "1,234,567");
}

TEST(LocaleGroupingTest, GlobalLocaleAppliesToANullHandle) {
  std::locale old = std::locale::global(with_grouping("\3"));
  std::string narrow = zant::format("{:n}", 1234567);
  std::wstring wide = zant::format(L"{:n}", 1234567);
  std::locale::global(old);
  EXPECT_EQ(narrow, "1,234,567");
  EXPECT_EQ(wide, L"1.234.567");
  EXPECT_EQ(zant::format("{:n}", 1234567), "1234567");
}

TEST(LocaleGroupingTest, OnlyTheNPresentationReadsTheLocale) {
  std::locale loc = with_grouping("\3");
  EXPECT_EQ(format_n(loc, "{0} {0:d} {0:x}", 1234567), "1234567 1234567 12d687");
}
