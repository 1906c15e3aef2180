// expect: argument index out of range
// The nested width has no argument.
#include "checked.h"
int main() { return static_cast<int>(zant::format(CHECKED("{:{}}"), "ab").size()); }
