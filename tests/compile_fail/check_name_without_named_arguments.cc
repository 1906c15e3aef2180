// expect: argument not found
// A name in a call without named arguments: no name can be found.
#include "checked.h"
int main() { return static_cast<int>(zant::format(CHECKED("{:>{width}}"), 1).size()); }
