// expect: missing '}' in format string
// A spec that runs to the end of the string.
#include "checked.h"
int main() { return static_cast<int>(zant::format(CHECKED("{:>5"), 1).size()); }
