// expect: unmatched '}' in format string
// Wide print to stdout checks its format string.
#include "checked.h"
int main() { zant::print(CHECKED(L"{}}\n"), 3); }
