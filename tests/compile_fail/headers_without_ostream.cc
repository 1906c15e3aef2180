// expect: no error
// Of zant's headers only <zant/ostream.h> includes <ostream> (std::basic_ostream has no
// definition without it). <chrono> of a C++20 standard library may include it, so
// <zant/chrono.h> is checked under C++17.
#include <type_traits>

#include "zant/args.h"
#include "zant/color.h"
#include "zant/core.h"
#include "zant/file_handles.h"
#include "zant/format.h"
#if __cplusplus < 202002L
#include "zant/chrono.h"
#endif

template <typename T, typename = void>
struct is_defined : std::false_type {};
template <typename T>
struct is_defined<T, std::void_t<decltype(sizeof(T))>> : std::true_type {};

static_assert(!is_defined<std::basic_ostream<char>>::value,
              "a zant header other than <zant/ostream.h> includes <ostream>");
static_assert(!is_defined<std::basic_ostream<wchar_t>>::value,
              "a zant header other than <zant/ostream.h> includes <ostream>");

int main() {}
