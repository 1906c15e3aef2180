// expect: missing precision specifier
#include "checked.h"
int main() { return static_cast<int>(zant::format(CHECKED("{:.x}"), "hello").size()); }
