// expect: cannot switch from automatic to manual argument indexing
// println checks its format string.
#include "checked.h"
int main() { zant::println(CHECKED("{} {0}"), 1); }
