// expect: invalid format specifier for char
#include "checked.h"
int main() { return static_cast<int>(zant::format(CHECKED("{:+c}"), 65).size()); }
