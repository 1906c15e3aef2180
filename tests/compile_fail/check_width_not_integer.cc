// expect: width is not integer
#include "checked.h"
int main() { return static_cast<int>(zant::format(CHECKED("{:{}}"), "ab", 1.5).size()); }
