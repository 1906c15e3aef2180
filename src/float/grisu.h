// The Grisu digit generator on 64-bit integers: shortest and precision digits, with
// the verdicts that send undecidable cases to the exact fallbacks.
#ifndef ZANT_SRC_FLOAT_GRISU_H_
#define ZANT_SRC_FLOAT_GRISU_H_

#include <cstdint>

#include "src/float/float_spec.h"
#include "zant/format.h"

namespace zant {
inline namespace v6 {
namespace internal {

// Digit generation. Needs a finite value >= 0 and an empty buf; precision is -1
// for the shortest digits that read back to the value (as a float when
// spec.single_precision is set), otherwise the number of significant digits, or in
// fixed style the number of digits after the decimal point. Leaves ASCII digits
// d1..dn in buf and returns x such that the value is (rounded to) d1..dn * 10^x.
// Zero is "0" with x = 0, or in fixed style with precision p > 0, p zeros with
// x = -p. In fixed style buf may be left empty when the value rounds to zero; x is
// then the exponent of the position just above the value's leading digit.
int float_to_digits(double value, int precision, float_spec spec, buffer<char>& buf);
int float_to_digits(long double value, int precision, float_spec spec, buffer<char>& buf);

// The outcome of one digit-generation step.
enum class digit_status : int { keep_going = 0, finished = 1, failed = 2 };

// Whether a digit string cut at the current position rounds down or up.
enum class round_verdict : int { undecided = 0, round_up = 1, round_down = 2 };

// Fewer digits than this are ever written by the fast paths, which write straight
// into the buffer's storage.
constexpr int grisu_max_digits = 32;

// Needs remainder < divisor, error < divisor and error < divisor - error. The
// digits so far stand for a value whose rest below the last digit is
// remainder / divisor of a unit, known only within +-error. round_down when the
// rest stays at most half a unit over the whole error range, round_up when it stays
// at least half a unit, undecided otherwise (an exact half with error 1 included).
round_verdict decide_rounding(uint64_t divisor, uint64_t remainder, uint64_t error);

// The Grisu shortest path alone. Needs a finite double value > 0 (holding a float
// value when single_precision is set) and out with room for grisu_max_digits
// characters. On success writes count digits and returns true with value =
// digits * 10^exp10. On failure returns false and sets first_exp10 to the decimal
// exponent of the first digit it had generated, which seeds the exact fallback.
bool grisu_shortest(double value, bool single_precision, char* out, int& count,
                    int& exp10, int& first_exp10);

// The Grisu precision path alone: precision (0..17) significant digits, or in fixed
// style digits after the point. On success writes count digits, untrimmed, and
// returns true with value ~ digits * 10^exp10; false when the error bound does not
// decide the rounding (ties, or large values in fixed style).
bool grisu_precision(double value, int precision, bool fixed, char* out, int& count,
                     int& exp10);

}  // namespace internal
}  // namespace v6
}  // namespace zant

#endif  // ZANT_SRC_FLOAT_GRISU_H_
