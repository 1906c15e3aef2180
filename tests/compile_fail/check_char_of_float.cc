// expect: invalid type specifier
#include "checked.h"
int main() { return static_cast<int>(zant::format(CHECKED("{:c}"), 1.5).size()); }
