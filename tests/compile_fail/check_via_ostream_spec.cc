// expect: invalid type specifier
// The spec of a value formatted through its operator<< is a string's, checked as one.
#include <ostream>

#include "checked.h"
#include "zant/ostream.h"

struct money {
  long long cents;
};
std::ostream& operator<<(std::ostream& os, const money& m) { return os << m.cents; }

int main() {
  return static_cast<int>(
      zant::format(CHECKED("{:>8d}"), zant::via_ostream(money{1})).size());
}
