// Tests of <zant/ostream.h>: values formatted through their operator<< (via_ostream and
// ostream_formatter), narrow and wide, and print and println to std::ostream.
#include "zant/ostream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ios>
#include <locale>
#include <new>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A value with an operator<< for both stream types, which writes through the stream's
// formatted output (so that the stream's locale and flags apply).
struct money {
  long long cents;
};

template <typename Char>
std::basic_ostream<Char>& operator<<(std::basic_ostream<Char>& os, const money& m) {
  return os << m.cents / 100 << Char('.') << (m.cents % 100 < 10 ? "0" : "")
            << m.cents % 100;
}

// A value whose operator<< writes code unit by code unit (the stream buffer's
// overflow), count of them.
struct repeated {
  char unit;
  int count;
};

std::ostream& operator<<(std::ostream& os, const repeated& r) {
  for (int i = 0; i < r.count; ++i) os.put(r.unit);
  return os;
}

// A value whose operator<< changes the stream's flags: they must not reach the next
// field, which gets a stream of its own.
struct hex_byte {
  int value;
};

std::ostream& operator<<(std::ostream& os, const hex_byte& h) {
  return os << std::hex << std::showbase << h.value;
}

// Values whose operator<< fails: by the stream's state, or by an exception.
struct refused {};
std::ostream& operator<<(std::ostream& os, const refused&) {
  os << "part";
  os.setstate(std::ios_base::failbit);
  return os;
}

struct broken {};
std::ostream& operator<<(std::ostream& os, const broken&) {
  os << "before";
  throw std::runtime_error("broken operator<<");
}

}  // namespace

// A type formatted through its operator<< by default, with the spec of a string.
struct point {
  int x, y;
};

std::ostream& operator<<(std::ostream& os, const point& p) {
  return os << '(' << p.x << ", " << p.y << ')';
}
std::wostream& operator<<(std::wostream& os, const point& p) {
  return os << L'<' << p.x << L' ' << p.y << L'>';
}

template <>
struct zant::formatter<point> : zant::ostream_formatter<> {};
template <>
struct zant::formatter<point, wchar_t> : zant::ostream_formatter<wchar_t> {};

namespace {

using zant::via_ostream;

// ---- via_ostream
// ---------------------------------------------------------------------------

TEST(OstreamViaOstreamTest, FormatsTheTextOfOperatorShiftWithTheSpecOfAString) {
  struct row {
    int line;
    std::string text;
    std::string expected;
  };
  const money m{123456};  // "1234.56"
  const row rows[] = {
      {__LINE__, zant::format("{}", via_ostream(m)), "1234.56"},
      {__LINE__, zant::format("[{:>9}]", via_ostream(m)), "[  1234.56]"},
      {__LINE__, zant::format("[{:*<9}]", via_ostream(m)), "[1234.56**]"},
      {__LINE__, zant::format("[{:-^11}]", via_ostream(m)), "[--1234.56--]"},
      {__LINE__, zant::format("[{:9}]", via_ostream(m)), "[1234.56  ]"},
      // A width below the text's length cuts nothing; a precision does, as a string's.
      {__LINE__, zant::format("[{:3}]", via_ostream(m)), "[1234.56]"},
      {__LINE__, zant::format("[{:.4}]", via_ostream(m)), "[1234]"},
      {__LINE__, zant::format("[{:>6.2s}]", via_ostream(m)), "[    12]"},
      {__LINE__, zant::format("[{:>{}}]", via_ostream(m), 8), "[ 1234.56]"},
      {__LINE__, zant::format("[{1:^{0}}]", 9, via_ostream(money{5})), "[  0.05   ]"},
      {__LINE__, zant::format("{v:>8}|{v}", zant::arg("v", via_ostream(m))),
       " 1234.56|1234.56"},
      {__LINE__, zant::format("{:s}", via_ostream(point{1, 2})), "(1, 2)"},
      // Built-in types too, through the standard operators.
      {__LINE__, zant::format("{}|{:>5}", via_ostream(42), via_ostream(1.5)), "42|  1.5"},
      {__LINE__, zant::format("{}", via_ostream(std::string("a b"))), "a b"},
      {__LINE__, zant::format("[{:4}]", via_ostream(repeated{'x', 0})), "[    ]"},
      // The flags an operator sets stay in its own stream.
      {__LINE__, zant::format("{} {}", via_ostream(hex_byte{255}), via_ostream(255)),
       "0xff 255"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.line);
    EXPECT_EQ(r.text, r.expected);
  }
}

TEST(OstreamViaOstreamTest, WideCallsWriteThroughAWideStream) {
  struct row {
    int line;
    std::wstring text;
    std::wstring expected;
  };
  const row rows[] = {
      {__LINE__, zant::format(L"{}", via_ostream(money{705})), L"7.05"},
      {__LINE__, zant::format(L"[{:*>6}]", via_ostream(money{705})), L"[**7.05]"},
      {__LINE__, zant::format(L"[{:^8}]", via_ostream(point{3, 4})), L"[ <3 4>  ]"},
      {__LINE__, zant::format(L"{}|{:.2}", via_ostream(L"w\u00e9"), via_ostream(7.25)),
       L"w\u00e9|7."},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.line);
    EXPECT_EQ(r.text, r.expected);
  }
}

