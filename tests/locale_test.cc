// Tests of the locale queries, of the locale-grouped integer presentation 'n' and of the
// locale option 'L'.
#include <gtest/gtest.h>

#include <cstring>
#include <iomanip>
#include <iterator>
#include <limits>
#include <locale>
#include <sstream>
#include <string>
#include <string_view>

#include "zant/format.h"

namespace {

// A numpunct facet with a chosen grouping and separator.
template <typename Char>
class test_punct : public std::numpunct<Char> {
 public:
  // Each character of grouping is a group size, counted from the right, and the last one repeats:
  // "\3\2" turns 1234567 into 12,34,567. A size of zero or CHAR_MAX ends the grouping.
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

// A locale constructor takes one facet at a time, so the narrow facet goes in first and the wide
// one is added to a copy. The locales own the facets, so nothing here deletes them. The two facets
// differ in separator (by default) and in decimal point, which shows when a call reads the facet
// of the wrong character type.
std::locale with_grouping(const std::string& grouping, char sep = ',',
                          wchar_t wsep = L'.') {
  std::locale narrow(std::locale::classic(), new test_punct<char>(grouping, sep, ';'));
  return std::locale(narrow, new test_punct<wchar_t>(grouping, wsep, L'!'));
}

// Formats one long long through the type-erased entry point with an explicit locale handle. The
// format may refer to the value several times as {0}.
template <typename Char>
std::basic_string<Char> format_n(const std::locale& loc, const Char* fmt,
                                 long long value) {
  using context = zant::buffer_context<Char>;
  zant::basic_memory_buffer<Char> buf;
  auto store = zant::make_format_args<context>(value);
  zant::vformat_to(buf, fmt, zant::basic_format_args<context>(store),
                   zant::locale_handle(loc));
  return to_string(buf);
}

}  // namespace

// Relies on the global locale being the classic one, so a test that replaces it has to put the old
// one back.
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
  // A locale built from facets has no name, so it compares equal only to itself and its copies:
  // the handle must yield this very locale.
  EXPECT_EQ(h.resolve(), loc);
}

TEST(LocaleGroupingTest, GroupingRules) {
  struct {
    int line;
    // A std::string rather than a C string, since a size may be zero. "\3\0" needs its explicit
    // length and gives one group of three, then no more: 1234,567. With "\3\x7f" the second group
    // would take 127 digits, more than a long long has, so the text is the same.
    std::string grouping;
    long long value;
    const char* fmt;
    // Zero padding is added outside the grouping and gets no separators of its own: 1,234,567 has
    // 9 characters, so {:010n} puts a single 0 in front. The row with 40 sizes of one has more
    // sizes than the value has digits; 19 digits take 18 separators and never reach the final 3.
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
      {__LINE__, std::string(40, '\1') + "\3", -9223372036854775807ll - 1, "{:n}",
       "-9,2,2,3,3,7,2,0,3,6,8,5,4,7,7,5,8,0,8"},
      {__LINE__, "", 1234567, "{:n}", "1234567"},
      {__LINE__, std::string("\0", 1), 1234567, "{:n}", "1234567"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << "row at line " << r.line);
    // Both facets get the same separator here, so the wide result is the narrow one widened and
    // one expected text serves both.
    std::locale loc = with_grouping(r.grouping, ',', L',');
    EXPECT_EQ(format_n(loc, r.fmt, r.value), r.expected);
    std::wstring wfmt(r.fmt, r.fmt + std::strlen(r.fmt));
    std::wstring wexpected(r.expected, r.expected + std::strlen(r.expected));
    EXPECT_EQ(format_n(loc, wfmt.c_str(), r.value), wexpected);
  }
}

// The grouping still asks for groups of three, but a zero separator switches it off instead of
// putting zero characters into the text.
TEST(LocaleGroupingTest, ZeroSeparatorMeansPlainDecimal) {
  std::locale loc = with_grouping("\3", '\0', L'\0');
  EXPECT_EQ(format_n(loc, "{:n}", 1234567), "1234567");
  EXPECT_EQ(format_n(loc, L"{:n}", 1234567), L"1234567");
}

