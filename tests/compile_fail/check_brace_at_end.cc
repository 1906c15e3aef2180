// expect: invalid format string
// A { that ends the string.
#include "checked.h"
int main() { return static_cast<int>(zant::format(CHECKED("abc{")).size()); }