TEST(OstreamViaOstreamTest, SpecsThatAStringRefusesAreFormatErrors) {
  struct row {
    int line;
    const char* format;
    const char* message;
  };
  const row rows[] = {
      {__LINE__, "{:d}", "invalid type specifier"},
      {__LINE__, "{:+}", "format specifier requires numeric argument"},
      {__LINE__, "{:08}", "format specifier requires numeric argument"},
      {__LINE__, "{:>{}}", "argument index out of range"},
      // As for every type with a formatter of its own.
      {__LINE__, "{:x<", "unknown format specifier"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.line);
    try {
      zant::format(zant::runtime_format(r.format), via_ostream(money{1}));
      ADD_FAILURE() << "no format_error";
    } catch (const zant::format_error& e) {
      EXPECT_STREQ(e.what(), r.message);
    }
  }
}

TEST(OstreamViaOstreamTest, TheSpecIsCheckedWithTheFormatString) {
  // What a constant format string's check finds (at compile time in C++20 and for
  // ZANT_CHECKED strings; tests/compile_fail has those), run here at run time.
  auto check = [](const char* s) {
    try {
      zant::internal::check_format_string<char, zant::streamed_value<money>, int>(s);
      return std::string("ok");
    } catch (const zant::format_error& e) {
      return std::string(e.what());
    }
  };
  EXPECT_EQ(check("{:>{}}"), "ok");
  EXPECT_EQ(check("{:*^8.3}"), "ok");
  EXPECT_EQ(check("{:d}"), "invalid type specifier");
  EXPECT_EQ(check("{:>{}} {}"), "argument index out of range");
  EXPECT_EQ(check("{0:{0}}"), "width is not integer");
}

