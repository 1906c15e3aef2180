// Tests of the fixed-capacity big integers and the exact shortest-digits fallback.
#include "src/float/bignum.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "src/float/exact_shortest.h"
#include "src/float/grisu.h"

namespace zant {
namespace internal {
namespace {

// The value as a decimal string, by repeated division (through the bignum's own
// quotient digits would be circular, so use the words directly).
std::string decimal(const bignum& x) {
  std::vector<uint32_t> words;
  for (int i = 0; i < x.num_bigits(); ++i) words.push_back(x.bigit_at(i));
  std::string digits;
  for (;;) {
    while (!words.empty() && words.back() == 0) words.pop_back();
    if (words.empty()) break;
    uint64_t rem = 0;
    for (size_t i = words.size(); i-- > 0;) {
      uint64_t cur = (rem << 32) | words[i];
      words[i] = static_cast<uint32_t>(cur / 10);
      rem = cur % 10;
    }
    digits.insert(digits.begin(), static_cast<char>('0' + rem));
  }
  return digits.empty() ? "0" : digits;
}

TEST(BignumTest, assign_shift_multiply) {
  bignum x;
  EXPECT_EQ(decimal(x), "0");
  x.assign(0x123456789abcdefull);
  EXPECT_EQ(decimal(x), "81985529216486895");
  x.shift_left(64);  // whole words only move the exponent
  EXPECT_EQ(x.word_exp(), 2);
  EXPECT_EQ(decimal(x), "1512366075204170928967596825190072320");
  x.assign(1);
  x.shift_left(100);
  EXPECT_EQ(decimal(x), "1267650600228229401496703205376");
  x.multiply(uint32_t(10));
  EXPECT_EQ(decimal(x), "12676506002282294014967032053760");
  x.assign(~uint64_t(0));
  x.multiply(~uint64_t(0));  // (2^64 - 1)^2
  EXPECT_EQ(decimal(x), "340282366920938463426481119284349108225");
  x.assign(3);
  x.square_in_place();
  EXPECT_EQ(decimal(x), "9");
}

TEST(BignumTest, powers_of_ten) {
  bignum x;
  std::string expected = "1";
  for (int k = 0; k <= 340; ++k) {
    SCOPED_TRACE(k);
    x.set_pow10(k);
    ASSERT_EQ(decimal(x), expected);
    expected += '0';
  }
}

__extension__ using u128 = unsigned __int128;

// A bignum holding value * 2^(32 words), value < 2^127: built from words with
// multiply and subtract_scaled, the only ways to reach arbitrary low words.
void make(bignum& x, u128 value, int words = 0) {
  uint64_t hi = static_cast<uint64_t>(value >> 64), lo = static_cast<uint64_t>(value);
  if (lo == 0) {
    x.assign(hi);
    if (hi != 0) {
      x.multiply(uint64_t(1) << 32);
      x.multiply(uint64_t(1) << 32);
    }
  } else {
    x.assign(hi + 1);
    x.multiply(uint64_t(1) << 32);
    x.multiply(uint64_t(1) << 32);
    bignum complement;
    complement.assign(0 - lo);  // 2^64 - lo
    x.subtract_scaled(complement);
  }
  x.shift_left(32 * words);
}

TEST(BignumTest, comparisons) {
  struct row {
    int line;
    u128 a, b, c;
    int words_a, words_b, words_c;
    int expected;
  };
  const u128 x = (u128(0x12345) << 64) | 0xfedcba9876543210u;  // about 2^80
  const row rows[] = {
      {__LINE__, x, x, 2 * x, 0, 0, 0, 0},
      {__LINE__, x, x, 2 * x + 1, 0, 0, 0, -1},
      {__LINE__, x, x + 1, 2 * x, 0, 0, 0, 1},
      {__LINE__, x, x, 2 * x, 1, 1, 1, 0},
      // Different word exponents: x * 2^32 + x = x * (2^32 + 1).
      {__LINE__, x, x, x * ((u128(1) << 32) + 1), 1, 0, 0, 0},
      {__LINE__, x, x, x * ((u128(1) << 32) + 1) + 1, 1, 0, 0, -1},
      {__LINE__, x, x + 1, x * ((u128(1) << 32) + 1), 1, 0, 0, 1},
      {__LINE__, 0, 0, 0, 0, 0, 0, 0},
      {__LINE__, 0, 0, 1, 0, 0, 0, -1},
      {__LINE__, 1, 0, 0, 3, 0, 0, 1},
      // c much longer, or much shorter.
      {__LINE__, 5, 5, 1, 0, 0, 3, -1},
      {__LINE__, 5, 5, 1, 3, 0, 0, 1},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.line);
    bignum a, b, c;
    make(a, r.a, r.words_a);
    make(b, r.b, r.words_b);
    make(c, r.c, r.words_c);
    EXPECT_EQ(compare_sum(a, b, c), r.expected);
  }
  bignum a, b;
  make(a, x, 1);
  make(b, x << 32, 0);  // the same value, stored with a different word exponent
  EXPECT_EQ(compare_bignums(a, b), 0);
  make(b, (x << 32) + 1, 0);
  EXPECT_EQ(compare_bignums(a, b), -1);
  EXPECT_EQ(compare_bignums(b, a), 1);
}

// compare_bignums, compare_sum and take_quotient_digit against 128-bit arithmetic on
// random words at random word exponents.
TEST(BignumTest, random_against_wide_integers) {
  std::mt19937_64 rng(11);
  auto random_value = [&](int bits) {
    u128 v = (u128(rng()) << 64) | rng();
    return v >> (128 - bits);
  };
  for (int i = 0; i < 20000; ++i) {
    int wa = static_cast<int>(rng() % 2), wb = static_cast<int>(rng() % 2);
    u128 av = random_value(1 + static_cast<int>(rng() % 60));
    u128 bv = random_value(1 + static_cast<int>(rng() % 60));
    u128 sum = (av << (32 * wa)) + (bv << (32 * wb));
    u128 cv = sum + (rng() % 3) - 1;  // the interesting neighbourhood
    if (rng() % 4 == 0) cv = random_value(1 + static_cast<int>(rng() % 126));
    bignum a, b, c;
    make(a, av, wa);
    make(b, bv, wb);
    make(c, cv);
    int expected = sum < cv ? -1 : sum > cv ? 1 : 0;
    ASSERT_EQ(compare_sum(a, b, c), expected)
        << i << " " << uint64_t(av) << " " << wa << " " << uint64_t(bv) << " " << wb
        << " " << uint64_t(cv >> 64) << ":" << uint64_t(cv);
    u128 as = av << (32 * wa), bs = bv << (32 * wb);
    ASSERT_EQ(compare_bignums(a, b), as < bs ? -1 : as > bs ? 1 : 0) << i;
  }
  for (int i = 0; i < 20000; ++i) {
    u128 d = random_value(1 + static_cast<int>(rng() % 90)) | 1;
    u128 q = rng() % 10, r = random_value(127) % d;
    u128 n = d * q + r;
    // Half the time the dividend sits one word higher than the divisor, which the
    // quotient step must realign: n * 2^32 / (d * 2^32) has the same quotient.
    bool shifted = rng() % 2 == 0;
    bignum num, den, rem;
    make(num, n, shifted ? 1 : 0);
    make(den, shifted ? d << 32 : d);
    make(rem, shifted ? r << 32 : r);
    ASSERT_EQ(num.take_quotient_digit(den), static_cast<int>(q)) << i;
    ASSERT_EQ(compare_bignums(num, rem), 0) << i;
  }
}

// Quotients far beyond a decimal digit, against 128-bit arithmetic: the estimate
// from the top words is never above the quotient and at most one below it, and
// the quotient step corrects it to the exact quotient and remainder.
TEST(BignumTest, quotient_estimate_against_wide_integers) {
  std::mt19937_64 rng(17);
  auto random_value = [&](int bits) {
    u128 v = (u128(rng()) << 64) | rng();
    return v >> (128 - bits);
  };
  for (int i = 0; i < 20000; ++i) {
    int qbits = 1 + static_cast<int>(rng() % 30);
    u128 q = random_value(qbits);
    u128 d = random_value(1 + static_cast<int>(rng() % (127 - qbits))) | 1;
    u128 r = random_value(127) % d;
    if (rng() % 4 == 0) r = rng() % 2 == 0 ? 0 : d - 1;  // the edges of the remainder
    u128 n = d * q + r;
    int words = static_cast<int>(rng() % 3);
    bignum num, den, rem;
    make(num, n, words);
    make(den, d, words);
    make(rem, r, words);
    if (q != 0) {
      uint32_t estimate = num.estimate_quotient(den);
      ASSERT_LE(estimate, q) << i;
      ASSERT_GE(estimate + 1, q) << i;
    }
    ASSERT_EQ(num.take_quotient_digit(den), static_cast<int>(q)) << i;
    ASSERT_EQ(compare_bignums(num, rem), 0) << i;
  }
}

struct digits_result {
  std::string digits;
  int exp10;
};

digits_result exact(double v, bool single = false) {
  memory_buffer buf;
  int first = 0, count = 0, exp10 = 0;
  char scratch[grisu_max_digits];
  // Seed with the exponent of the first digit the way the fast path would.
  if (grisu_shortest(v, single, scratch, count, exp10, first)) first = exp10 + count - 1;
  exact_shortest_digits(v, single, buf, first);
  return {std::string(buf.data(), buf.size()), first};
}

TEST(BignumExactShortestTest, named_values) {
  struct row {
    int line;
    double value;
    const char* digits;
    int exp10;
  };
  const row rows[] = {
      {__LINE__, 1e23, "1", 23},
      {__LINE__, std::ldexp(1.0, 81), "24178516392292583", 8},
      {__LINE__, std::ldexp(1.0, 91), "24758800785707605", 11},
      {__LINE__, 5e-324, "5", -324},
      {__LINE__, 1.7976931348623157e308, "17976931348623157", 292},
      {__LINE__, 0.1, "1", -1},
      {__LINE__, 1.0, "1", 0},
      {__LINE__, 9007199254740992.0, "9007199254740992", 0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.line);
    digits_result d = exact(r.value);
    EXPECT_EQ(d.digits, r.digits);
    EXPECT_EQ(d.exp10, r.exp10);
  }
  // A seed off by one in either direction still gives the same digits.
  for (int delta : {-1, 1}) {
    memory_buffer buf;
    int first = 23 + delta;
    exact_shortest_digits(1e23, false, buf, first);
    EXPECT_EQ(std::string(buf.data(), buf.size()), "1");
    EXPECT_EQ(first, 23);
  }
}

// The exact algorithm alone, on random doubles and floats, against std::to_chars.
TEST(BignumExactShortestTest, random_values_match_to_chars) {
  std::mt19937_64 rng(5);
  for (int i = 0; i < 20000; ++i) {
    uint64_t bits = rng() & 0x7fffffffffffffff;
    double v;
    std::memcpy(&v, &bits, sizeof v);
    if (!std::isfinite(v) || v == 0) continue;
    char text[64];
    auto res = std::to_chars(text, text + sizeof text, v, std::chars_format::scientific);
    std::string s(text, res.ptr);
    size_t epos = s.find('e');
    std::string digits = s.substr(0, epos);
    digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
    int exp10 = std::atoi(s.c_str() + epos + 1) - static_cast<int>(digits.size() - 1);
    digits_result d = exact(v);
    ASSERT_EQ(d.digits, digits) << s;
    ASSERT_EQ(d.exp10, exp10) << s;
  }
  for (int i = 0; i < 20000; ++i) {
    uint32_t bits = static_cast<uint32_t>(rng()) & 0x7fffffff;
    float v;
    std::memcpy(&v, &bits, sizeof v);
    if (!std::isfinite(v) || v == 0) continue;
    char text[64];
    auto res = std::to_chars(text, text + sizeof text, v, std::chars_format::scientific);
    std::string s(text, res.ptr);
    size_t epos = s.find('e');
    std::string digits = s.substr(0, epos);
    digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
    int exp10 = std::atoi(s.c_str() + epos + 1) - static_cast<int>(digits.size() - 1);
    digits_result d = exact(v, true);
    ASSERT_EQ(d.digits, digits) << s;
    ASSERT_EQ(d.exp10, exp10) << s;
  }
}

// The invariant checks stay on in optimised builds, and each names what broke.
TEST(BignumDeathTest, BrokenPreconditionsAreReported) {
  bignum x;
  x.assign(7);
  bignum larger;
  larger.assign(8);
  EXPECT_DEATH(x.set_pow10(-1),
               "bignum\\.cc:.*: assertion failed: negative power of ten$");
  EXPECT_DEATH(x.shift_left(-1), "bignum\\.cc:.*: assertion failed: negative shift$");
  EXPECT_DEATH(x.multiply(uint64_t(0)),
               "bignum\\.cc:.*: assertion failed: multiplier is zero$");
  EXPECT_DEATH(x.subtract_scaled(larger),
               "bignum\\.cc:.*: assertion failed: subtraction would go below zero$");
  EXPECT_DEATH(x.take_quotient_digit(x),
               "bignum\\.cc:.*: assertion failed: divisor is the dividend itself$");
}

}  // namespace
}  // namespace internal
}  // namespace zant