TEST(LocaleGroupingTest, WideCallUsesTheWideFacet) {
  // The wide separator is a no-break space, outside ASCII. The narrow call below uses the same
  // locale and still gets its own comma.
  std::locale loc = with_grouping("\3", ',', L'\u00a0');
  EXPECT_EQ(format_n(loc, L"{:n}", 1234567),
            L"1\u00a0"
            L"234\u00a0"
            L"567");
  EXPECT_EQ(format_n(loc, "{:n}", 1234567), "1,234,567");
}

TEST(LocaleGroupingTest, GlobalLocaleAppliesToANullHandle) {
  // global() returns the locale it replaces, kept here to be put back. Both texts are made while
  // the new one is in force.
  std::locale old = std::locale::global(with_grouping("\3"));
  std::string narrow = zant::format("{:n}", 1234567);
  std::wstring wide = zant::format(L"{:n}", 1234567);
  std::locale::global(old);
  EXPECT_EQ(narrow, "1,234,567");
  EXPECT_EQ(wide, L"1.234.567");
  // With the old locale back the text is plain again, so nothing of the earlier calls' locale may
  // be kept.
  EXPECT_EQ(zant::format("{:n}", 1234567), "1234567");
}

TEST(LocaleGroupingTest, OnlyTheNPresentationReadsTheLocale) {
  std::locale loc = with_grouping("\3");
  EXPECT_EQ(format_n(loc, "{0} {0:d} {0:x}", 1234567), "1234567 1234567 12d687");
}

namespace {

// A numpunct facet that, when asked for its grouping, installs another global locale
// (as another thread might at that moment) and counts how often it is asked.
template <typename Char>
class swapping_punct : public test_punct<Char> {
 public:
  // next may be null, and then the facet only counts. Both pointers are borrowed and must stay
  // valid as long as the facet can be asked for its grouping.
  swapping_punct(std::string grouping, Char sep, Char point, const std::locale* next,
                 int* grouping_calls)
      : test_punct<Char>(std::move(grouping), sep, point),
        next_(next),
        grouping_calls_(grouping_calls) {}

 protected:
  // The swap comes before the return, so a caller that goes back to the global locale for the
  // separator already finds the other one. The grouping returned is still this facet's own.
  std::string do_grouping() const override {
    ++*grouping_calls_;
    if (next_) std::locale::global(*next_);
    return test_punct<Char>::do_grouping();
  }

 private:
  // Followed only when the grouping is asked for, so the locale it points to may be assigned after
  // the facet is made.
  const std::locale* next_;
  int* grouping_calls_;
};

template <typename Char>
std::locale swapping_locale(const char* grouping, Char sep, Char point,
                            const std::locale* next, int* grouping_calls) {
  // Only the facet for Char is replaced; the other character type keeps the classic one.
  return std::locale(
      std::locale::classic(),
      new swapping_punct<Char>(grouping, sep, point, next, grouping_calls));
}

// Restores the global locale that was in force when it was made.
class global_locale_guard {
 public:
  global_locale_guard() : saved_(std::locale()) {}
  // Also runs when an exception leaves the scope, so later tests still find the locale they
  // expect.
  ~global_locale_guard() { std::locale::global(saved_); }
  // A copy would restore the same locale a second time, at the end of its own scope.
  global_locale_guard(const global_locale_guard&) = delete;
  global_locale_guard& operator=(const global_locale_guard&) = delete;

