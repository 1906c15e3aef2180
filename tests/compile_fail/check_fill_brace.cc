// expect: invalid fill character '{'
#include "checked.h"
int main() { return static_cast<int>(zant::format(CHECKED("{:{<5}"), 1).size()); }
