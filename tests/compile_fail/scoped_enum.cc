// expect: a scoped enum needs a formatter
#include "zant/format.h"
enum class colour { red };
int main() { return static_cast<int>(zant::format("{}", colour::red).size()); }