 private:
  std::locale saved_;
};

template <typename Char>
std::basic_string<Char> ascii(const char* s) {
  // Widens character by character, which is right for ASCII text only.
  return std::basic_string<Char>(s, s + std::strlen(s));
}

// Formats fmt with (1234567, 7654321, 2.5) under the global locale `first`, whose
// grouping query replaces the global locale by `second` (and back).
template <typename Char>
std::basic_string<Char> format_while_swapping(const char* fmt, Char sep_a, Char sep_b,
                                              Char point_a, Char point_b, int* calls) {
  // Made before the global locale is touched, so that the caller's locale is the one saved.
  global_locale_guard guard;
  // Each facet needs the address of the other locale, so both objects exist before either gets its
  // value.
  std::locale first, second;
  // The group sizes differ so that the text tells which locale was read: 1234567 has groups of
  // three under first and of one digit under second.
  first = swapping_locale<Char>("\3", sep_a, point_a, &second, calls);
  second = swapping_locale<Char>("\1", sep_b, point_b, &first, calls);
  // Set only after both locales are built, because the standard library may query a facet while
  // building and so swap the global locale early.
  std::locale::global(first);
  return zant::format(zant::runtime_format(ascii<Char>(fmt)), 1234567, 7654321, 2.5);
}

}  // namespace

// Every localized field of one call takes its grouping, separator and decimal point
// from the one locale that was global when the first of them was written, even when
// the global locale changes in between (here from inside the facet itself).
TEST(LocaleCallTest, OneCallReadsOneGlobalLocale) {
  int calls = 0;
  // Taking the separator from the global locale after the grouping query would give 1.234.567.
  EXPECT_EQ(format_while_swapping<char>("{:n}", ',', '.', ';', '!', &calls), "1,234,567");
  // The later fields are written after the swap. Reading the global locale afresh for them would
  // split 7654321 into single digits and print 2!5.
  EXPECT_EQ(format_while_swapping<char>("{:n}|{:n}|{:n}", ',', '.', ';', '!', &calls),
            "1,234,567|7,654,321|2;5");
  // Here the floating-point field is the first localized one, and the integer after it must keep
  // to the same locale.
  EXPECT_EQ(format_while_swapping<char>("{2:n}|{0:n}", ',', '.', ';', '!', &calls),
            "2;5|1,234,567");
  EXPECT_EQ(
      format_while_swapping<wchar_t>("{:n}|{:n}|{:n}", L',', L'.', L';', L'!', &calls),
      L"1,234,567|7,654,321|2;5");
}

// The locale is read at the first localized field of a call, once; a call without
// one never reads it.
TEST(LocaleCallTest, LocaleIsReadOncePerCallAndOnlyWhenNeeded) {
  int calls = 0;
  // With a null next the facet leaves the global locale alone and only counts.
  std::locale loc = swapping_locale<char>("\3", ',', ';', nullptr, &calls);
  calls = 0;  // the standard library may ask the facet while it builds the locale
  EXPECT_EQ(format_n(loc, "{0} {0:d} {0:x} {0:>9}", 1234567),
            "1234567 1234567 12d687   1234567");
  EXPECT_EQ(calls, 0);
  // Three localized fields, one of them zero-padded, share a single grouping query.
  EXPECT_EQ(format_n(loc, "{0:n} {0} {0:n} {0:010n}", 1234567),
            "1,234,567 1234567 1,234,567 01,234,567");
  EXPECT_EQ(calls, 1);
}

