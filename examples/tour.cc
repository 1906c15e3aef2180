// A short tour of zant.
#include <cstdio>

#include "zant/format.h"

int main() { std::puts("zant tour"); }
