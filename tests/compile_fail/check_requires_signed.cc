// expect: format specifier requires signed argument
#include "checked.h"
int main() { return static_cast<int>(zant::format(CHECKED("{:+}"), 42u).size()); }