TEST(LocaleFrontEndTest, EveryFrontEndTakesALocaleOfItsOwn) {
  // The global locale stays the classic one: only the locale passed is read.
  std::locale loc = with_grouping("\3");
  // The plain {} field stays ungrouped although a locale is passed, while the floating-point field
  // takes its decimal point ';' from it.
  EXPECT_EQ(zant::format(loc, "{:n}|{}|{:.2n}", 1234567, 1234, 2.5),
            "1,234,567|1234|2;5");
  EXPECT_EQ(zant::format(loc, L"{:n}", -1234567), L"-1.234.567");
  EXPECT_EQ(zant::format(loc, std::string_view("{:n}"), 1000), "1,000");
  EXPECT_EQ(zant::vformat(loc, "{:n}", zant::make_format_args(12345)), "12,345");
  EXPECT_EQ(zant::vformat(loc, L"{:n}", zant::make_wformat_args(12345)), L"12.345");

  zant::memory_buffer buf;
  zant::format_to(buf, loc, "{:n} ", 1234);
  zant::wmemory_buffer wbuf;
  zant::format_to(wbuf, loc, L"{:n}", 1234);
  EXPECT_EQ(to_string(buf), "1,234 ");
  EXPECT_EQ(to_string(wbuf), L"1.234");

  // Output through an iterator appends, so the second call continues after the text of the first.
  std::string s;
  zant::format_to(std::back_inserter(s), loc, "{:n}", 9876543);
  zant::vformat_to(std::back_inserter(s), loc, "|{:n}", zant::make_format_args(5000));
  EXPECT_EQ(s, "9,876,543|5,000");
  std::wstring w;
  zant::format_to(std::back_inserter(w), loc, L"{:n}", 9876543);
  EXPECT_EQ(w, L"9.876.543");

  // The sizes and cut text agree with the grouped text, not with the plain one.
  EXPECT_EQ(zant::formatted_size(loc, "{:n}", 1234567), 9u);
  EXPECT_EQ(zant::formatted_size(loc, L"{:n}", 1234567), 9u);
  EXPECT_EQ(zant::vformatted_size(loc, "{:n}", zant::make_format_args(1234)), 5u);
  // Without a locale argument the classic global one applies, and the size is that of the seven
  // digits alone.
  EXPECT_EQ(zant::formatted_size("{:n}", 1234567), 7u);
  char array[5];
  // Five characters of 1,234,567 fit and are written, while r.size reports all 9. No terminator is
  // relied on, so the text is taken up to r.out.
  auto r = zant::format_to_n(array, 5, loc, "{:n}", 1234567);
  EXPECT_EQ(std::string(array, r.out), "1,234");
  EXPECT_EQ(r.size, 9);
  wchar_t warray[3];
  auto wr = zant::vformat_to_n(warray, 3, loc, L"{:n}", zant::make_wformat_args(1234567));
  EXPECT_EQ(std::wstring(warray, wr.out), L"1.2");
  EXPECT_EQ(wr.size, 9);

  EXPECT_EQ(zant::format("{:n}", 1234567), "1234567");
}

// ----- The locale option L

namespace {

// A numpunct facet with a chosen grouping and names of true and false.
template <typename Char>
class named_punct : public test_punct<Char> {
 public:
  named_punct(std::string grouping, Char sep, Char point)
      : test_punct<Char>(std::move(grouping), sep, point) {}

