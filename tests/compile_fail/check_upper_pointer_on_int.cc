// expect: invalid type specifier
#include "checked.h"
int main() { return static_cast<int>(zant::format(CHECKED("{:P}"), 42).size()); }
