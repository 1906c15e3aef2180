// Tests of argument packing: the kinds of argument types, packed and unpacked lists,
// get(), named arguments and the name table, and visit_format_arg.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <string_view>

#include "zant/format.h"

using zant::format_context;
using zant::wformat_context;

// Asks the mapper of one context which kind it stores a T as. The context is a parameter because
// the mapping depends on the character type, and the function is constexpr so that the kind test
// can run inside static_assert.
template <typename Context, typename T>
constexpr zant::arg_kind kind_of() {
  return zant::internal::arg_mapper<Context>::template kind_of<T>();
}

// The smallest user-defined type: its formatter takes no specification and writes one fixed
// letter, so a result shows only whether the formatter was reached and where parsing stopped.
struct user_type {};
template <>
struct zant::formatter<user_type> {
  // Consumes nothing: the pointer returned is where parsing must go on, so this works only if
  // begin() already stands at the closing brace.
  const char* parse(zant::format_parse_context& ctx) { return ctx.begin(); }
  void format(const user_type&, zant::format_context& ctx) { ctx.out().push_back('U'); }
};

// The fixed underlying type is what decides the kind: an unscoped enumeration over long long must
// map to long_long_kind, not to int_kind.
enum unscoped : long long { unscoped_value = -3 };

// Each check is a static_assert, so a wrong mapping stops the compilation and the body has nothing
// to do at run time.
TEST(ArgsKindTest, TypesMapToTheirKinds) {
  static_assert(kind_of<format_context, int>() == zant::int_kind, "");
  static_assert(kind_of<format_context, unsigned>() == zant::uint_kind, "");
  static_assert(kind_of<format_context, long long>() == zant::long_long_kind, "");
  static_assert(kind_of<format_context, unsigned long long>() == zant::ulong_long_kind,
                "");
  static_assert(kind_of<format_context, signed char>() == zant::int_kind, "");
  static_assert(kind_of<format_context, unsigned char>() == zant::uint_kind, "");
  static_assert(kind_of<format_context, short>() == zant::int_kind, "");
  static_assert(kind_of<format_context, unsigned short>() == zant::uint_kind, "");
  // long has no kind of its own; it takes that of int or of long long, depending on its size on
  // the platform.
  static_assert(kind_of<format_context, long>() ==
                    (sizeof(long) == 4 ? zant::int_kind : zant::long_long_kind),
                "");
  static_assert(kind_of<format_context, unsigned long>() ==
                    (sizeof(long) == 4 ? zant::uint_kind : zant::ulong_long_kind),
                "");
  static_assert(kind_of<format_context, bool>() == zant::bool_kind, "");
  static_assert(kind_of<format_context, char>() == zant::char_kind, "");
  static_assert(kind_of<wformat_context, wchar_t>() == zant::char_kind, "");
  // A narrow char is accepted in a wide context too, and has the same kind there as wchar_t.
  static_assert(kind_of<wformat_context, char>() == zant::char_kind, "");
  static_assert(kind_of<format_context, float>() == zant::float_kind, "");
  static_assert(kind_of<format_context, double>() == zant::double_kind, "");
  static_assert(kind_of<format_context, long double>() == zant::long_double_kind, "");
  static_assert(kind_of<format_context, const char*>() == zant::cstring_kind, "");
  static_assert(kind_of<format_context, char*>() == zant::cstring_kind, "");
  // An array of char counts as a C string, which is how string literals arrive.
  static_assert(kind_of<format_context, char[4]>() == zant::cstring_kind, "");
  static_assert(kind_of<wformat_context, const wchar_t*>() == zant::cstring_kind, "");
  static_assert(kind_of<format_context, std::string>() == zant::string_kind, "");
  static_assert(kind_of<format_context, std::string_view>() == zant::string_kind, "");
  static_assert(kind_of<format_context, zant::string_view>() == zant::string_kind, "");
  static_assert(kind_of<wformat_context, std::wstring>() == zant::string_kind, "");
  static_assert(kind_of<format_context, const void*>() == zant::pointer_kind, "");
  static_assert(kind_of<format_context, void*>() == zant::pointer_kind, "");
  static_assert(kind_of<format_context, std::nullptr_t>() == zant::pointer_kind, "");
  static_assert(kind_of<format_context, unscoped>() == zant::long_long_kind, "");
  static_assert(kind_of<format_context, user_type>() == zant::custom_kind, "");
  static_assert(
      kind_of<format_context, zant::named_arg<int, char>>() == zant::named_arg_kind, "");
  // Two machine words per value slot.
  static_assert(sizeof(zant::internal::arg_value<format_context>) <= 2 * sizeof(void*) ||
                    sizeof(long double) > sizeof(double),
                "");
}

