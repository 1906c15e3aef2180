// expect: invalid type specifier
// Types are checked after the rest of the spec, as at run time.
#include "checked.h"
int main() { return static_cast<int>(zant::format(CHECKED("{:+08.3d}"), 1.5).size()); }
