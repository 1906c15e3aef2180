// Test support for tests run for char and wchar_t: the types and literals of both.
#ifndef ZANT_TESTS_CHAR_TYPES_H_
#define ZANT_TESTS_CHAR_TYPES_H_

#include <gtest/gtest.h>

#include <string>
#include <type_traits>

namespace test {

// The code-unit types of format strings and texts: after
// TYPED_TEST_SUITE(Suite, test::char_types, test::char_type_names), each
// TYPED_TEST(Suite, Name) runs as Suite/char.Name and Suite/wchar_t.Name. (The name
// generator is given because the macro's variadic tail left empty is a GNU extension
// that clang's -Wpedantic refuses under C++20.)
using char_types = ::testing::Types<char, wchar_t>;

struct char_type_names {
  template <typename Char>
  static std::string GetName(int) {
    return std::is_same<Char, char>::value ? "char" : "wchar_t";
  }
};

// narrow when Char is char, wide when it is wchar_t, for the values a test gives each
// type: a reference to that argument, so a temporary one must be used (or copied)
// within the full expression.
template <typename Char, typename Narrow, typename Wide>
constexpr decltype(auto) pick(const Narrow& narrow, const Wide& wide) {
  static_assert(std::is_same<Char, char>::value || std::is_same<Char, wchar_t>::value,
                "a code-unit type of the library");
  if constexpr (std::is_same<Char, char>::value)
    return narrow;
  else
    return wide;
}

}  // namespace test

// ZANT_TEST_TEXT(Char, "...") is the literal "..." as code units of Char: the literal
// itself for char, L"..." for wchar_t. It stays a constant array, so a format string
// written this way is checked at compile time where a literal is. For ASCII only: in
// the wide form a \x escape is a code unit, not a byte of UTF-8.
#define ZANT_TEST_TEXT(Char, s) ::test::pick<Char>(s, L"" s)

#endif  // ZANT_TESTS_CHAR_TYPES_H_