TEST(ArgsListTest, PackedDescriptorOfTheAssertionReport) {
  // Kinds are packed five bits each, the first argument in the lowest bits. The two literals have
  // code 13 and the int code 2, so the sum is 13 + 64 + 13312 = 13389. Renumbering the kinds
  // changes this value.
  auto store = zant::make_format_args("file.cc", 12, "message");
  zant::format_args args(store);
  EXPECT_TRUE(args.is_packed());
  EXPECT_EQ(args.descriptor(), 13u + (2u << 5) + (13u << 10));
  EXPECT_EQ(args.descriptor(), 13389u);
}

TEST(ArgsListTest, PackedGetBeyondTheEndIsNone) {
  auto store = zant::make_format_args(1, 'c', 2.5);
  zant::format_args args(store);
  EXPECT_EQ(args.get(0).kind(), zant::int_kind);
  EXPECT_EQ(args.get(1).kind(), zant::char_kind);
  EXPECT_EQ(args.get(2).kind(), zant::double_kind);
  // Indices 3 to 12 have no argument behind them, and 13 lies above max_count(); both cases must
  // read as none.
  for (int i = 3; i <= 13; ++i) EXPECT_EQ(args.get(i).kind(), zant::none_kind) << i;
  EXPECT_EQ(args.get(-1).kind(), zant::none_kind);
  // For a packed list this is the fixed limit, not the three arguments given, so comparing an
  // index with it cannot find a missing argument; the none kind has to.
  EXPECT_EQ(args.max_count(), 12);
  // Index 3 is the first without an argument, 12 equals max_count() and 13 exceeds it. If vformat
  // returns normally, FAIL() ends the test.
  for (const char* f : {"{3}", "{12}", "{13}"}) {
    try {
      zant::vformat(f, args);
      FAIL() << f;
    } catch (const zant::format_error& e) {
      EXPECT_STREQ(e.what(), "argument index out of range");
    }
  }
}

TEST(ArgsListTest, TwelveArgumentsArePackedAndThirteenAreNot) {
  // Twelve kinds of five bits take 60 bits; a thirteenth would need 65, more than a 64-bit word
  // holds.
  auto twelve = zant::make_format_args(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11);
  zant::format_args a(twelve);
  EXPECT_TRUE(a.is_packed());
  EXPECT_EQ(a.get(11).value().as_int, 11);
  EXPECT_EQ(a.get(12).kind(), zant::none_kind);
  // Argument 11 prints "11" and argument 0 prints "0", which together read "110".
  EXPECT_EQ(zant::vformat("{11}{0}", a), "110");

  auto thirteen = zant::make_format_args(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, "twelve");
  // Unlike in the packed list above, max_count() is here the real number of arguments, so index 13
  // is the first one past the end.
  zant::format_args b(thirteen);
  EXPECT_FALSE(b.is_packed());
  EXPECT_EQ(b.max_count(), 13);
  EXPECT_EQ(zant::vformat("{12}{11}", b), "twelve11");
  EXPECT_EQ(b.get(13).kind(), zant::none_kind);
}

TEST(ArgsListTest, UnpackedListOfTwenty) {
  std::vector<zant::basic_format_arg<format_context>> v;
  for (int i = 0; i < 20; ++i)
    v.push_back(zant::internal::make_arg<format_context>(i * 10));
  // The pointer is taken after the last push_back, since growth of the vector would invalidate it.
  zant::format_args args(v.data(), 20);
  EXPECT_FALSE(args.is_packed());
  EXPECT_EQ(args.get(19).value().as_int, 190);
  EXPECT_EQ(args.get(20).kind(), zant::none_kind);
  EXPECT_EQ(args.get(-1).kind(), zant::none_kind);
  EXPECT_EQ(zant::vformat("{19} {0}", args), "190 0");
  EXPECT_THROW(zant::vformat("{20}", args), zant::format_error);
}

TEST(ArgsNamedTest, ReachableByPositionAndByName) {
  EXPECT_EQ(zant::format("{0} {x}", zant::arg("x", 42)), "42 42");
  EXPECT_EQ(zant::format(L"{0} {x}", zant::arg(L"x", L"wide")), L"wide wide");
  // The list keeps the wrapper: raw_kind() shows it, while get() looks through it to the int
  // inside. Code that switches on the kind should therefore start from get().
  auto store = zant::make_format_args(zant::arg("x", 42));
  zant::format_args args(store);
  EXPECT_EQ(args.get(0).kind(), zant::int_kind);  // unwrapped
  EXPECT_EQ(args.raw_kind(0), zant::named_arg_kind);
}

// A lookup must compare whole names, since "ab" is a prefix of "abc" and either may be the one
// asked for.
TEST(ArgsNamedTest, FirstOfTwoEqualNamesWinsAndLengthsMustMatch) {
  EXPECT_EQ(zant::format("{a}", zant::arg("a", 1), zant::arg("a", 2)), "1");
  try {
    zant::format("{ab}", zant::arg("abc", 1));
    FAIL();
  } catch (const zant::format_error& e) {
    EXPECT_STREQ(e.what(), "argument not found");
  }
  EXPECT_THROW(zant::format("{abc}", zant::arg("ab", 1)), zant::format_error);
  // The longer name comes first in the list, so a lookup that accepted a prefix would find 1 for
  // {ab} and give "11".
  EXPECT_EQ(zant::format("{ab}{abc}", zant::arg("abc", 1), zant::arg("ab", 2)), "21");
}