#if ZANT_LOCALE
TEST(OstreamViaOstreamTest, TheCallsLocaleReachesTheStream) {
  struct comma_thousands : std::numpunct<char> {
    char do_thousands_sep() const override { return ','; }
    std::string do_grouping() const override { return "\3"; }
  };
  std::locale loc(std::locale::classic(), new comma_thousands);
  EXPECT_EQ(zant::format(loc, "{}|{}", via_ostream(1234567), 1234567),
            "1,234,567|1234567");
  EXPECT_EQ(zant::format(loc, "{:>8}", via_ostream(money{123456})), "1,234.56");
  // Without one the stream has the global locale, as a stream made anew has.
  EXPECT_EQ(zant::format("{}", via_ostream(1234567)), "1234567");
  std::locale saved = std::locale::global(loc);
  std::string global = zant::format("{}", via_ostream(1234567));
  std::locale::global(saved);
  EXPECT_EQ(global, "1,234,567");
}
#else
TEST(OstreamViaOstreamTest, TheStreamHasTheClassicLocale) {
  // Built without locales, every call takes the C locale, the stream's included:
  // the global locale does not reach it.
  struct comma_thousands : std::numpunct<char> {
    char do_thousands_sep() const override { return ','; }
    std::string do_grouping() const override { return "\3"; }
  };
  std::locale saved =
      std::locale::global(std::locale(std::locale::classic(), new comma_thousands));
  std::string global =
      zant::format("{}|{:>9}", via_ostream(1234567), via_ostream(money{123456}));
  std::locale::global(saved);
  EXPECT_EQ(global, "1234567|  1234.56");
}
#endif

TEST(OstreamViaOstreamTest, LongTextsGoWhole) {
  for (int count : {499, 500, 501, 5000}) {
    SCOPED_TRACE(count);
    EXPECT_EQ(zant::format("{}", via_ostream(repeated{'r', count})),
              std::string(static_cast<size_t>(count), 'r'));
    EXPECT_EQ(zant::format("{:>{}}|", via_ostream(repeated{'r', count}), count + 2),
              "  " + std::string(static_cast<size_t>(count), 'r') + "|");
  }
  zant::memory_buffer buf;
  zant::format_to(buf, "{}", "ab");
  zant::format_to(buf, "{}{}", via_ostream(repeated{'q', 700}), '!');
  EXPECT_EQ(zant::to_string(buf), "ab" + std::string(700, 'q') + "!");
}

// A buffer of a fixed capacity that cannot grow: enlarge throws std::bad_alloc.
class fixed_buffer : public zant::buffer<char> {
 public:
  fixed_buffer() : zant::buffer<char>(store_, 0, sizeof store_) {}
  void enlarge(size_t) override { throw std::bad_alloc(); }

 private:
  char store_[8];
};

TEST(OstreamViaOstreamTest, FailuresOfTheOperatorAndOfTheOutputLeaveAsTheyAre) {
  // A failure that the operator only states in the stream's bits is a format_error.
  try {
    zant::format("{}", via_ostream(refused{}));
    ADD_FAILURE() << "no format_error";
  } catch (const zant::format_error& e) {
    EXPECT_STREQ(e.what(), "cannot write value through operator<<");
  }
  // An exception of the operator leaves as it is, after what the call wrote before.
  zant::memory_buffer buf;
  EXPECT_THROW(zant::format_to(buf, "[{}]", via_ostream(broken{})), std::runtime_error);
  EXPECT_EQ(zant::to_string(buf), "[before");
  // An output that cannot grow fails with its own exception, not the stream's badbit.
  fixed_buffer small;
  EXPECT_THROW(zant::format_to(small, "{}", via_ostream(repeated{'z', 20})),
               std::bad_alloc);
  EXPECT_EQ(std::string(small.data(), small.size()), "zzzzzzzz");
  fixed_buffer small_padded;
  EXPECT_THROW(zant::format_to(small_padded, "{:>30}", via_ostream(money{123456})),
               std::bad_alloc);
}

// ---- ostream_formatter
// ---------------------------------------------------------------------

TEST(OstreamFormatterTest, ATypeDerivingFromItFormatsThroughItsOperator) {
  EXPECT_EQ(zant::format("{}", point{1, 2}), "(1, 2)");
  EXPECT_EQ(zant::format("[{:>8}] [{:_<8}]", point{1, 2}, point{3, 4}),
            "[  (1, 2)] [(3, 4)__]");
  EXPECT_EQ(zant::format("{p:^10}|{p:.3}", zant::arg("p", point{5, 6})),
            "  (5, 6)  |(5,");
  EXPECT_EQ(zant::format(L"{}|{:>6}", point{1, 2}, point{3, 4}), L"<1 2>| <3 4>");
  EXPECT_EQ(zant::to_string(point{7, 8}), "(7, 8)");
  try {
    zant::format(zant::runtime_format("{:#}"), point{1, 2});
    ADD_FAILURE() << "no format_error";
  } catch (const zant::format_error& e) {
    EXPECT_STREQ(e.what(), "format specifier requires numeric argument");
  }
  static_assert(zant::internal::parse_is_constexpr<zant::formatter<point>, char>(0),
                "the spec of a streamed type is checked at compile time");
}