 protected:
  std::basic_string<Char> do_truename() const override {
    // Built from single characters so that the same code gives "Yes" for char and wchar_t.
    return std::basic_string<Char>(1, Char('Y')) + Char('e') + Char('s');
  }
  std::basic_string<Char> do_falsename() const override {
    return std::basic_string<Char>(1, Char('N')) + Char('o');
  }
};

std::locale named_locale(const std::string& grouping) {
  // The comma is the separator of the narrow facet but the decimal point of the wide one, so
  // mixing up the two changes the text.
  std::locale narrow(std::locale::classic(), new named_punct<char>(grouping, ',', ';'));
  return std::locale(narrow, new named_punct<wchar_t>(grouping, L'\u00a0', L','));
}

template <typename Char, typename T>
std::basic_string<Char> format_l(const std::locale& loc, const char* fmt, T value) {
  using context = zant::buffer_context<Char>;
  zant::basic_memory_buffer<Char> buf;
  auto store = zant::make_format_args<context>(value);
  // The view passed below does not own its characters, so the widened format is held in a named
  // string until the call is done.
  std::basic_string<Char> f(fmt, fmt + std::strlen(fmt));
  zant::vformat_to(buf, zant::basic_string_view<Char>(f),
                   zant::basic_format_args<context>(store), zant::locale_handle(loc));
  return to_string(buf);
}

// What a stream imbued with loc writes for value after the manipulators of set.
template <typename Char, typename T, typename Set>
std::basic_string<Char> streamed(const std::locale& loc, T value, Set set) {
  // The standard stream serves as the reference: it gets the same facets through imbue, and set
  // chooses the base, precision or padding that the zant spec names.
  std::basic_ostringstream<Char> os;
  os.imbue(loc);
  set(os);
  // A width set by setw lasts for one output only, so value has to be the first thing written
  // after set.
  os << value;
  return os.str();
}

template <typename Char>
void check_localized_integers(const std::locale& loc) {
  using os_t = std::basic_ostream<Char>;
  auto plain = [](os_t&) {};
  auto hex = [](os_t& os) { os << std::hex; };
  auto upper = [](os_t& os) { os << std::hex << std::uppercase; };
  auto oct = [](os_t& os) { os << std::oct; };
  auto right15 = [](os_t& os) { os << std::setw(15); };
  // std::internal puts the fill between sign and digits, as the '0' flag does: with groups of
  // three, -1234567 at width 15 is -000001,234,567, and the added zeros are not grouped.
  auto zeros15 = [](os_t& os) { os << std::setfill(Char('0')) << std::internal << std::setw(15); };
  for (long long v : {0ll, 7ll, 999ll, 1000ll, 65536ll, -1234567ll, 9223372036854775807ll,
                      -9223372036854775807ll - 1}) {
    SCOPED_TRACE(testing::Message() << "value " << v);
    EXPECT_TRUE(format_l<Char>(loc, "{:L}", v) == streamed<Char>(loc, v, plain));
    EXPECT_TRUE(format_l<Char>(loc, "{:Ld}", v) == streamed<Char>(loc, v, plain));
    EXPECT_TRUE(format_l<Char>(loc, "{:Ln}", v) == streamed<Char>(loc, v, plain));
    EXPECT_TRUE(format_l<Char>(loc, "{:>15L}", v) == streamed<Char>(loc, v, right15));
    EXPECT_TRUE(format_l<Char>(loc, "{:015L}", v) == streamed<Char>(loc, v, zeros15));
    // The cast may cut the value, but both sides get the same cast value, so the comparison holds
    // for the large ones too.
    EXPECT_TRUE(format_l<Char>(loc, "{:L}", static_cast<int>(v)) ==
                streamed<Char>(loc, static_cast<int>(v), plain));
    // A stream writes negative values in hex and octal as two's complement, whereas zant writes a
    // sign and the magnitude, so they cannot be compared.
    if (v < 0) continue;
    auto u = static_cast<unsigned long long>(v);
    EXPECT_TRUE(format_l<Char>(loc, "{:Lx}", u) == streamed<Char>(loc, u, hex));
    EXPECT_TRUE(format_l<Char>(loc, "{:LX}", u) == streamed<Char>(loc, u, upper));
    EXPECT_TRUE(format_l<Char>(loc, "{:Lo}", u) == streamed<Char>(loc, u, oct));
    // The prefix is added by hand, since std::showbase leaves it out for 0, which is among the
    // values, while zant writes 0x0.
    EXPECT_TRUE(format_l<Char>(loc, "{:#Lx}", u) ==
                std::basic_string<Char>(1, Char('0')) + Char('x') +
                    streamed<Char>(loc, u, hex));
    EXPECT_TRUE(format_l<Char>(loc, "{:L}", static_cast<unsigned>(v)) ==
                streamed<Char>(loc, static_cast<unsigned>(v), plain));
  }
  // The largest unsigned value lies beyond the long long values of the loop.
  EXPECT_TRUE(format_l<Char>(loc, "{:L}", 18446744073709551615ull) ==
              streamed<Char>(loc, 18446744073709551615ull, plain));
}

template <typename Char>
void check_localized_floats(const std::locale& loc) {
  using os_t = std::basic_ostream<Char>;
  auto fixed2 = [](os_t& os) { os << std::fixed << std::setprecision(2); };
  auto fixed0 = [](os_t& os) { os << std::fixed << std::setprecision(0); };
  auto sci3 = [](os_t& os) { os << std::scientific << std::setprecision(3); };
  // No fixed or scientific flag is set, which gives a stream the same general notation as type g.
  auto general10 = [](os_t& os) { os << std::setprecision(10); };
  auto right20 = [](os_t& os) { os << std::fixed << std::setprecision(1) << std::setw(20); };
  auto zeros20 = [](os_t& os) {
    os << std::fixed << std::setprecision(1) << std::setfill(Char('0')) << std::internal
       << std::setw(20);
  };
  // 999.5 becomes 1,000 at precision 0 with groups of three, so grouping has to count the digits
  // after rounding.
  for (double v : {0.0, 1.5, -2.25, 999.5, 1234.5, 1234567.891, -9876543.21, 1e15,
                   123456789012345678.0}) {
    SCOPED_TRACE(testing::Message() << "value " << v);
    // The L is accepted before the precision as well as after it, with the same result.
    EXPECT_TRUE(format_l<Char>(loc, "{:L.2f}", v) == streamed<Char>(loc, v, fixed2));
    EXPECT_TRUE(format_l<Char>(loc, "{:.2Lf}", v) == streamed<Char>(loc, v, fixed2));
    EXPECT_TRUE(format_l<Char>(loc, "{:.0Lf}", v) == streamed<Char>(loc, v, fixed0));
    EXPECT_TRUE(format_l<Char>(loc, "{:.3Le}", v) == streamed<Char>(loc, v, sci3));
    EXPECT_TRUE(format_l<Char>(loc, "{:.10Lg}", v) == streamed<Char>(loc, v, general10));
    EXPECT_TRUE(format_l<Char>(loc, "{:>20.1Lf}", v) == streamed<Char>(loc, v, right20));
    EXPECT_TRUE(format_l<Char>(loc, "{:020.1Lf}", v) == streamed<Char>(loc, v, zeros20));
  }
}

template <typename Char>
void check_localized_bools(const std::locale& loc) {
  // Without boolalpha a stream writes 1 or 0 and never asks the facet for its names.
  auto alpha = [](std::basic_ostream<Char>& os) { os << std::boolalpha; };
  for (bool b : {true, false}) {
    EXPECT_TRUE(format_l<Char>(loc, "{:L}", b) == streamed<Char>(loc, b, alpha));
    EXPECT_TRUE(format_l<Char>(loc, "{:Ls}", b) == streamed<Char>(loc, b, alpha));
    // Type d asks for the number, so the locale's names must not appear.
    EXPECT_TRUE(format_l<Char>(loc, "{:Ld}", b) ==
                std::basic_string<Char>(1, Char(b ? '1' : '0')));
  }
}

}  // namespace

