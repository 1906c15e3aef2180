// expect: cannot switch from automatic to manual argument indexing
#include "checked.h"
int main() { return static_cast<int>(zant::format(CHECKED("{} {1}"), 1, 2).size()); }
