// Tests of digit generation (float_to_digits and the Grisu paths) against
// std::to_chars, strtod/strtof, snprintf and David Gay's shortest tables.
#include "src/float/grisu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <string>

namespace zant {
namespace internal {
namespace {

// The value is digits read as an integer times 10^exp10, so 123.456 is {"123456", -3}. Equality
// compares the text, so "10"e0 and "1"e1 differ although they are the same number; expected values
// must match in trailing zeros too.
struct digits_result {
  std::string digits;
  int exp10;
  bool operator==(const digits_result& o) const {
    return digits == o.digits && exp10 == o.exp10;
  }
};

// Lets gtest print a readable value when a comparison fails. It is found by argument-dependent
// lookup, so it has to stay in the same namespace as digits_result.
std::ostream& operator<<(std::ostream& os, const digits_result& d) {
  return os << d.digits << "e" << d.exp10;
}

// The empty braces zero the fields not set below. The fast path is requested throughout, so calls
// that go through float_to_digits can use Grisu and its fallback together.
float_spec make_spec(float_style style, bool single = false) {
  float_spec s{};
  s.style = style;
  s.use_fast_path = true;
  s.single_precision = single;
  return s;
}

// A precision of -1 asks for the shortest digits. The text is built from pointer and size, so it
// does not depend on a terminating zero in the buffer.
template <typename T>
digits_result to_digits(T value, int precision, float_spec spec) {
  memory_buffer buf;
  int exp10 = float_to_digits(value, precision, spec, buf);
  return {std::string(buf.data(), buf.size()), exp10};
}

digits_result shortest(double v) {
  return to_digits(v, -1, make_spec(float_style::general));
}
// Widening float to double is exact, but the flag still matters: it makes "shortest" relative to
// float spacing. Judged as a double, 0.1f would need many more digits than the single "1" expected
// below.
digits_result shortest_single(float v) {
  return to_digits(static_cast<double>(v), -1, make_spec(float_style::general, true));
}

// Digits and exponent of a scientific text "d.ddde+XX" (any exponent width).
digits_result parse_scientific(const std::string& s) {
  // The text must hold an exponent mark; both sources, to_chars in scientific form and printf's
  // %e, write one for finite values.
  size_t epos = s.find_first_of("eE");
  std::string digits = s.substr(0, epos);
  digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
  // Dropping the point multiplies the number by ten for each digit after it, and the exponent
  // makes up for that. "1.23456e+02" gives "123456" and 2 - 5 = -3.
  int exp10 = std::atoi(s.c_str() + epos + 1) - static_cast<int>(digits.size() - 1);
  return {digits, exp10};
}

// The template keeps the argument type, so a float selects the float overload and gets
// float-shortest digits. to_chars writes no terminator, hence the end pointer in the string
// constructor.
template <typename T>
digits_result to_chars_shortest(T v) {
  char text[64];
  auto res = std::to_chars(text, text + sizeof text, v, std::chars_format::scientific);
  return parse_scientific(std::string(text, res.ptr));
}

// Gives text such as "123456e-3", which strtod and strtof accept without a decimal point.
std::string as_text(const digits_result& d) {
  return d.digits + "e" + std::to_string(d.exp10);
}

// Copying the bytes reinterprets the bit pattern without breaking the aliasing rules, as a pointer
// cast would.
double from_bits(uint64_t bits) {
  double v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}
float from_bits32(uint32_t bits) {
  float v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

TEST(GrisuTest, shortest_named_values) {
  struct row {
    // Passed to SCOPED_TRACE, so a failure names the table row and not just the shared loop.
    int line;
    double value;
    const char* digits;
    int exp10;
  };
  // The digits carry no trailing zeros and the exponent absorbs them. 5e-324 is the smallest
  // subnormal, about 4.94e-324, where one digit is enough to read back. For powers of two such as
  // 2^81 the neighbour below is half as far away as the one above, so the interval of decimals
  // that read back is lopsided.
  const row rows[] = {
      {__LINE__, 1.0, "1", 0},
      {__LINE__, 0.1, "1", -1},
      {__LINE__, 0.3, "3", -1},
      {__LINE__, 123.456, "123456", -3},
      {__LINE__, 5e-324, "5", -324},
      {__LINE__, 1.5e-323, "15", -324},
      {__LINE__, 1.7976931348623157e308, "17976931348623157", 292},
      {__LINE__, 9007199254740992.0, "9007199254740992", 0},
      {__LINE__, 1e23, "1", 23},  // the fast path declines this one
      {__LINE__, std::ldexp(1.0, 81), "24178516392292583", 8},
      {__LINE__, std::ldexp(1.0, 91), "24758800785707605", 11},
      {__LINE__, 2.2250738585072014e-308, "22250738585072014", -324},
      {__LINE__, 0.0, "0", 0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.line);
    EXPECT_EQ(shortest(r.value), (digits_result{r.digits, r.exp10}));
  }
  EXPECT_EQ(shortest_single(0.1f), (digits_result{"1", -1}));
  EXPECT_EQ(shortest_single(std::numeric_limits<float>::denorm_min()),
            (digits_result{"1", -45}));
  EXPECT_EQ(shortest_single(std::numeric_limits<float>::max()),
            (digits_result{"34028235", 31}));
}

// Every value of the sweep must equal std::to_chars (digits and exponent) and read
// back exactly.
void check_shortest_double(double v) {
  // The two checks complement each other: to_chars settles length and closeness, strtod proves the
  // round trip with an independent parser. ASSERT macros return only from this helper, so sweeping
  // callers test HasFatalFailure to stop at the first bad value.
  digits_result d = shortest(v);
  ASSERT_EQ(d, to_chars_shortest(v)) << std::hexfloat << v;
  ASSERT_EQ(std::strtod(as_text(d).c_str(), nullptr), v) << std::hexfloat << v;
}
void check_shortest_float(float v) {
  digits_result d = shortest_single(v);
  ASSERT_EQ(d, to_chars_shortest(v)) << std::hexfloat << v;
  ASSERT_EQ(std::strtof(as_text(d).c_str(), nullptr), v) << std::hexfloat << v;
}

TEST(GrisuTest, shortest_doubles_match_to_chars_and_read_back) {
  // The fixed seed makes each run see the same values, so a failure can be reproduced.
  std::mt19937_64 rng(20240601);
  for (int i = 0; i < 30000; ++i) {
    // Random bit patterns, unlike random numbers from a range, spread the samples over nearly all
    // binary exponents. fabs drops the sign, since the digits describe a magnitude.
    double v = std::fabs(from_bits(rng()));
    if (!std::isfinite(v) || v == 0) continue;
    check_shortest_double(v);
    if (HasFatalFailure()) return;
  }
  // Subnormals, and every power of two.
  for (int i = 0; i < 5000; ++i) {
    // The shift leaves 52 bits, exactly the fraction field, so sign and exponent bits are zero and
    // the value is subnormal. Setting the lowest bit rules out zero.
    check_shortest_double(from_bits(rng() >> 12 | 1));
    if (HasFatalFailure()) return;
  }
  // 2^-1074 is the smallest subnormal and 2^1023 the largest finite power of two, so both limits
  // are inclusive.
  for (int e = -1074; e <= 1023; ++e) {
    check_shortest_double(std::ldexp(1.0, e));
    if (HasFatalFailure()) return;
  }
  // Neighbours of powers of ten and of the extremes.
  for (int e = -323; e <= 308; ++e) {
    // Parsing the text gives the double nearest to the power of ten; repeated multiplication would
    // gather rounding errors.
    double p = std::strtod(("1e" + std::to_string(e)).c_str(), nullptr);
    for (double v : {p, std::nextafter(p, 0.0), std::nextafter(p, INFINITY)}) {
      if (v == 0 || !std::isfinite(v)) continue;
      check_shortest_double(v);
      if (HasFatalFailure()) return;
    }
  }
  // The smallest normal is a special power of two: the subnormals below it have the same spacing
  // as the values above it, so its interval is symmetric.
  for (double v : {std::numeric_limits<double>::min(), std::numeric_limits<double>::max(),
                   std::numeric_limits<double>::denorm_min(),
                   std::nextafter(std::numeric_limits<double>::min(), 0.0)})
    check_shortest_double(v);
}

TEST(GrisuTest, shortest_floats_match_to_chars_and_read_back) {
  std::mt19937 rng(77);
  for (int i = 0; i < 30000; ++i) {
    // The mask clears the sign bit, doing the work fabs does in the double sweep.
    float v = from_bits32(static_cast<uint32_t>(rng()) & 0x7fffffff);
    if (!std::isfinite(v) || v == 0) continue;
    check_shortest_float(v);
    if (HasFatalFailure()) return;
  }
  // Small bit patterns are subnormals equal to bits * 2^-149, so this walks consecutive multiples
  // of the smallest float.
  for (uint32_t bits = 1; bits < 5000; ++bits) {  // the smallest subnormals
    check_shortest_float(from_bits32(bits));
    if (HasFatalFailure()) return;
  }
  for (int e = -149; e <= 127; ++e) {
    check_shortest_float(std::ldexp(1.0f, e));
    if (HasFatalFailure()) return;
  }
}

// Rows: hex bits, digits, decimal point (value = 0.digits * 10^point), literal.
void check_gay_table(const char* name, bool single) {
  // The directory comes from a macro that the build must define as a string literal.
  std::ifstream in(std::string(ZANT_TEST_DATA_DIR) + "/" + name);
  ASSERT_TRUE(in) << name;
  std::string line;
  int rows = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string hex, digits, literal;
    int point = 0;
    fields >> hex >> digits >> point >> literal;
    uint64_t bits = std::strtoull(hex.c_str(), nullptr, 16);
    // The table puts the point before the first digit, digits_result after the last, so the digit
    // count is subtracted. "123456" with point 3 gives 3 - 6 = -3.
    digits_result expected{digits, point - static_cast<int>(digits.size())};
    digits_result actual = single
                               ? shortest_single(from_bits32(static_cast<uint32_t>(bits)))
                               : shortest(from_bits(bits));
    ASSERT_EQ(actual, expected) << line;
    ++rows;
  }
  // Without this, a file holding only comments or blank lines would pass with nothing compared.
  EXPECT_GT(rows, 0);
}

TEST(GrisuTest, gay_shortest_doubles) {
  check_gay_table("gay_shortest.tsv", false);
}
TEST(GrisuTest, gay_shortest_floats) {
  check_gay_table("gay_shortest_single.tsv", true);
}

// The Grisu shortest path decides more than 99% of random doubles on its own, and
// every case it declines still comes out right through the exact fallback.
TEST(GrisuTest, fast_path_decides_nearly_every_double) {
  std::mt19937_64 rng(1234);
  int values = 0, declined = 0;
  for (int i = 0; i < 100000; ++i) {
    double v = std::fabs(from_bits(rng()));
    if (!std::isfinite(v) || v == 0) continue;
    ++values;
    char out[grisu_max_digits];
    int count = 0, exp10 = 0, first = 0;
    // Calls the Grisu routine directly, since float_to_digits would hide a refusal behind its
    // fallback. False means no decision was reached, and the output arguments are then not read.
    if (!grisu_shortest(v, false, out, count, exp10, first)) {
      ++declined;
      check_shortest_double(v);
      if (HasFatalFailure()) return;
    }
  }
  // Integer form of "below one percent": with 99900 usable values, at most 998 may be declined.
  // The next check makes sure the fallback comparison above ran at least once.
  EXPECT_LT(declined * 100, values) << declined << " of " << values << " declined";
  EXPECT_GT(declined, 0) << "the sweep never reached the fallback";
}

// Precision requests: significant digits against snprintf's %.*e, and fixed-style
// digits against %.*f, for random values, ties, huge and tiny values.
digits_result printf_e(double v, int digits) {
  char text[512];
  // printf counts the digits after the point, so one is taken off for the digit before it; digits
  // must be at least 1.
  std::snprintf(text, sizeof text, "%.*e", digits - 1, v);
  digits_result d = parse_scientific(text);
  // float_to_digits returns exponent-style digits without trailing zeros, so the reference is
  // trimmed the same way. 1.0 at three digits goes from "100"e-2 to "1"e0. The last digit is kept,
  // so zero stays "0".
  while (d.digits.size() > 1 && d.digits.back() == '0') {
    d.digits.pop_back();
    ++d.exp10;
  }
  return d;
}

digits_result printf_f(double v, int decimals) {
  // The largest double has 309 integral digits, so 400 plus the decimals leaves room for the point
  // and the terminator.
  std::string text(400 + static_cast<size_t>(decimals), '\0');
  int n = std::snprintf(&text[0], text.size(), "%.*f", decimals, v);
  text.resize(static_cast<size_t>(n));
  text.erase(std::remove(text.begin(), text.end(), '.'), text.end());
  // Leading zeros remain: 0.001 at two decimals yields "000" and -2, so comparisons pass this
  // through normalise_fixed.
  return {text, -decimals};
}

// A fixed-style result as the number it stands for, digits * 10^exp10, written
// with exactly `decimals` digits after the point (as %.*f would).
digits_result normalise_fixed(const digits_result& d, int decimals) {
  std::string digits = d.digits;
  int exp10 = d.exp10;
  // Brings the number to the scale of the requested decimals: "5"e0 at two decimals becomes
  // "500"e-2. A nonzero result with a finer exponent than that is left as it is and so fails the
  // comparison.
  while (exp10 > -decimals) {
    digits += '0';
    --exp10;
  }
  // An empty or all-zero string is zero, at whatever exponent.
  if (digits.find_first_not_of('0') == std::string::npos)
    return {std::string(static_cast<size_t>(decimals) + 1, '0'), -decimals};
  // Leading zeros mean a zero integral part.
  size_t first = digits.find_first_not_of('0');
  digits = first == std::string::npos ? "" : digits.substr(first);
  // Pads to one integral digit plus the decimals, as printf writes it: 0.04 at three decimals
  // turns from "40" into "0040".
  if (digits.size() < static_cast<size_t>(decimals) + 1)
    digits.insert(0, static_cast<size_t>(decimals) + 1 - digits.size(), '0');
  return {digits, exp10};
}

std::vector<double> precision_sample() {
  std::vector<double> values = {2.5,      0.125, 0.5,    1.5,    9.995,
                                999.9999, 0.001, 0.04,   0.6,    0.4,
                                1e-5,     1e300, 5e-324, 1e-300, 1.7976931348623157e308,
                                123.456,  0.3,   1e23,   1e22,   4.35,
                                2.675,    1.0};
  // Short decimals whose fixed output at 10 to 17 decimals carries a round-up
  // through a run of 7 to 16 nines (1.234 is 1.2339999999999999857...).
  for (double v : {1.234, 0.7, 0.1, 0.2, 0.9, 3.3, 1e-7, 8.589973e9}) values.push_back(v);
  std::mt19937_64 rng(99);
  for (int i = 0; i < 3000; ++i) {
    double v = std::fabs(from_bits(rng()));
    if (std::isfinite(v) && v != 0) values.push_back(v);
  }
  // Values of ordinary size, where fixed output is short; and exact binary ties.
  for (int i = 0; i < 3000; ++i) {
    // The shift leaves 53 bits, which a double holds exactly, and scaling by a power of two adds
    // no rounding.
    values.push_back(std::ldexp(static_cast<double>(rng() >> 11), -(int)(rng() % 80)));
  }
  // Integers this small plus one half are exact in binary, so zero decimals meets a true tie.
  for (int i = 0; i < 500; ++i)
    values.push_back(static_cast<double>(rng() % 100000) + 0.5);
  return values;
}

TEST(GrisuTest, precision_digits_match_snprintf) {
  for (double v : precision_sample()) {
    // The scaled random samples are not filtered for zero when they are collected, so it is
    // dropped here.
    if (v == 0) continue;
    for (int precision = 0; precision <= 40; ++precision) {
      // Significant digits (precision 0 means one, as in %.0e).
      digits_result e = to_digits(v, precision, make_spec(float_style::exponent));
      ASSERT_EQ(e, printf_e(v, precision > 0 ? precision : 1))
          << std::hexfloat << v << " digits " << precision;
      // With an explicit precision, general style counts significant digits just as exponent style
      // does, so both must give the same result.
      digits_result g = to_digits(v, precision, make_spec(float_style::general));
      ASSERT_EQ(g, e) << std::hexfloat << v << " digits " << precision;
      if (v < 1e30) {
        digits_result f = to_digits(v, precision, make_spec(float_style::fixed));
        // Both sides are normalised because fixed results may be empty or lack the leading zeros
        // that printf writes, while standing for the same number.
        ASSERT_EQ(normalise_fixed(f, precision),
                  normalise_fixed(printf_f(v, precision), precision))
            << std::hexfloat << v << " decimals " << precision << " got " << f;
      }
    }
  }
}

TEST(GrisuTest, precision_named_values) {
  struct row {
    int line;
    double value;
    int precision;
    float_style style;
    const char* digits;
    int exp10;
  };
  const auto fixed = float_style::fixed, exponent = float_style::exponent;
  // No normalising here: the rows pin the exact shape of the result. Fixed digits keep trailing
  // zeros ("1500"e-3) while exponent digits lose them. 9.995 is stored slightly below its decimal
  // text, so it rounds to "999", and 999.9999 carries into an extra digit, "100000".
  const row rows[] = {
      {__LINE__, 1.5, 3, fixed, "1500", -3},
      {__LINE__, 123.456, 2, fixed, "12346", -2},
      {__LINE__, 9.995, 2, fixed, "999", -2},
      {__LINE__, 999.9999, 2, fixed, "100000", -2},
      {__LINE__, 0.001, 2, fixed, "0", -2},
      {__LINE__, 0.04, 1, fixed, "0", -1},
      {__LINE__, 0.6, 0, fixed, "1", 0},
      {__LINE__, 0.4, 0, fixed, "0", 0},
      {__LINE__, 1e-5, 3, fixed, "", -4},
      {__LINE__, 2.5, 0, fixed, "2", 0},  // a tie: printf rounds it to even
      {__LINE__, 0.5, 0, fixed, "0", 0},  // likewise
      {__LINE__, 0.0, 3, fixed, "000", -3},
      {__LINE__, 0.0, 0, fixed, "0", 0},
      {__LINE__, 1.0, 3, exponent, "1", 0},
      {__LINE__, 9.9999, 3, exponent, "1", 1},
      {__LINE__, 1.6, 0, exponent, "2", 0},
      {__LINE__, 1234.0, 0, exponent, "1", 3},
      {__LINE__, 1.5, 0, exponent, "2", 0},  // a tie, through printf
      {__LINE__, 0.0, 5, exponent, "0", 0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.line);
    EXPECT_EQ(to_digits(r.value, r.precision, make_spec(r.style)),
              (digits_result{r.digits, r.exp10}));
  }
  // 1e300 with 17 decimals: the exact 301 integral digits, then 17 zeros.
  digits_result big = to_digits(1e300, 17, make_spec(fixed));
  EXPECT_EQ(big.exp10, -17);
  EXPECT_EQ(big.digits.size(), 318u);
  // The double nearest to 1e300 is not exactly that power of ten, so only the leading 17 digits
  // are a one followed by zeros. Being an integer, it has nothing but zeros from index 301 on.
  EXPECT_EQ(big.digits.substr(0, 17), "10000000000000000");
  EXPECT_EQ(big.digits.substr(301), std::string(17, '0'));
}

TEST(GrisuTest, grisu_precision_declines_ties_and_large_fixed_values) {
  char out[grisu_max_digits];
  int count = 0, exp10 = 0;
  // The third argument selects the meaning of the precision: true counts decimals, false counts
  // significant digits. A tie cannot be settled from an approximate remainder, so the routine must
  // refuse it.
  EXPECT_FALSE(grisu_precision(2.5, 0, true, out, count, exp10));
  EXPECT_FALSE(grisu_precision(0.5, 0, true, out, count, exp10));
  EXPECT_FALSE(grisu_precision(1.5, 0, false, out, count, exp10));
  EXPECT_FALSE(grisu_precision(1e300, 17, true, out, count, exp10));
  // Must be fatal on failure, because out and count are read next. For the same request
  // float_to_digits yields "1", without the zeros.
  ASSERT_TRUE(grisu_precision(1.0, 3, false, out, count, exp10));
  EXPECT_EQ(std::string(out, static_cast<size_t>(count)), "100");  // untrimmed
}

// Arguments are divisor, remainder and error bound. A verdict needs the whole range remainder ±
// error on one side of half the divisor, where touching the half still counts: 49 ± 1 reaches 50
// and rounds down, 51 ± 1 rounds up, but 49 ± 2 spans 47 to 51 and stays undecided.
TEST(GrisuTest, decide_rounding_verdicts) {
  EXPECT_EQ(decide_rounding(100, 10, 1), round_verdict::round_down);
  EXPECT_EQ(decide_rounding(100, 90, 1), round_verdict::round_up);
  EXPECT_EQ(decide_rounding(100, 50, 1), round_verdict::undecided);  // exact half
  EXPECT_EQ(decide_rounding(100, 49, 1), round_verdict::round_down);
  EXPECT_EQ(decide_rounding(100, 51, 1), round_verdict::round_up);
  EXPECT_EQ(decide_rounding(100, 48, 2), round_verdict::round_down);
  EXPECT_EQ(decide_rounding(100, 49, 2), round_verdict::undecided);
  // Near the top of the 64-bit range nothing overflows.
  uint64_t big = ~uint64_t(0);
  // Doubling this remainder would wrap around in 64 bits and make it look small, so the comparison
  // has to be arranged without such a sum.
  EXPECT_EQ(decide_rounding(big, big - 3, 1), round_verdict::round_up);
  EXPECT_EQ(decide_rounding(big, 3, 1), round_verdict::round_down);
}

TEST(GrisuTest, long_double) {
  // As wide as double or wider, long double values read back exactly and agree with
  // the runtime's printf at a precision.
  const long double values[] = {1.0L, 0.1L, 1.0L / 3, 1e300L, 5e-324L, 123.456L, 2.5L};
  for (long double v : values) {
    // The narrowing to double only labels the trace; the checks use the full value.
    SCOPED_TRACE(static_cast<double>(v));
    digits_result d = to_digits(v, -1, make_spec(float_style::general));
    EXPECT_EQ(std::strtold(as_text(d).c_str(), nullptr), v) << d;
    EXPECT_LE(d.digits.size(),
              static_cast<size_t>(std::numeric_limits<long double>::max_digits10));
    // One digit less must not read back (the result is the shortest).
    if (d.digits.size() > 1) {
      // Asks for one significant digit fewer, which gives the closest shorter decimal. For 2.5
      // that is "2", which reads back as a different number.
      memory_buffer buf;
      int exp10 = float_to_digits(v, static_cast<int>(d.digits.size()) - 1,
                                  make_spec(float_style::exponent), buf);
      std::string shorter(buf.data(), buf.size());
      EXPECT_NE(std::strtold((shorter + "e" + std::to_string(exp10)).c_str(), nullptr),
                v);
    }
    for (int precision : {0, 1, 5, 17, 25}) {
      char text[256];
      // Precision 0 is treated as one significant digit, hence no digits after the point. The
      // trimming repeats printf_e, which takes a double and would lose the extra bits.
      std::snprintf(text, sizeof text, "%.*Le", precision > 0 ? precision - 1 : 0, v);
      digits_result expected = parse_scientific(text);
      while (expected.digits.size() > 1 && expected.digits.back() == '0') {
        expected.digits.pop_back();
        ++expected.exp10;
      }
      EXPECT_EQ(to_digits(v, precision, make_spec(float_style::exponent)), expected)
          << precision;
    }
  }
  EXPECT_EQ(to_digits(0.0L, -1, make_spec(float_style::general)),
            (digits_result{"0", 0}));
  EXPECT_EQ(to_digits(0.1L, -1, make_spec(float_style::general)),
            (digits_result{"1", -1}));
}

// decide_rounding's preconditions stay checked in optimised builds, each with its
// own report.
TEST(GrisuDeathTest, RoundingPreconditionsAreReported) {
  // EXPECT_DEATH runs the call in a child process and matches its error output, so the abort does
  // not end the test run. The remainder equals the divisor here, the first value out of range.
  EXPECT_DEATH(
      decide_rounding(100, 100, 1),
      "grisu\\.cc:.*: assertion failed: rounding remainder not below the divisor$");
  // An error of 100 breaks both error limits, so expecting this message also fixes the order: the
  // check against the divisor comes before the one against its half.
  EXPECT_DEATH(decide_rounding(100, 10, 100),
               "grisu\\.cc:.*: assertion failed: rounding error not below the divisor$");
  // 50 is below the divisor but not below its half, so only the last check can report it.
  EXPECT_DEATH(
      decide_rounding(100, 10, 50),
      "grisu\\.cc:.*: assertion failed: rounding error not below half the divisor$");
}

}  // namespace
}  // namespace internal
}  // namespace zant