TEST(LocaleOptionTest, IntegersAreGroupedAsAStreamOfTheLocaleGroupsThem) {
  // "\2\3" makes only the rightmost group two digits long: 1234567 becomes 12,345,67. The empty
  // string means no groups.
  for (const char* grouping : {"\3", "\3\2", "\1", "\2\3", ""}) {
    // The sizes are control characters, so the trace shows their count instead of the string.
    SCOPED_TRACE(testing::Message() << "grouping of " << std::strlen(grouping));
    std::locale loc = named_locale(grouping);
    check_localized_integers<char>(loc);
    check_localized_integers<wchar_t>(loc);
  }
}

TEST(LocaleOptionTest, FloatsTakeTheLocalesPointAndGroups) {
  for (const char* grouping : {"\3", "\3\2", ""}) {
    SCOPED_TRACE(testing::Message() << "grouping of " << std::strlen(grouping));
    std::locale loc = named_locale(grouping);
    check_localized_floats<char>(loc);
    check_localized_floats<wchar_t>(loc);
  }
}

TEST(LocaleOptionTest, BooleansTakeTheLocalesNames) {
  std::locale loc = named_locale("\3");
  check_localized_bools<char>(loc);
  check_localized_bools<wchar_t>(loc);
}

// A localized field wider than a bounded buffer's window: the fill (of one code unit or
// of several) written in pieces around the grouped digits, after the sign under
// numeric alignment.
TEST(LocaleOptionTest, WideLocalizedFieldsThroughBoundedOutput) {
  std::locale loc = named_locale("\3");
  struct {
    int line;
    const char* format;
    const char* fill;  // each fill character's code units
    // The fill goes between head and tail, except in the centred row, where it goes around both;
    // under numeric alignment head is the sign.
    const char* head;
    const char* tail;
  } rows[] = {
      {__LINE__, "{:*>2000L}", "*", "", "-1,234,567;5"},
      {__LINE__, "{:\xe2\x98\x85<2000L}", "\xe2\x98\x85", "-1,234,567;5", ""},
      {__LINE__, "{:\xe2\x98\x85=2000L}", "\xe2\x98\x85", "-", "1,234,567;5"},
      {__LINE__, "{:02000L}", "0", "-", "1,234,567;5"},
      {__LINE__, "{:\xc3\xa9^2000L}", "\xc3\xa9", "", "-1,234,567;5"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << "row at line " << r.line << ": " << r.format);
    std::string body = std::string(r.head) + r.tail;
    // The width counts characters, not code units. The body has 12, leaving 1988 fill characters;
    // with a fill of three bytes that makes 5964 bytes of fill and 5976 in all.
    std::size_t count = 2000 - body.size();
    std::string fill;
    for (std::size_t i = 0; i < count; ++i) fill += r.fill;
    std::string expected;
    if (std::string(r.format).find('^') != std::string::npos) {
      std::size_t unit = std::string(r.fill).size();
      // The cut is made at a multiple of unit so that no fill character is split. An odd count
      // would leave the extra one on the right.
      expected = fill.substr(0, count / 2 * unit) + body + fill.substr(count / 2 * unit);
    } else {
      expected = r.head + fill + r.tail;
    }
    std::string out;
    // The limit is far above the longest text, so nothing is cut and the reported size must equal
    // the length of the output.
    auto result = zant::format_to_n(std::back_inserter(out), 100000, loc,
                                    zant::runtime_format(r.format), -1234567.5);
    EXPECT_EQ(out, expected);
    EXPECT_EQ(result.size, static_cast<ptrdiff_t>(expected.size()));
    EXPECT_EQ(zant::formatted_size(loc, zant::runtime_format(r.format), -1234567.5),
              expected.size());
  }
}

