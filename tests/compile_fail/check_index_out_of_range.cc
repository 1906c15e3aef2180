// expect: argument index out of range
// Two fields, one argument.
#include "checked.h"
int main() { return static_cast<int>(zant::format(CHECKED("{} {}"), 1).size()); }
