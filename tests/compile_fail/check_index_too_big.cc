// expect: number is too big
// An argument index beyond 2147483647.
#include "checked.h"
int main() { return static_cast<int>(zant::format(CHECKED("{2147483648}"), 1).size()); }