TEST(LocaleOptionTest, TheStandardsForms) {
  std::locale loc = named_locale("\3");
  EXPECT_EQ(format_l<char>(loc, "{:L}", 'x'), "x");  // a character is not changed
  EXPECT_EQ(format_l<char>(loc, "{:Ld}", 'x'), "120");
  // Without a type an integral value keeps its ".0", as in every float field.
  EXPECT_EQ(format_l<char>(loc, "{:L}", 1234567.0), "1,234,567;0");
  // The decimal point is replaced in exponent notation too; the exponent itself is left as it is.
  EXPECT_EQ(format_l<char>(loc, "{:L}", 1.5e-7), "1;5e-07");
  // Hexadecimal floating-point text keeps the '.' even with L.
  EXPECT_EQ(format_l<char>(loc, "{:La}", 1.5), "0x1.8p+0");
  EXPECT_EQ(format_l<char>(loc, "{:L}", std::numeric_limits<double>::infinity()), "inf");
  EXPECT_EQ(format_l<char>(loc, "{:*^13L}", 1234567), "**1,234,567**");
  EXPECT_EQ(format_l<char>(loc, "{:+L}", 1234), "+1,234");
  // Groups count digits in any base, and the prefix is not part of them: 37 is 100101 in binary,
  // split into 100 and 101.
  EXPECT_EQ(format_l<char>(loc, "{:#Lb}", 37), "0b100,101");
  // Without a locale argument the global one is read, the classic one here.
  EXPECT_EQ(zant::format("{:L}|{:L.1f}|{:L}", 1234567, 1234.5, true), "1234567|1234.5|true");
  EXPECT_EQ(zant::format(L"{:L}|{:L}", 1234567, false), L"1234567|false");
  // L applies to numbers, booleans and characters; with a string or a pointer the call throws
  // instead of ignoring it.
  EXPECT_THROW(format_l<char>(loc, "{:L}", "text"), zant::format_error);
  EXPECT_THROW(format_l<char>(loc, "{:L}", static_cast<const void*>(nullptr)),
               zant::format_error);
}