// ---- print and println to streams
// ----------------------------------------------------------

TEST(OstreamStreamPrintTest, WritesTheTextAndNothingElse) {
  std::ostringstream out;
  out << "<";
  zant::print(out, "{}-{:>4}|", 42, "ab");
  zant::print(out, zant::runtime_format(std::string("{0}{0}")), 'x');
  zant::vprint(out, "{}", zant::format_args(zant::make_format_args(-7)));
  zant::println(out, "{}", via_ostream(money{199}));
  zant::println(out, "");
  EXPECT_EQ(out.str(), "<42-  ab|xx-71.99\n\n");
  EXPECT_TRUE(out.good());

  std::wostringstream wide;
  zant::print(wide, L"{}:{:*^5}", L"w\u00e9", 7);
  zant::println(wide, L"|{}", point{1, 2});
  zant::vprint(wide, L"{}", zant::wformat_args(zant::make_wformat_args(L'!')));
  EXPECT_EQ(wide.str(), L"w\u00e9:**7**|<1 2>\n!");
}

TEST(OstreamStreamPrintTest, TheStreamsWidthAndFlagsDoNotApply) {
  std::ostringstream out;
  out.width(10);
  out.fill('*');
  out << std::hex << std::uppercase;
  zant::print(out, "{}|{}", 255, "ab");
  EXPECT_EQ(out.str(), "255|ab");
}

TEST(OstreamStreamPrintTest, LongTextsGoInOneWrite) {
  // A stream buffer that records the size of each write it is handed.
  struct recording_buf : std::streambuf {
    std::string text;
    std::vector<std::streamsize> writes;
    std::streamsize xsputn(const char* s, std::streamsize n) override {
      text.append(s, static_cast<size_t>(n));
      writes.push_back(n);
      return n;
    }
    int_type overflow(int_type c) override {
      if (c != traits_type::eof()) text.push_back(static_cast<char>(c));
      writes.push_back(1);
      return traits_type::not_eof(c);
    }
  };
  recording_buf sb;
  std::ostream out(&sb);
  std::string long_text(2000, 'l');
  zant::println(out, "{}{}", long_text, 1);
  EXPECT_EQ(sb.text, long_text + "1\n");
  EXPECT_EQ(sb.writes, std::vector<std::streamsize>{2002});
}

TEST(OstreamStreamPrintTest, FailuresAreTheStreams) {
  // A malformed format string: nothing reaches the stream.
  std::ostringstream out;
  EXPECT_THROW(zant::print(out, zant::runtime_format("ab{}}"), 1), zant::format_error);
  EXPECT_EQ(out.str(), "");
  // A stream that takes nothing: its badbit says so, and where it asks for an
  // exception it throws one.
  struct full_buf : std::streambuf {
    std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
    int_type overflow(int_type) override { return traits_type::eof(); }
  };
  full_buf sb;
  std::ostream full(&sb);
  zant::print(full, "{}", "lost");
  EXPECT_TRUE(full.bad());
  full.clear();
  full.exceptions(std::ios_base::badbit);
  EXPECT_THROW(zant::println(full, "{}", 1), std::ios_base::failure);
  // A stream that has failed already is left as it is.
  std::ostringstream failed;
  failed.setstate(std::ios_base::failbit);
  zant::print(failed, "{}", 1);
  EXPECT_EQ(failed.str(), "");
}

}  // namespace
