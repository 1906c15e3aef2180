// expect: invalid type specifier
// A prepared format string's specs are checked against their arguments as it compiles.
#include "zant/prepared.h"
int main() { return static_cast<int>(zant::format(ZANT_PREPARED("{:s}"), 42).size()); }
