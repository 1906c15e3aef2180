// expect: argument index out of range
// print to a stream checks its format string.
#include "checked.h"
int main() { zant::print(stdout, CHECKED("{} of {}\n"), 3); }
