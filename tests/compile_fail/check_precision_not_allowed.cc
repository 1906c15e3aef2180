// expect: precision not allowed for this argument type
// A precision for an integer, given as a nested field.
#include "checked.h"
int main() { return static_cast<int>(zant::format(CHECKED("{:.{}}"), 42, 2).size()); }
