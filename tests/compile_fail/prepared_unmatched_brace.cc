// expect: unmatched '}' in format string
// The grammar of a prepared wide format string is checked as it compiles.
#include "zant/prepared.h"
int main() { return static_cast<int>(zant::format(ZANT_PREPARED(L"a}b{}"), 1).size()); }
