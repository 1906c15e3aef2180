// expect: invalid format string
// A number id with a leading zero.
#include "checked.h"
int main() { return static_cast<int>(zant::format(CHECKED("{01}"), 1, 2).size()); }
