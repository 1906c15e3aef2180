// Tests of the 128-bit integers (__int128, unsigned __int128) as arguments: every
// integer presentation, sign, '#', '0', width, fill and alignment, 'n', narrow and
// wide, exact against digits this file computes by repeated division; their kinds,
// their visit, and the checks of their specs.
#include <gtest/gtest.h>

#include <locale>
#include <string>
#include <type_traits>
#include <vector>

#include "zant/format.h"

#if ZANT_HAS_INT128

namespace {

__extension__ typedef __int128 i128;
__extension__ typedef unsigned __int128 u128;

constexpr u128 u128_max = ~static_cast<u128>(0);
constexpr i128 i128_max = static_cast<i128>(u128_max >> 1);
constexpr i128 i128_min = -i128_max - 1;

// The digits of magnitude in base (2, 8, 10 or 16), by repeated division.
std::string digits_of(u128 magnitude, unsigned base, bool upper = false) {
  const char* chars = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string r;
  do {
    r.insert(r.begin(), chars[static_cast<unsigned>(magnitude % base)]);
    magnitude /= base;
  } while (magnitude != 0);
  return r;
}

#if ZANT_LOCALE
// digits with a ',' between groups of three, from the right.
std::string grouped(const std::string& digits) {
  std::string r;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i != 0 && (digits.size() - i) % 3 == 0) r += ',';
    r += digits[i];
  }
  return r;
}
#endif

std::string pad_left(const std::string& s, size_t width, char fill = ' ') {
  return s.size() >= width ? s : std::string(width - s.size(), fill) + s;
}
std::string pad_right(const std::string& s, size_t width, char fill = ' ') {
  return s.size() >= width ? s : s + std::string(width - s.size(), fill);
}
std::string pad_center(const std::string& s, size_t width, char fill = ' ') {
  if (s.size() >= width) return s;
  size_t left = (width - s.size()) / 2;
  return std::string(left, fill) + s + std::string(width - s.size() - left, fill);
}

struct value_row {
  int line;
  bool negative;
  u128 magnitude;
};

// A value's expected text for each spec the test uses, built from its digits.
struct expectations {
  std::string sign, dec, hex, hex_upper, bin, oct;

  explicit expectations(const value_row& v)
      : sign(v.negative ? "-" : ""),
        dec(digits_of(v.magnitude, 10)),
        hex(digits_of(v.magnitude, 16)),
        hex_upper(digits_of(v.magnitude, 16, true)),
        bin(digits_of(v.magnitude, 2)),
        oct(digits_of(v.magnitude, 8)) {}

  std::vector<std::pair<std::string, std::string>> cases() const {
    std::string plus = v_negative() ? "-" : "+";
    std::string space = v_negative() ? "-" : " ";
    bool zero = dec == "0";
    return {
        {"{}", sign + dec},
        {"{:d}", sign + dec},
        {"{:+}", plus + dec},
        {"{: d}", space + dec},
        {"{:x}", sign + hex},
        {"{:#x}", sign + "0x" + hex},
        {"{:#X}", sign + "0X" + hex_upper},
        {"{:b}", sign + bin},
        {"{:#B}", sign + "0B" + bin},
        {"{:o}", sign + oct},
        {"{:#o}", sign + (zero ? "" : "0") + oct},
        {"{:>50}", pad_left(sign + dec, 50)},
        {"{:*<50}", pad_right(sign + dec, 50, '*')},
        {"{:_^51}", pad_center(sign + dec, 51, '_')},
        {"{:050}", sign + pad_left(dec, 50 - sign.size(), '0')},
        {"{:+#045x}", plus + "0x" + pad_left(hex, 42, '0')},
        {"{:>{}}", pad_left(sign + dec, 60)},
    };
  }
  bool v_negative() const { return !sign.empty(); }
};

template <typename Char>
std::basic_string<Char> widen(const std::string& s) {
  return std::basic_string<Char>(s.begin(), s.end());
}

template <typename T>
void check_value(const value_row& v, T value) {
  SCOPED_TRACE(testing::Message() << "value at line " << v.line);
  expectations e(v);
  for (const auto& c : e.cases()) {
    // The sign flags are for signed integers, as for the narrower ones.
    bool sign_flag =
        c.first.find('+') != std::string::npos || c.first.find(' ') != std::string::npos;
    if (sign_flag && std::is_same<T, u128>::value) continue;
    SCOPED_TRACE(c.first);
    EXPECT_EQ(zant::format(zant::runtime_format(c.first), value, 60), c.second);
    std::wstring wide_format = widen<wchar_t>(c.first);
    EXPECT_EQ(zant::format(zant::runtime_format(wide_format), value, 60),
              widen<wchar_t>(c.second));
  }
#if ZANT_LOCALE
  // The locale's digit groups ('n').
  struct thousands : std::numpunct<char> {
    char do_thousands_sep() const override { return ','; }
    std::string do_grouping() const override { return "\3"; }
  };
  std::locale loc(std::locale::classic(), new thousands);
  EXPECT_EQ(zant::format(loc, "{:n}", value), e.sign + grouped(e.dec));
#else
  EXPECT_EQ(zant::format("{:n}", value), e.sign + e.dec);  // the C locale: no groups
#endif
  // The "{}" shortcut of format_to into a buffer.
  zant::memory_buffer buf;
  zant::format_to(buf, "{}", value);
  EXPECT_EQ(zant::to_string(buf), e.sign + e.dec);
}

