// bignum: a fixed-capacity unsigned big integer on inline storage, for the exact
// shortest-digits fallback.
#ifndef ZANT_SRC_FLOAT_BIGNUM_H_
#define ZANT_SRC_FLOAT_BIGNUM_H_

#include <cstdint>

#include "zant/format.h"

namespace zant {
inline namespace v6 {
namespace internal {

// The value (bigits as a base-2^32 number) * 2^(32 * word_exp_). The most
// significant stored bigit is non-zero, except for zero, which is one zero bigit.
// No finite double needs more than bigits_capacity bigits, so the storage never
// leaves the object.
class bignum {
 public:
  static constexpr int bigits_capacity = 32;

  bignum() : word_exp_(0) { bigits_.push_back(0); }
  ~bignum();
  bignum(const bignum&) = delete;
  bignum& operator=(const bignum&) = delete;

  void assign(uint64_t n);
  void copy_from(const bignum& other);
  // value = 10^k; needs k >= 0.
  void set_pow10(int k);
  // value *= 2^s; needs s >= 0. Whole words only change the word exponent.
  void shift_left(int s);
  void multiply(uint32_t m);
  // Needs m != 0.
  void multiply(uint64_t m);
  void square_in_place();
  // Drops zero bigits from the top, keeping at least one.
  void trim_high_zeros();

  // Needs a divisor that is not this object, with a non-zero top bigit, and a
  // quotient small enough to find by repeated subtraction (a decimal digit in
  // practice). Replaces the value by value mod divisor and returns the quotient.
  int take_quotient_digit(const bignum& divisor);
  // value -= other; needs other's word exponent >= this one's and other <= value.
  void subtract_scaled(const bignum& other);

  // Length in 32-bit words, counting the implicit zero words below.
  int num_bigits() const { return static_cast<int>(bigits_.size()) + word_exp_; }
  int word_exp() const { return word_exp_; }
  int stored_bigits() const { return static_cast<int>(bigits_.size()); }
  // The bigit at word position i (zero outside the stored range).
  uint32_t bigit_at(int i) const {
    int j = i - word_exp_;
    return j >= 0 && j < stored_bigits() ? bigits_[static_cast<size_t>(j)] : 0;
  }

  // Needs value >= divisor, whose top bigit is non-zero. A lower bound of
  // value / divisor from the top words, short by at most one while the quotient is
  // below 2^30; 0 when the quotient could reach 2^31.
  uint32_t estimate_quotient(const bignum& divisor) const;
  // value -= m * other; needs other's word exponent >= this one's and
  // m * other <= value.
  void subtract_multiple(const bignum& other, uint32_t m);

  friend int compare_bignums(const bignum& a, const bignum& b);
  // -1, 0 or +1 as a + b <, = or > c, without forming the sum.
  friend int compare_sum(const bignum& a, const bignum& b, const bignum& c);

 private:
  // subtract_scaled without its checks.
  void subtract_aligned(const bignum& other);

  basic_memory_buffer<uint32_t, bigits_capacity> bigits_;
  int word_exp_;
};

int compare_bignums(const bignum& a, const bignum& b);
int compare_sum(const bignum& a, const bignum& b, const bignum& c);

}  // namespace internal
}  // namespace v6
}  // namespace zant

#endif  // ZANT_SRC_FLOAT_BIGNUM_H_
