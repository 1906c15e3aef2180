// expect: unmatched '}' in format string
// A styled print checks its format string.
#include "checked.h"
#include "zant/color.h"
int main() { zant::print(stdout, zant::text_effect::bold, CHECKED("{}}\n"), 3); }
