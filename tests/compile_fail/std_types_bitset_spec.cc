// expect: format specifier requires numeric argument
// A bitset is padded as text: the numeric alignment is refused.
#include <bitset>

#include "checked.h"
#include "zant/std_types.h"

int main() {
  return static_cast<int>(zant::format(CHECKED("{:=8}"), std::bitset<4>(3)).size());
}
