// The exact shortest-digits algorithm on big integers, for the values that the
// Grisu fast path cannot decide.
#ifndef ZANT_SRC_FLOAT_EXACT_SHORTEST_H_
#define ZANT_SRC_FLOAT_EXACT_SHORTEST_H_

#include "zant/format.h"

namespace zant {
inline namespace v6 {
namespace internal {

// Needs a finite double value > 0 (holding a float value when single_precision is
// set), buf with room for 32 characters, and exp10 = the decimal exponent of the
// value's first digit as the fast path estimated it (off by one is tolerated).
// Replaces buf's contents by the shortest digits that read back to the value as a
// double (as a float when single_precision is set), the closest such string, an
// exact tie going to the even digit, and sets exp10 so that value ~ digits *
// 10^exp10.
void exact_shortest_digits(double value, bool single_precision, buffer<char>& buf,
                           int& exp10);

}  // namespace internal
}  // namespace v6
}  // namespace zant

#endif  // ZANT_SRC_FLOAT_EXACT_SHORTEST_H_
