// bignum: fixed-capacity unsigned big integers for the exact shortest fallback.
#include "src/float/bignum.h"

#include "src/format_data.h"

namespace zant {
inline namespace v6 {
namespace internal {

bignum::~bignum() {
  ZANT_ASSERT(bigits_.capacity() <= bigits_capacity, "bignum outgrew its inline storage");
}

void bignum::assign(uint64_t n) {
  bigits_.resize(0);
  bigits_.push_back(static_cast<uint32_t>(n));
  if ((n >> 32) != 0) bigits_.push_back(static_cast<uint32_t>(n >> 32));
  word_exp_ = 0;
}

void bignum::copy_from(const bignum& other) {
  bigits_.resize(0);
  bigits_.append(other.bigits_.begin(), other.bigits_.end());
  word_exp_ = other.word_exp_;
}

void bignum::set_pow10(int k) {
  ZANT_ASSERT(k >= 0, "negative power of ten");
  if (k == 0) {
    assign(1);
    return;
  }
  // 10^k = 5^k * 2^k; 5^k by squaring from the top bit of k down.
  int bit = 1;
  while (bit <= k) bit <<= 1;
  bit >>= 1;  // the top bit of k, accounted for by starting from 5
  assign(5);
  for (bit >>= 1; bit != 0; bit >>= 1) {
    square_in_place();
    if ((k & bit) != 0) multiply(uint32_t(5));
  }
  shift_left(k);
}

void bignum::shift_left(int s) {
  ZANT_ASSERT(s >= 0, "negative shift");
  // Zero stays a single zero bigit at exponent 0, which the comparisons rely on.
  if (bigits_.size() == 1 && bigits_[0] == 0) return;
  word_exp_ += s / 32;
  int r = s % 32;
  if (r == 0) return;
  uint32_t carry = 0;
  for (uint32_t& b : bigits_) {
    uint32_t next = b >> (32 - r);
    b = (b << r) | carry;
    carry = next;
  }
  if (carry != 0) bigits_.push_back(carry);
}

void bignum::multiply(uint32_t m) {
  uint64_t carry = 0;
  for (uint32_t& b : bigits_) {
    uint64_t t = uint64_t(b) * m + carry;
    b = static_cast<uint32_t>(t);
    carry = t >> 32;
  }
  if (carry != 0) bigits_.push_back(static_cast<uint32_t>(carry));
  trim_high_zeros();
}

void bignum::multiply(uint64_t m) {
  ZANT_ASSERT(m != 0, "multiplier is zero");
  const uint64_t low = m & 0xffffffff, high = m >> 32;
  uint64_t carry = 0;
  for (uint32_t& b : bigits_) {
    uint64_t t = low * b + (carry & 0xffffffff);
    uint64_t next = (carry >> 32) + high * b + (t >> 32);
    b = static_cast<uint32_t>(t);
    carry = next;
  }
  while (carry != 0) {
    bigits_.push_back(static_cast<uint32_t>(carry));
    carry >>= 32;
  }
}

void bignum::square_in_place() {
  size_t n = bigits_.size();
  basic_memory_buffer<uint32_t, bigits_capacity> x;
  x.append(bigits_.begin(), bigits_.end());
  bigits_.resize(2 * n);
  // Column sums can exceed 64 bits: `overflow` counts the wraps of `sum`.
  uint64_t sum = 0, overflow = 0;
  for (size_t i = 0; i < 2 * n; ++i) {
    size_t first = i < n ? 0 : i - n + 1;
    for (size_t j = first; j <= i && j < n; ++j) {
      uint64_t p = uint64_t(x[j]) * x[i - j];
      sum += p;
      if (sum < p) ++overflow;
    }
    bigits_[i] = static_cast<uint32_t>(sum);
    sum = (sum >> 32) | (overflow << 32);
    overflow = 0;
  }
  trim_high_zeros();
  word_exp_ *= 2;
}

void bignum::trim_high_zeros() {
  size_t n = bigits_.size();
  while (n > 1 && bigits_[n - 1] == 0) --n;
  bigits_.resize(n);
  // Zero is one zero bigit at word exponent 0, whatever it was computed from: the
  // comparisons order by length first, and a zero remainder left at a higher word
  // exponent would compare above a small margin.
  if (n == 1 && bigits_[0] == 0) word_exp_ = 0;
}

int compare_bignums(const bignum& a, const bignum& b) {
  int na = a.num_bigits(), nb = b.num_bigits();
  if (na != nb) return na > nb ? 1 : -1;
  // The top stored words stand at the same position: walk both arrays down
  // together. Missing words below the shorter one count as zeros.
  const uint32_t* x = a.bigits_.data();
  const uint32_t* y = b.bigits_.data();
  int i = a.stored_bigits() - 1, j = b.stored_bigits() - 1;
  for (; i >= 0 && j >= 0; --i, --j) {
    if (x[i] != y[j]) return x[i] > y[j] ? 1 : -1;
  }
  for (; i >= 0; --i)
    if (x[i] != 0) return 1;
  for (; j >= 0; --j)
    if (y[j] != 0) return -1;
  return 0;
}

int compare_sum(const bignum& a, const bignum& b, const bignum& c) {
  int m = a.num_bigits() > b.num_bigits() ? a.num_bigits() : b.num_bigits();
  int nc = c.num_bigits();
  if (m + 1 < nc) return -1;
  if (m > nc) return 1;
  int bottom = a.word_exp_;
  if (b.word_exp_ < bottom) bottom = b.word_exp_;
  if (c.word_exp_ < bottom) bottom = c.word_exp_;
  // borrow is what c still exceeds a + b by, in units of the current word; once
  // it reaches 2 the lower words of a + b (less than 2 units) cannot catch up.
  uint64_t borrow = 0;
  for (int i = nc - 1; i >= bottom; --i) {
    uint64_t s = uint64_t(a.bigit_at(i)) + b.bigit_at(i);
    uint64_t r = c.bigit_at(i) + borrow;
    if (s > r) return 1;
    borrow = r - s;
    if (borrow > 1) return -1;
    borrow <<= 32;
  }
  return borrow != 0 ? -1 : 0;
}

void bignum::subtract_scaled(const bignum& other) {
  ZANT_ASSERT(other.word_exp_ >= word_exp_, "unaligned bignums");
  ZANT_ASSERT(compare_bignums(*this, other) >= 0, "subtraction would go below zero");
  subtract_aligned(other);
}

void bignum::subtract_aligned(const bignum& other) {
  size_t offset = static_cast<size_t>(other.word_exp_ - word_exp_);
  uint64_t borrow = 0;
  size_t i = 0;
  for (; i < other.bigits_.size(); ++i) {
    uint64_t t = uint64_t(bigits_[offset + i]) - other.bigits_[i] - borrow;
    bigits_[offset + i] = static_cast<uint32_t>(t);
    borrow = (t >> 32) & 1;
  }
  for (; borrow != 0 && offset + i < bigits_.size(); ++i) {
    uint64_t t = uint64_t(bigits_[offset + i]) - borrow;
    bigits_[offset + i] = static_cast<uint32_t>(t);
    borrow = (t >> 32) & 1;
  }
  trim_high_zeros();
}

uint32_t bignum::estimate_quotient(const bignum& divisor) const {
  // The top of the divisor, normalised so that its top word has bit 31 set: D is
  // then at least 2^31, and q = floor(N / (D + 1)), with N the same bits of the
  // value, is at most the true quotient (N is rounded down, D + 1 up) and short of
  // it by less than 1 + (n + d + 1) / (d * (d + 1)): by at most one while the
  // quotient is below 2^30.
  int top = divisor.num_bigits() - 1;
  if (num_bigits() > top + 2) return 0;  // a quotient of a word or more: not here
  uint32_t d1 = divisor.bigit_at(top);
  int s = 32 - bit_length(d1);
  uint64_t d = (uint64_t(d1) << 32 | divisor.bigit_at(top - 1)) << s >> 32;
  uint64_t high = uint64_t(bigit_at(top + 1)) << 32 | bigit_at(top);
  if (s != 0 && (high >> (64 - s)) != 0) return 0;  // would not fit 64 bits
  uint64_t n = s == 0 ? high : high << s | bigit_at(top - 1) >> (32 - s);
  uint64_t q = n / (d + 1);
  return q > 0x7fffffffu ? 0 : static_cast<uint32_t>(q);
}

void bignum::subtract_multiple(const bignum& other, uint32_t m) {
  ZANT_ASSERT(other.word_exp_ >= word_exp_, "unaligned bignums");
  size_t offset = static_cast<size_t>(other.word_exp_ - word_exp_);
  // carry holds the high part of the products still to subtract, borrow the
  // subtraction's own borrow; m * other <= value, so both end at zero.
  uint64_t carry = 0, borrow = 0;
  size_t i = 0;
  for (; i < other.bigits_.size(); ++i) {
    uint64_t product = uint64_t(other.bigits_[i]) * m + carry;
    carry = product >> 32;
    uint64_t t = uint64_t(bigits_[offset + i]) - static_cast<uint32_t>(product) - borrow;
    bigits_[offset + i] = static_cast<uint32_t>(t);
    borrow = (t >> 32) & 1;
  }
  for (; (carry != 0 || borrow != 0) && offset + i < bigits_.size(); ++i) {
    uint64_t t = uint64_t(bigits_[offset + i]) - static_cast<uint32_t>(carry) - borrow;
    carry >>= 32;
    bigits_[offset + i] = static_cast<uint32_t>(t);
    borrow = (t >> 32) & 1;
  }
  ZANT_ASSERT(carry == 0 && borrow == 0, "subtracted multiple exceeds the value");
  trim_high_zeros();
}

int bignum::take_quotient_digit(const bignum& divisor) {
  ZANT_ASSERT(&divisor != this, "divisor is the dividend itself");
  if (compare_bignums(*this, divisor) < 0) return 0;
  ZANT_ASSERT(divisor.bigits_[divisor.bigits_.size() - 1] != 0,
              "divisor has a zero top bigit");
  // Align the word exponents so that the divisor can be subtracted in place.
  if (word_exp_ > divisor.word_exp_) {
    size_t zeros = static_cast<size_t>(word_exp_ - divisor.word_exp_);
    size_t n = bigits_.size();
    bigits_.resize(n + zeros);
    for (size_t i = n; i-- > 0;) bigits_[i + zeros] = bigits_[i];
    for (size_t i = 0; i < zeros; ++i) bigits_[i] = 0;
    word_exp_ = divisor.word_exp_;
  }
  int quotient = 0;
  // Repeated subtraction alone costs a comparison and a subtraction per unit of the
  // quotient. Instead, estimate the quotient from the top words and take that many
  // divisors off in one pass; the estimate is never too large and at most one
  // short, which the subtraction loop below makes up.
  uint32_t estimate = estimate_quotient(divisor);
  if (estimate != 0) {
    subtract_multiple(divisor, estimate);
    quotient = static_cast<int>(estimate);
  }
  // Aligned above and compared here, so the checks of subtract_scaled would only
  // repeat the comparison.
  while (compare_bignums(*this, divisor) >= 0) {
    subtract_aligned(divisor);
    ++quotient;
  }
  return quotient;
}

}  // namespace internal
}  // namespace v6
}  // namespace zant
