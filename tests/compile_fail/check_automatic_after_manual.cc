// expect: cannot switch from manual to automatic argument indexing
// The nested width takes an automatic index after the manual one of its field.
#include "checked.h"
int main() { return static_cast<int>(zant::format(CHECKED("{0:{}}"), "ab", 3).size()); }