TEST(Int128Test, SignedValuesInEveryPresentation) {
  std::vector<value_row> rows = {
      {__LINE__, false, 0},
      {__LINE__, false, 1},
      {__LINE__, true, 1},
      {__LINE__, false, static_cast<u128>(UINT64_MAX)},
      {__LINE__, false, static_cast<u128>(UINT64_MAX) + 1},
      {__LINE__, true, static_cast<u128>(UINT64_MAX) + 2},
      {__LINE__, false, static_cast<u128>(i128_max)},
      {__LINE__, true, static_cast<u128>(i128_max) + 1},  // the most negative value
      {__LINE__, false,
       static_cast<u128>(10000000000000000000ULL) * 10000000000000000000ULL},
      {__LINE__, true,
       static_cast<u128>(10000000000000000000ULL) * 10000000000000000000ULL - 1},
  };
  for (const value_row& v : rows) {
    i128 value =
        v.negative ? static_cast<i128>(0 - v.magnitude) : static_cast<i128>(v.magnitude);
    check_value(v, value);
  }
  EXPECT_EQ(zant::format("{}", i128_min), "-170141183460469231731687303715884105728");
}

TEST(Int128Test, UnsignedValuesInEveryPresentation) {
  std::vector<value_row> rows = {
      {__LINE__, false, 0},
      {__LINE__, false, 42},
      {__LINE__, false, static_cast<u128>(UINT64_MAX) * 3},
      {__LINE__, false, u128_max},
      {__LINE__, false, u128_max / 10 * 10},
  };
  for (const value_row& v : rows) check_value(v, v.magnitude);
  EXPECT_EQ(zant::format("{}", u128_max), "340282366920938463463374607431768211455");
}

TEST(Int128Test, SpecFaults) {
  using zant::internal::check_format_string;
  struct fault_row {
    int line;
    const char* format;
    const char* message;
  };
  std::vector<fault_row> rows = {
      {__LINE__, "{:.2}", "precision not allowed for this argument type"},
      {__LINE__, "{:s}", "invalid type specifier"},
      {__LINE__, "{:f}", "invalid type specifier"},
      {__LINE__, "{1:{0}}", "width is not integer"},
  };
  for (const fault_row& r : rows) {
    SCOPED_TRACE(testing::Message() << "row at line " << r.line << ": " << r.format);
    std::string run, checked;
    try {
      zant::format(zant::runtime_format(r.format), i128(1), u128(2));
    } catch (const zant::format_error& e) {
      run = e.what();
    }
    try {
      check_format_string<char, i128, u128>(r.format);
    } catch (const zant::format_error& e) {
      checked = e.what();
    }
    EXPECT_EQ(run, r.message);
    EXPECT_EQ(checked, r.message);
  }
  // A sign on an unsigned value, as for the narrower unsigned integers.
  for (const char* format : {"{:+}", "{: }", "{:-x}"}) {
    SCOPED_TRACE(format);
    std::string run;
    try {
      zant::format(zant::runtime_format(format), u128(1));
    } catch (const zant::format_error& e) {
      run = e.what();
    }
    EXPECT_EQ(run, "format specifier requires signed argument");
  }
}

static_assert(zant::internal::check_format_string<char, i128, u128>("{:+#x} {:>40b}"),
              "");
static_assert(zant::internal::check_format_string<char, i128, u128>("{:c}{:<3c}"), "");

// 'c' as for the narrower integers: the value as one code unit, when it is one.
TEST(Int128Test, CharacterPresentation) {
  EXPECT_EQ(zant::format("{:c}|{:*<3c}|{:^3c}", i128(65), u128(66), i128(-3)),
            std::string("A|B**| ") + '\xfd' + " ");
  EXPECT_EQ(zant::format(L"{:c}|{:>3c}", i128(0x2605), u128(90)), L"\u2605|  Z");
  for (i128 v : {i128(128), i128(-129), static_cast<i128>(u128(1) << 100), i128_min}) {
    std::string run;
    try {
      zant::format(zant::runtime_format("{:c}"), v);
    } catch (const zant::format_error& e) {
      run = e.what();
    }
    EXPECT_EQ(run, "integer out of range for a character");
  }
  std::string run;
  try {
    zant::format(zant::runtime_format(L"{:c}"), u128_max);
  } catch (const zant::format_error& e) {
    run = e.what();
  }
  EXPECT_EQ(run, "integer out of range for a character");
}

// What a visitor written for the standard's alternatives sees: a handle formats
// the value; every other alternative is "other".
struct visitor {
  std::string operator()(zant::basic_format_arg<zant::format_context>::handle h) const {
    zant::memory_buffer out;
    zant::format_context ctx(out, zant::format_args());
    zant::format_parse_context parse(zant::string_view("}"));
    h.format(parse, ctx);
    return zant::to_string(out);
  }
  template <typename T>
  std::string operator()(T) const {
    return "other";
  }
};

TEST(Int128Test, KindsAndVisits) {
  using mapper = zant::internal::arg_mapper<zant::format_context>;
  static_assert(mapper::kind_of<i128>() == zant::int128_kind, "");
  static_assert(mapper::kind_of<u128>() == zant::uint128_kind, "");
  static_assert(mapper::kind_of<const u128>() == zant::uint128_kind, "");
  // A visitor written for the standard's alternatives sees a 128-bit integer as a
  // handle, which formats it.
  auto store = zant::make_format_args(i128(-5));
  zant::format_args args(store);
  EXPECT_EQ(zant::visit_format_arg(visitor(), args.get(0)), "-5");
}

}  // namespace

#endif