TEST(ArgsNamedTest, NamesInAnUnpackedList) {
  // Fourteen arguments force the unpacked form. The name n belongs to position 12 and m to
  // position 13, so {n} and {12} print the same value.
  auto store = zant::make_format_args(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11,
                                      zant::arg("n", 12), zant::arg("m", "em"));
  zant::format_args args(store);
  EXPECT_FALSE(args.is_packed());
  EXPECT_EQ(zant::vformat("{m}{n}{12}", args), "em1212");
}

// Lookups by position must not pay for the table; the first lookup by name builds it.
TEST(ArgsNamedTest, NameTableIsBuiltOnlyWhenANameIsUsed) {
  auto store = zant::make_format_args(zant::arg("n", 1), 2);
  zant::format_args args(store);
  zant::memory_buffer buf;
  {
    zant::format_context ctx(buf, args);
    ctx.arg(0);
    ctx.arg(1);
    EXPECT_FALSE(ctx.has_name_table());
    EXPECT_EQ(ctx.arg(zant::string_view("n")).value().as_int, 1);
    EXPECT_TRUE(ctx.has_name_table());
    // An unknown name throws even when the table already exists.
    EXPECT_THROW(ctx.arg(zant::string_view("m")), zant::format_error);
  }
}

// Has one exact overload for each alternative a visitor can receive. Leaving one out would not
// always fail to compile: a float would be promoted and reported as "double", a bool as an int.
// The prefixes tell apart kinds whose values print alike.
struct kind_recorder {
  std::string operator()(int v) { return "int " + std::to_string(v); }
  std::string operator()(unsigned v) { return "uint " + std::to_string(v); }
  std::string operator()(long long v) { return "ll " + std::to_string(v); }
  std::string operator()(unsigned long long v) { return "ull " + std::to_string(v); }
  std::string operator()(bool v) { return v ? "bool true" : "bool false"; }
  std::string operator()(char v) { return std::string("char ") + v; }
  std::string operator()(float) { return "float"; }
  std::string operator()(double) { return "double"; }
  std::string operator()(long double) { return "long double"; }
  std::string operator()(const char* s) { return std::string("cstring ") + s; }
  std::string operator()(zant::string_view s) {
    return "string " + std::string(s.data(), s.size());
  }
  std::string operator()(const void*) { return "pointer"; }
  std::string operator()(zant::basic_format_arg<format_context>::handle) {
    return "custom";
  }
  std::string operator()(zant::monostate) { return "none"; }
};

TEST(ArgsVisitTest, EveryKindReachesItsAlternative) {
  std::string s = "str";
  user_type u;
  // Twelve arguments, the most a packed list holds, in the same order as the expected texts below.
  auto store = zant::make_format_args(1, 2u, 3ll, 4ull, true, 'c', 1.0f, 2.0, 3.0L, "cs",
                                      s, static_cast<const void*>(nullptr));
  zant::format_args args(store);
  const char* expected[] = {"int 1",       "uint 2",     "ll 3",       "ull 4",
                            "bool true",   "char c",     "float",      "double",
                            "long double", "cstring cs", "string str", "pointer"};
  for (int i = 0; i < 12; ++i)
    EXPECT_EQ(zant::visit_format_arg(kind_recorder(), args.get(i)), expected[i]) << i;
  // An index past the end gives an argument of kind none, which the visitor sees as monostate
  // rather than as an error.
  EXPECT_EQ(zant::visit_format_arg(kind_recorder(), args.get(12)), "none");
  auto store2 = zant::make_format_args(u);
  zant::format_args args2(store2);
  EXPECT_EQ(zant::visit_format_arg(kind_recorder(), args2.get(0)), "custom");
#if ZANT_HAS_INT128
  // A 128-bit integer is none of the standard's alternatives: a visitor sees a handle.
  __extension__ typedef __int128 i128;
  auto store3 = zant::make_format_args(static_cast<i128>(1));
  zant::format_args args3(store3);
  EXPECT_EQ(zant::visit_format_arg(kind_recorder(), args3.get(0)), "custom");
#else
  // With no 128-bit type to make the argument from, it is built by hand from its kind alone, and
  // must reach the visitor as monostate.
  zant::internal::arg_value<format_context> v;
  EXPECT_EQ(
      zant::visit_format_arg(
          kind_recorder(), zant::basic_format_arg<format_context>(v, zant::int128_kind)),
      "none");
#endif
}

// Both spellings must hand the formatter a context at the closing brace, whether or not a colon
// came before it. The brackets show that the text after the field is still parsed correctly.
TEST(ArgsCustomTest, ParseContextStartsAtTheClosingBrace) {
  EXPECT_EQ(zant::format("[{}]", user_type()), "[U]");
  EXPECT_EQ(zant::format("[{:}]", user_type()), "[U]");
}
