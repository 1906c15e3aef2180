// expect: format specifier requires numeric argument
#include "checked.h"
int main() { return static_cast<int>(zant::format(CHECKED("{:L}"), "text").size()); }
