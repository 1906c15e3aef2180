// The format strings of the compile-time check programs: in C++20 every constant
// format string is checked as the program compiles, under C++17 one written
// ZANT_CHECKED("...").
#ifndef ZANT_TESTS_COMPILE_FAIL_CHECKED_H_
#define ZANT_TESTS_COMPILE_FAIL_CHECKED_H_

#include "zant/format.h"

#if __cplusplus >= 202002L
#define CHECKED(s) s
#else
#define CHECKED(s) ZANT_CHECKED(s)
#endif

#endif  // ZANT_TESTS_COMPILE_FAIL_CHECKED_H_
