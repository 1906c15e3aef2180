// expect: unmatched '}' in format string
// A lone } in literal text.
#include "checked.h"
int main() { return static_cast<int>(zant::format(CHECKED("a}b")).size()); }
