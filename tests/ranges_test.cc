// Tests of <zant/ranges.h>: sequences, sets, maps, pairs, tuples and join, narrow and
// wide; their specs (fill, alignment and width of the whole, 'n', the types s, ?s and
// m, element specs); the faults of bad specs, at run time and in the format-string
// check; which types are formatted as ranges; range_formatter in a program's
// formatters, the kinds of range_format_kind and format_kind, container adaptors, bit
// references and ranges iterated only as non-const.
#include "zant/ranges.h"

#include <gtest/gtest.h>

#include <array>
#include <bitset>
#include <deque>
#include <filesystem>
#include <forward_list>
#include <list>
#include <map>
#include <memory>
#include <queue>
#include <set>
#include <stack>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#if defined(__cpp_lib_ranges)
#include <ranges>
#endif

#include "zant/chrono.h"
#include "zant/format.h"

namespace {

using zant::internal::check_format_string;

// Characters are converted one by one without decoding, which is right for ASCII; the format
// strings and expected texts here keep to it.
template <typename Char>
std::basic_string<Char> widen(const std::string& s) {
  return std::basic_string<Char>(s.begin(), s.end());
}
// The reverse of widen, with the same limit: a wide character beyond the range of char would be
// cut, and the comparison with a row's text would mean nothing.
std::string narrow(const std::wstring& s) {
  std::string r;
  for (wchar_t c : s) r += static_cast<char>(c);
  return r;
}

// The text of one formatting call, or "error: " and its message.
template <typename Char, typename... Args>
std::string outcome(const std::string& format_str, const Args&... args) {
  // The row's string is not a constant, so it goes through runtime_format and its faults arrive as
  // exceptions. The variable keeps the widened text alive for the whole call.
  std::basic_string<Char> fmt = widen<Char>(format_str);
  try {
    std::basic_string<Char> r = zant::format(zant::runtime_format(fmt), args...);
    // The branch must be chosen at compile time: for wchar_t, returning r as a std::string would
    // not compile.
    if constexpr (std::is_same<Char, char>::value)
      return r;
    else
      return narrow(r);
  } catch (const zant::format_error& e) {
    // The prefix lets one expected column hold texts and faults alike. Exceptions of other types
    // are not caught here and fail the test.
    return std::string("error: ") + e.what();
  }
}

struct row {
  int line;
  const char* format;
  const char* expected;  // the text, or "error: MESSAGE"
};

// Formats narrow_value with each row's format string, and wide_value (the same value
// of wide text) with the widened one: both must give the row's text.
template <typename N, typename W>
void check_both(const N& narrow_value, const W& wide_value,
                const std::vector<row>& rows) {
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << "row at line " << r.line << ": " << r.format);
    EXPECT_EQ(outcome<char>(r.format, narrow_value), r.expected) << "char";
    EXPECT_EQ(outcome<wchar_t>(r.format, wide_value), r.expected) << "wchar_t";
  }
}
// The same for a value without text, formatted as it is in both calls.
template <typename T>
void check_both(const T& value, const std::vector<row>& rows) {
  check_both(value, value, rows);
}

TEST(RangesRangeTest, SequencesOfNumbers) {
  // What stands before the second colon is for the whole range, what follows it goes to the
  // elements. Padding is applied to the finished text: "[1, 2, 3]" has 9 characters, so width 13
  // centred adds two on either side. In "{:-<11:>2}" the elements' own padding makes 12
  // characters, so width 11 adds nothing.
  check_both(std::vector<int>{1, 2, 3}, {
                                            {__LINE__, "{}", "[1, 2, 3]"},
                                            {__LINE__, "{:}", "[1, 2, 3]"},
                                            {__LINE__, "{:n}", "1, 2, 3"},
                                            {__LINE__, "{::}", "[1, 2, 3]"},
                                            {__LINE__, "{::+}", "[+1, +2, +3]"},
                                            {__LINE__, "{:n:03}", "001, 002, 003"},
                                            {__LINE__, "{::#b}", "[0b1, 0b10, 0b11]"},
                                            {__LINE__, "{:12}|", "[1, 2, 3]   |"},
                                            {__LINE__, "{:>12}|", "   [1, 2, 3]|"},
                                            {__LINE__, "{:*^13}|", "**[1, 2, 3]**|"},
                                            {__LINE__, "{::<3}", "[1  , 2  , 3  ]"},
                                            {__LINE__, "{:-<11:>2}", "[ 1,  2,  3]"},
                                            {__LINE__, "{:5}", "[1, 2, 3]"},
                                            {__LINE__, "{:>11n}|", "    1, 2, 3|"},
                                            {__LINE__, "{0}{0:n}", "[1, 2, 3]1, 2, 3"},
                                        });
  check_both(std::vector<int>{10, 255}, {{__LINE__, "{::02x}", "[0a, ff]"}});
  // -0.25 lies exactly between -0.2 and -0.3 and is rounded to the even digit.
  check_both(std::vector<double>{1.5, -0.25}, {{__LINE__, "{::.1f}", "[1.5, -0.2]"}});
  // An empty range keeps its brackets, and they count towards the width: "[]" in width 3 gets one
  // space. With 'n' nothing is left.
  check_both(
      std::vector<int>{},
      {{__LINE__, "{}", "[]"}, {__LINE__, "{:n}", ""}, {__LINE__, "{:>3}", " []"}});
  check_both(std::list<unsigned>{7}, {{__LINE__, "{}", "[7]"}});
  check_both(std::deque<long long>{-1, 1}, {{__LINE__, "{}", "[-1, 1]"}});
  // A forward_list has no size() and goes forward only, so this passes only if begin, end and
  // increment are enough.
  check_both(std::forward_list<short>{4, 5}, {{__LINE__, "{}", "[4, 5]"}});
  check_both(std::array<int, 2>{8, 9}, {{__LINE__, "{}", "[8, 9]"}});
  // The elements of this container are proxy objects rather than bool references, yet they must be
  // written as bools and accept a bool's spec.
  check_both(std::vector<bool>{true, false},
             {{__LINE__, "{}", "[true, false]"}, {__LINE__, "{::d}", "[1, 0]"}});
  // The array is passed by reference and keeps its length; decayed to a pointer it would no longer
  // be a range.
  int array[] = {4, 5};
  check_both(array, {{__LINE__, "{}", "[4, 5]"}});
}

TEST(RangesRangeTest, StringsAndCharactersAreEscapedUnlessAnElementSpecIsGiven) {
  using namespace std::string_literals;
  // The second colon alone decides about escaping: with "::" and nothing behind it the strings are
  // written raw, and '?' asks for the escapes again. The default with 'n' still escapes, as that
  // option drops the brackets alone.
  check_both(std::vector<std::string>{"a", "b\n\"c\""},
             std::vector<std::wstring>{L"a", L"b\n\"c\""},
             {
                 {__LINE__, "{}", "[\"a\", \"b\\n\\\"c\\\"\"]"},
                 {__LINE__, "{::}", "[a, b\n\"c\"]"},
                 {__LINE__, "{::?}", "[\"a\", \"b\\n\\\"c\\\"\"]"},
                 {__LINE__, "{::>3}", "[  a, b\n\"c\"]"},
                 {__LINE__, "{::.1}", "[a, b]"},
                 {__LINE__, "{:n}", "\"a\", \"b\\n\\\"c\\\"\""},
                 {__LINE__, "{::x}", "error: invalid type specifier"},
                 {__LINE__, "{::+}", "error: format specifier requires numeric argument"},
             });
  check_both(std::vector<const char*>{"x", "y"}, std::vector<const wchar_t*>{L"x", L"y"},
             {{__LINE__, "{}", "[\"x\", \"y\"]"}, {__LINE__, "{::}", "[x, y]"}});
  // As an element a character is quoted like a character literal, so the apostrophe is escaped;
  // 's' and '?s' make one string of the range, where it is not. The type replaces brackets and
  // separator, so it is refused together with 'n' or an element spec. "{:>8?s}" pads the escaped
  // text, six characters with its quotes, by two.
  check_both(std::vector<char>{'a', '\'', '\t'}, std::vector<wchar_t>{L'a', L'\'', L'\t'},
             {
                 {__LINE__, "{}", "['a', '\\'', '\\t']"},
                 {__LINE__, "{::}", "[a, ', \t]"},
                 {__LINE__, "{::d}", "[97, 39, 9]"},
                 {__LINE__, "{:s}", "a'\t"},
                 {__LINE__, "{:?s}", "\"a'\\t\""},
                 {__LINE__, "{:>8?s}|", "  \"a'\\t\"|"},
                 {__LINE__, "{:*<5s}|", "a'\t**|"},
                 {__LINE__, "{:ns}", "error: invalid type specifier"},
                 {__LINE__, "{:s:c}", "error: invalid type specifier"},
                 {__LINE__, "{:?}", "error: unknown format specifier"},
                 {__LINE__, "{:?x}", "error: unknown format specifier"},
             });
  check_both(std::vector<int>{1}, {{__LINE__, "{:s}", "error: invalid type specifier"},
                                   {__LINE__, "{:?s}", "error: invalid type specifier"}});
  // A narrow character in a wide call is an element of a range of its own type, not of
  // the wide one: 's' takes ranges of the call's code unit only.
  EXPECT_EQ(outcome<wchar_t>("{}", std::vector<char>{'a'}), "['a']");
  // If 's' were accepted here, narrow characters would have to be written as a wide string without
  // a known encoding.
  EXPECT_EQ(outcome<wchar_t>("{:s}", std::vector<char>{'a'}),
            "error: invalid type specifier");
}

TEST(RangesRangeTest, SetsAndMaps) {
  // Sets take braces, and the order 1, 2 is that of std::set itself. 'm' is refused because the
  // elements are not pairs.
  check_both(std::set<int>{2, 1}, {{__LINE__, "{}", "{1, 2}"},
                                   {__LINE__, "{:n}", "1, 2"},
                                   {__LINE__, "{::x}", "{1, 2}"},
                                   {__LINE__, "{:m}", "error: invalid type specifier"}});
  check_both(std::set<std::string>{"b", "a"}, std::set<std::wstring>{L"b", L"a"},
             {{__LINE__, "{}", "{\"a\", \"b\"}"}});
  // For a map 'm' changes nothing, since it is already written as one. The width in "{::>9}"
  // applies to a whole entry: "a": 1 with its quotes has 6 characters and gets three spaces,
  // rather than the key or the value being padded.
  check_both(std::map<std::string, int>{{"a", 1}, {"b", 2}},
             std::map<std::wstring, int>{{L"a", 1}, {L"b", 2}},
             {
                 {__LINE__, "{}", "{\"a\": 1, \"b\": 2}"},
                 {__LINE__, "{:n}", "\"a\": 1, \"b\": 2"},
                 {__LINE__, "{:m}", "{\"a\": 1, \"b\": 2}"},
                 {__LINE__, "{:>20}|", "    {\"a\": 1, \"b\": 2}|"},
                 // The element spec is the entries' (a pair's spec: no type).
                 {__LINE__, "{::>9}", "{   \"a\": 1,    \"b\": 2}"},
                 {__LINE__, "{::d}", "error: unknown format specifier"},
             });
  check_both(std::multimap<int, char>{{1, 'x'}, {1, 'y'}},
             std::multimap<int, wchar_t>{{1, L'x'}, {1, L'y'}},
             {{__LINE__, "{}", "{1: 'x', 1: 'y'}"}});
  // One entry is enough and also needed: with more, the order of an unordered_map is unspecified
  // and no fixed text could be expected.
  std::unordered_map<int, int> one{{3, 4}};
  check_both(one, {{__LINE__, "{}", "{3: 4}"}});
  // 'm' makes a sequence of pairs a map; without it the pairs are tuples.
  check_both(std::vector<std::pair<int, int>>{{1, 2}, {3, 4}},
             {{__LINE__, "{}", "[(1, 2), (3, 4)]"},
              {__LINE__, "{:m}", "{1: 2, 3: 4}"},
              {__LINE__, "{:nm}", "1: 2, 3: 4"}});
  // A tuple of two elements serves as an entry just as a pair does; with three there is no key and
  // value to tell apart.
  check_both(std::vector<std::tuple<int, int>>{{1, 2}}, {{__LINE__, "{:m}", "{1: 2}"}});
  check_both(std::vector<std::tuple<int, int, int>>{{1, 2, 3}},
             {{__LINE__, "{:m}", "error: invalid type specifier"}});
}

TEST(RangesRangeTest, PairsAndTuples) {
  // A tuple's elements may differ in type, so there is no common element spec and a second colon
  // is refused. In "{:{}}" the tuple itself is argument 0 and the width asks for argument 1, which
  // was not passed.
  check_both(std::make_tuple(1, std::string("x"), 'c'),
             std::make_tuple(1, std::wstring(L"x"), L'c'),
             {
                 {__LINE__, "{}", "(1, \"x\", 'c')"},
                 {__LINE__, "{:n}", "1, \"x\", 'c'"},
                 {__LINE__, "{:>15}|", "  (1, \"x\", 'c')|"},
                 {__LINE__, "{:_^17n}|", "___1, \"x\", 'c'___|"},
                 {__LINE__, "{:{}}|", "error: argument index out of range"},
                 {__LINE__, "{::}", "error: unknown format specifier"},
                 {__LINE__, "{:x}", "error: unknown format specifier"},
                 {__LINE__, "{:=5}", "error: format specifier requires numeric argument"},
             });
  check_both(std::make_pair(2.5, true), {{__LINE__, "{}", "(2.5, true)"}});
  check_both(std::tuple<>(), {{__LINE__, "{}", "()"}, {__LINE__, "{:n}", ""}});
  check_both(std::make_tuple(std::make_pair(1, 2), std::vector<int>{3}),
             {{__LINE__, "{}", "((1, 2), [3])"}});
  // "(1, 2)" has 6 characters, so the width 8 taken from the next argument adds two spaces. The
  // fault of a negative width depends on the value and shows up when the argument is read.
  EXPECT_EQ(zant::format("{:{}}|", std::make_pair(1, 2), 8), "(1, 2)  |");
  EXPECT_EQ(outcome<char>("{:{}}|", std::make_pair(1, 2), -1), "error: negative width");
}

TEST(RangesRangeTest, NestedRanges) {
  // A further colon leads one level deeper: "{:::02}" leaves both ranges as they are and reaches
  // the numbers. "{::n}" takes the brackets off the inner ranges, so the empty one leaves nothing
  // between two separators: "1, 2, , 3".
  check_both(std::vector<std::vector<int>>{{1, 2}, {}, {3}},
             {
                 {__LINE__, "{}", "[[1, 2], [], [3]]"},
                 {__LINE__, "{:n}", "[1, 2], [], [3]"},
                 {__LINE__, "{::n}", "[1, 2, , 3]"},
                 {__LINE__, "{:::02}", "[[01, 02], [], [03]]"},
                 {__LINE__, "{::>8}", "[  [1, 2],       [],      [3]]"},
             });
  check_both(std::vector<std::vector<std::string>>{{"a"}, {"b", "c"}},
             std::vector<std::vector<std::wstring>>{{L"a"}, {L"b", L"c"}},
             {{__LINE__, "{}", "[[\"a\"], [\"b\", \"c\"]]"},
              {__LINE__, "{:::}", "[[a], [b, c]]"}});
  // Here 's' is the inner ranges' type, so they become strings while the outer range keeps its
  // brackets and separator.
  check_both(std::vector<std::vector<char>>{{'a', 'b'}, {'c'}},
             std::vector<std::vector<wchar_t>>{{L'a', L'b'}, {L'c'}},
             {{__LINE__, "{::s}", "[ab, c]"}, {__LINE__, "{::?s}", "[\"ab\", \"c\"]"}});
  check_both(std::map<int, std::vector<int>>{{1, {2, 3}}},
             {{__LINE__, "{}", "{1: [2, 3]}"}});
}

TEST(RangesRangeTest, NestedWidthsTakePartInTheCallsNumbering) {
  std::vector<int> v{1, 2};
  // Automatic indices go in the order in which the braces open: the range takes 0, its width 1,
  // and the field after it 2, which is 'x'.
  EXPECT_EQ(zant::format("{:{}}|{}", v, 8, 'x'), "[1, 2]  |x");
  // The first field pads the whole range to 7 with argument 1, the second pads the elements to 2
  // with argument 2.
  EXPECT_EQ(zant::format("{0:>{1}}|{0::{2}}", v, 7, 2), " [1, 2]|[ 1,  2]");
  EXPECT_EQ(outcome<char>("{:{}}", v, -1), "error: negative width");
  EXPECT_EQ(outcome<char>("{:{}}", v, 2.5), "error: width is not integer");
  EXPECT_EQ(outcome<char>("{:{}}", v), "error: argument index out of range");
  EXPECT_EQ(outcome<char>("{0:{}}", v, 3),
            "error: cannot switch from manual to automatic argument indexing");
  // An opening brace in the spec begins a nested argument, so it cannot also serve as a fill
  // character.
  EXPECT_EQ(outcome<char>("{:{<5}", v), "error: invalid fill character '{'");
  EXPECT_EQ(outcome<char>("{:.2}", v), "error: unknown format specifier");
  EXPECT_EQ(outcome<char>("{:+}", v), "error: unknown format specifier");
  EXPECT_EQ(outcome<char>("{:", v), "error: unknown format specifier");
  EXPECT_EQ(outcome<char>("{::", v), "error: unknown format specifier");
  // The width is one more than the largest 32-bit int; it must be refused while it is read rather
  // than wrap to a negative number.
  EXPECT_EQ(outcome<char>("{:2147483648}", v), "error: number is too big");
}

TEST(RangesJoinTest, TheSpecAppliesToEachElement) {
  std::vector<int> v{1, 2, 3};
  // Unlike a range, a join has no brackets and no spec of its own, so one colon is enough to reach
  // the elements.
  EXPECT_EQ(zant::format("{:+}", zant::join(v, " ")), "+1 +2 +3");
  EXPECT_EQ(zant::format("{}", zant::join(v, ", ")), "1, 2, 3");
  EXPECT_EQ(zant::format("{:02x}", zant::join(v.begin() + 1, v.end(), "-")), "02-03");
  // Two equal iterators give an empty join, which writes neither an element nor a separator.
  EXPECT_EQ(zant::format("[{}]", zant::join(v.begin(), v.begin(), "-")), "[]");
  EXPECT_EQ(zant::format(L"{:>3}", zant::join(v, L"|")), L"  1|  2|  3");
  std::vector<std::string> words{"a", "b\n"};
  // Joined strings are written raw by default, while the same strings in a range would be quoted;
  // '?' brings the escapes back.
  EXPECT_EQ(zant::format("{}", zant::join(words, "+")), "a+b\n");
  EXPECT_EQ(zant::format("{:?}", zant::join(words, "+")), "\"a\"+\"b\\n\"");
  int array[] = {5, 6};
  EXPECT_EQ(zant::format("{}", zant::join(array, "")), "56");
  EXPECT_EQ(outcome<char>("{:s}", zant::join(v, " ")), "error: invalid type specifier");
  EXPECT_EQ(outcome<char>("{:.1}", zant::join(v, " ")),
            "error: precision not allowed for this argument type");
}

TEST(RangesRangeTest, OutputBeforeAFaultStays) {
  // An element that fails to format ends the call; what was written stays in the
  // caller's buffer, padded fields included.
  std::vector<const char*> v{"ok", nullptr};
  zant::memory_buffer buf;
  EXPECT_THROW(zant::format_to(buf, "<{::}>", v), zant::format_error);
  // The bracket, the first element and the separator were written before the null string was
  // reached, and the closing bracket and ">" come after it.
  EXPECT_EQ(std::string(buf.data(), buf.size()), "<[ok, ");
  buf.clear();
  EXPECT_THROW(zant::format_to(buf, "<{:9}>", v), zant::format_error);
  // The requested width has left no trace, because padding depends on the length of the finished
  // text and that was not reached. The quotes are there since this spec has no element part.
  EXPECT_EQ(std::string(buf.data(), buf.size()), "<[\"ok\", ");
}

TEST(RangesRangeTest, LongOutputGrowsTheBuffers) {
  std::vector<int> v(400, 12345);
  std::string plain = zant::format("{}", v);
  // Two brackets, 400 numbers of five digits and 399 separators of two characters make 2800, so a
  // width of 3000 puts 200 spaces in front.
  EXPECT_EQ(plain.size(), 2 + 400 * 5 + 399 * 2);
  std::string padded = zant::format("{:>3000}", v);
  EXPECT_EQ(padded, std::string(3000 - plain.size(), ' ') + plain);
  std::string joined = zant::format("{}", zant::join(v, ""));
  EXPECT_EQ(joined.size(), 2000u);
}

// ----- Which types are ranges

struct self_range {  // its elements are of its own type, as std::filesystem::path's
  // The iterator leads to another self_range, so a range formatter for this type would need itself
  // as its element formatter without end. Such types have to be refused; that the range is empty
  // does not matter, as the decision is made from the type.
  const self_range* begin() const { return this; }
  const self_range* end() const { return this; }
};
struct no_formatter {};

template <typename T, typename Char = char>
constexpr bool formattable = zant::internal::has_formatter<T, Char>::value;

static_assert(formattable<std::vector<int>>, "");
static_assert(formattable<std::map<int, std::vector<std::string>>>, "");
static_assert(formattable<std::tuple<int, std::pair<char, bool>>>, "");
static_assert(!formattable<self_range>, "");
static_assert(!formattable<std::filesystem::path>, "");
static_assert(!formattable<std::filesystem::path, wchar_t>, "");
// Texts keep their kinds, and a text of another code unit stays refused.
static_assert(!zant::internal::is_range_to_format<std::string, char>::value, "");
// A narrow string in a wide call is a range of characters too. Were it taken as one, the call
// would compile and write a list of characters instead of being refused.
static_assert(!zant::internal::is_range_to_format<std::string, wchar_t>::value, "");
static_assert(!zant::internal::is_range_to_format<std::wstring, char>::value, "");
static_assert(!zant::internal::is_range_to_format<const char[4], wchar_t>::value, "");
static_assert(zant::internal::arg_mapper<zant::format_context>::kind_of<std::string>() ==
                  zant::string_kind,
              "");

TEST(RangesRangeTest, ChronoValuesAsElements) {
  using namespace std::chrono;
  std::vector<seconds> v{seconds(1), seconds(62)};
  EXPECT_EQ(zant::format("{}", v), "[1s, 62s]");
  // The element spec is handed on whole, so the colon between %M and %S is not taken for another
  // level of nesting: 62 seconds become 01:02.
  EXPECT_EQ(zant::format("{::%M:%S}", v), "[00:01, 01:02]");
  EXPECT_EQ(outcome<char>("{::%Y}", v),
            "error: chrono conversion not applicable to this type");
}

// ----- The format-string check of range and tuple specs

static_assert(
    check_format_string<char, std::vector<int>, int>("{0} {0:n} {0::02x} {0:*^{1}}"), "");
// A faulty string makes the check throw, which is not allowed in a constant expression, so strings
// with faults cannot stand in these assertions and are checked at run time below.
static_assert(check_format_string<char, std::vector<int>, int>("{:*^{}}"), "");
static_assert(check_format_string<char, std::vector<char>>("{0:s} {0:?s} {0::d}"), "");
static_assert(check_format_string<char, std::map<std::string, int>>("{0:m} {0:n}"), "");
static_assert(check_format_string<wchar_t, std::tuple<int, wchar_t>>(L"{:>9n}"), "");
static_assert(check_format_string<char, std::vector<std::chrono::seconds>>("{::%H}"), "");

// Runs the check as an ordinary call, so that its exception can be caught and compared. It gets
// the argument types and no values, so it can find wrong types and missing arguments but not, for
// example, a negative width.
template <typename Char, typename... Args>
std::string check_outcome(const std::string& format_str) {
  std::basic_string<Char> fmt = widen<Char>(format_str);
  try {
    check_format_string<Char, Args...>(
        zant::basic_string_view<Char>(fmt.data(), fmt.size()));
    return "ok";
  } catch (const zant::format_error& e) {
    return std::string("error: ") + e.what();
  }
}

// Puts the same string through the check and through a real call, and expects the same message
// from both. A row that says "ok" asks for success in both but does not compare the text written.
template <typename Char>
void check_agreement(const std::vector<row>& rows) {
  using text = std::basic_string<Char>;
  std::vector<int> numbers{1};
  std::map<text, int> map{{widen<Char>("k"), 1}};
  std::tuple<int, text> tuple{1, widen<Char>("t")};
  std::vector<Char> chars{Char('c')};
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << "row at line " << r.line << ": " << r.format);
    // The types listed here must match the values in the call below in number and order; otherwise
    // the two sides would judge different arguments.
    std::string checked =
        check_outcome<Char, std::vector<int>, std::map<text, int>, std::tuple<int, text>,
                      std::vector<Char>, int>(r.format);
    std::string ran = outcome<Char>(r.format, numbers, map, tuple, chars, 4);
    // rfind with position 0 can match at the start only, so this tests for the prefix and not for
    // "error: " somewhere in the text.
    if (std::string(r.expected) == "ok")
      EXPECT_EQ(ran.rfind("error: ", 0), std::string::npos) << ran;
    else
      EXPECT_EQ(ran, r.expected) << "formatting call";
    EXPECT_EQ(checked, r.expected) << "check";
  }
}

TEST(RangesRangeCheckTest, AgreesWithTheFormattingCall) {
  // 0: vector<int>, 1: map<text, int>, 2: tuple<int, text>, 3: vector<Char>, 4: int.
  std::vector<row> rows = {
      {__LINE__, "{0} {1} {2} {3} {0:n} {1:m} {3:s} {3:?s} {0::x}", "ok"},
      {__LINE__, "{0:>{4}} {2:^{4}n} {0::{4}}", "ok"},
      {__LINE__, "{2:m} {2:>{4}m}", "ok"},
      {__LINE__, "{2:nm}", "error: unknown format specifier"},
      {__LINE__, "{0::s}", "error: invalid type specifier"},
      {__LINE__, "{1::x}", "error: unknown format specifier"},
      {__LINE__, "{0:s}", "error: invalid type specifier"},
      {__LINE__, "{0:m}", "error: invalid type specifier"},
      {__LINE__, "{3:ns}", "error: invalid type specifier"},
      {__LINE__, "{0:x}", "error: unknown format specifier"},
      {__LINE__, "{2::}", "error: unknown format specifier"},
      {__LINE__, "{0:{1}}", "error: width is not integer"},
      {__LINE__, "{0:{9}}", "error: argument index out of range"},
      {__LINE__, "{0::{}}",
       "error: cannot switch from manual to automatic argument indexing"},
      {__LINE__, "{0:{<3}", "error: invalid fill character '{'"},
      {__LINE__, "{0::.2}", "error: precision not allowed for this argument type"},
      {__LINE__, "{3::+}", "error: invalid format specifier for char"},
      {__LINE__, "{0:=4}", "error: format specifier requires numeric argument"},
  };
  check_agreement<char>(rows);
  check_agreement<wchar_t>(rows);
}

// ----- range_formatter in a program's formatters

// A path of points, written by a range_formatter member with brackets and a separator
// of its own: "<(1, 2) -> (3, 4)>".
struct polyline {
  std::vector<std::pair<int, int>> points;
};

}  // namespace

template <typename Char>
struct zant::formatter<polyline, Char> {
  // The characters are listed one by one because a literal has a fixed character type and Char may
  // be either. There is no terminating null, so the lengths are passed along, and static storage
  // keeps the texts valid for as long as the formatter refers to them.
  static constexpr Char arrow[4] = {Char(' '), Char('-'), Char('>'), Char(' ')};
  static constexpr Char angles[2] = {Char('<'), Char('>')};

  // The defaults are set before parse runs, so that a spec can still replace them: 'n' drops the
  // angle brackets and 'm' puts a map's brackets and separator in their place.
  constexpr formatter() {
    points_.set_separator({arrow, 4});
    points_.set_brackets({angles, 1}, {angles + 1, 1});
  }
  constexpr const Char* parse(zant::basic_format_parse_context<Char>& ctx) {
    return points_.parse(ctx);
  }
  template <typename Context>
  decltype(auto) format(const polyline& p, Context& ctx) const {
    return points_.format(p.points, ctx);
  }

 private:
  // Carries the parsed spec from parse to format, so both must go through this one member.
  zant::range_formatter<std::pair<int, int>, Char> points_;
};

namespace {

// A grid written through a formatter derived from range_formatter, one row a line and
// each row in bars: "|1 2|\n|3 4|".
struct grid {
  std::vector<std::vector<int>> rows;
};

}  // namespace

// The parse function is inherited, so a grid takes the specs of a range. underlying() is the
// formatter of a single row, itself a range formatter, which is why the bars and the space can be
// set on it in the same way.
template <>
struct zant::formatter<grid> : zant::range_formatter<std::vector<int>> {
  constexpr formatter() {
    set_brackets("", "");
    set_separator("\n");
    underlying().set_brackets("|", "|");
    underlying().set_separator(" ");
  }
  template <typename Context>
  decltype(auto) format(const grid& g, Context& ctx) const {
    // The qualified name is needed: this function hides the inherited one, and an unqualified call
    // would look for a format that takes a vector in this class.
    return range_formatter::format(g.rows, ctx);
  }
};

namespace {

TEST(RangesRangeFormatterTest, AsAMemberWithItsOwnBracketsAndSeparator) {
  // The text has 18 characters, so width 20 adds two stars. After the second colon the spec
  // belongs to the pairs: 'n' and 'm' there change the pairs and leave the angle brackets and the
  // arrow.
  check_both(polyline{{{1, 2}, {3, 4}}},
             {
                 {__LINE__, "{}", "<(1, 2) -> (3, 4)>"},
                 {__LINE__, "{:n}", "(1, 2) -> (3, 4)"},
                 // 'm' sets a map's brackets and separator, and the entries' ": ".
                 {__LINE__, "{:m}", "{1: 2, 3: 4}"},
                 {__LINE__, "{:nm}", "1: 2, 3: 4"},
                 {__LINE__, "{::n}", "<1, 2 -> 3, 4>"},
                 {__LINE__, "{::m}", "<1: 2 -> 3: 4>"},
                 {__LINE__, "{:*>20}|", "**<(1, 2) -> (3, 4)>|"},
                 {__LINE__, "{::>7}", "< (1, 2) ->  (3, 4)>"},
                 {__LINE__, "{:s}", "error: invalid type specifier"},
                 {__LINE__, "{:x}", "error: unknown format specifier"},
                 {__LINE__, "{::x}", "error: unknown format specifier"},
             });
  check_both(polyline{}, {{__LINE__, "{}", "<>"}, {__LINE__, "{:n}", ""}});
}

TEST(RangesRangeFormatterTest, AsABase) {
  grid g{{{1, 2}, {30, 4}}};
  EXPECT_EQ(zant::format("{}", g), "|1 2|\n|30 4|");
  // The first two colons pass the grid and its rows, so the width applies to the numbers and the
  // bars stay in place.
  EXPECT_EQ(zant::format("{:::>2}", g), "| 1  2|\n|30  4|");
  // 'n' on the rows takes off the bars but not the separator set in the constructor, so the
  // numbers are still divided by one space.
  EXPECT_EQ(zant::format("{::n}", g), "1 2\n30 4");
  EXPECT_EQ(zant::format("{::n:x}", g), "1 2\n1e 4");
  EXPECT_EQ(outcome<char>("{:?s}", g), "error: invalid type specifier");
  EXPECT_EQ(zant::format("{}", grid{}), "");
}

// The parses are constexpr: the checks of constant format strings run them.
static_assert(check_format_string<char, polyline, int>("{0:m} {0::n} {0:>{1}} {0::>{1}}"),
              "");
static_assert(check_format_string<wchar_t, polyline>(L"{:n}"), "");
static_assert(check_format_string<char, grid>("{:::#x}"), "");

TEST(RangesRangeFormatterTest, TheChecksOfAProgramsFormatterAgreeWithTheCall) {
  // The polyline is the only argument, so "{:{}}" finds nothing for its width. In "{:::+}" the
  // second colon is passed on to the pairs, which have no element spec and refuse it.
  for (const row& r : std::vector<row>{
           {__LINE__, "{:s}", "error: invalid type specifier"},
           {__LINE__, "{::x}", "error: unknown format specifier"},
           {__LINE__, "{:{}}", "error: argument index out of range"},
           {__LINE__, "{::=7}", "error: format specifier requires numeric argument"},
           {__LINE__, "{:::+}", "error: unknown format specifier"},
       }) {
    SCOPED_TRACE(testing::Message() << "row at line " << r.line << ": " << r.format);
    EXPECT_EQ((check_outcome<char, polyline>(r.format)), r.expected);
    EXPECT_EQ(outcome<char>(r.format, polyline{{{1, 2}}}), r.expected);
  }
}

// ----- range_format_kind and format_kind

// Vectors and deques of characters with an allocator of their own, which the
// specialisations below mark as strings and escaped strings.
struct as_string {};
// An empty tag that exists to make the allocator types differ; the specialisations below select on
// it, and ordinary vectors and deques are left alone.
struct as_debug_string {};
template <typename T, typename Tag>
struct tagged_allocator : std::allocator<T> {
  // Before C++20 std::allocator has a rebind of its own, which would be inherited here and lead to
  // a plain std::allocator without the tag.
  template <typename U>
  struct rebind {
    using other = tagged_allocator<U, Tag>;
  };
  // Has to be asked for, because the converting constructor below suppresses the implicit default
  // one. That constructor in turn lets a container make allocators for its internal types from
  // this one.
  tagged_allocator() = default;
  template <typename U>
  tagged_allocator(const tagged_allocator<U, Tag>&) noexcept {}
};
template <typename Char>
using string_vector = std::vector<Char, tagged_allocator<Char, as_string>>;
// A deque keeps its elements in separate blocks, so its text cannot be handed over as one pointer
// and length as a vector's can.
template <typename Char>
using string_deque = std::deque<Char, tagged_allocator<Char, as_string>>;
template <typename Char>
using debug_vector = std::vector<Char, tagged_allocator<Char, as_debug_string>>;

// A sequence that format_kind makes a set, and one of pairs that it makes a map.
struct tagged_set {
  std::vector<int> v;
  auto begin() const { return v.begin(); }
  auto end() const { return v.end(); }
};
struct tagged_map {
  std::vector<std::pair<int, char>> v;
  auto begin() const { return v.begin(); }
  auto end() const { return v.end(); }
};
// A range that a formatter of the program's own writes: its kind is disabled.
struct own_range {
  std::vector<int> v;
  auto begin() const { return v.begin(); }
  auto end() const { return v.end(); }
};

}  // namespace

// Char stands for both the element and the call's code unit, so the specialisation applies where
// the two agree. A tag other than as_string gives debug_string. It must be declared before the
// kind of such a vector is first asked for.
template <typename Char, typename Tag>
struct zant::range_format_kind<std::vector<Char, tagged_allocator<Char, Tag>>, Char>
    : std::integral_constant<zant::range_format, std::is_same<Tag, as_string>::value
                                                     ? zant::range_format::string
                                                     : zant::range_format::debug_string> {
};
template <typename Char>
struct zant::range_format_kind<std::deque<Char, tagged_allocator<Char, as_string>>, Char>
    : std::integral_constant<zant::range_format, zant::range_format::string> {};
// format_kind has no character parameter, so this one specialisation serves narrow and wide calls.
template <>
inline constexpr zant::range_format zant::format_kind<tagged_set> =
    zant::range_format::set;
template <>
inline constexpr zant::range_format zant::format_kind<tagged_map> =
    zant::range_format::map;
template <typename Char>
struct zant::range_format_kind<own_range, Char>
    : std::integral_constant<zant::range_format, zant::range_format::disabled> {};
// Inherits the parse of int, so the specs are those of a number. What is written is the element
// count: three elements give "3", and "{:+}" gives "+3".
template <typename Char>
struct zant::formatter<own_range, Char> : zant::formatter<int, Char> {
  template <typename Context>
  decltype(auto) format(const own_range& r, Context& ctx) const {
    return zant::formatter<int, Char>::format(static_cast<int>(r.v.size()), ctx);
  }
};

namespace {

TEST(RangesFormatKindTest, StringAndDebugStringWriteTheCharactersAsText) {
  // With the string kind the spec is a string's: precision cuts the text, '?' escapes it, and 'n'
  // or an element spec is refused because nothing is left of the range syntax.
  std::vector<row> strings = {
      {__LINE__, "{}", "a'\t"},
      {__LINE__, "{:?}", "\"a'\\t\""},
      {__LINE__, "{:>6}|", "   a'\t|"},
      {__LINE__, "{:*^7}|", "**a'\t**|"},
      {__LINE__, "{:.2}", "a'"},
      {__LINE__, "{:s}", "a'\t"},
      {__LINE__, "{:d}", "error: invalid type specifier"},
      {__LINE__, "{:n}", "error: invalid type specifier"},
      {__LINE__, "{::}", "error: invalid type specifier"},
      {__LINE__, "{:+}", "error: format specifier requires numeric argument"},
  };
  check_both(string_vector<char>{'a', '\'', '\t'},
             string_vector<wchar_t>{L'a', L'\'', L'\t'}, strings);
  // Characters that do not lie in one piece are copied first.
  check_both(string_deque<char>{'a', '\'', '\t'},
             string_deque<wchar_t>{L'a', L'\'', L'\t'}, strings);
  // The escapes are there without '?', and precision counts characters of the escaped text: three
  // of them are the opening quote, the a and the apostrophe.
  check_both(debug_vector<char>{'a', '\'', '\t'},
             debug_vector<wchar_t>{L'a', L'\'', L'\t'},
             {
                 {__LINE__, "{}", "\"a'\\t\""},
                 {__LINE__, "{:?}", "\"a'\\t\""},
                 {__LINE__, "{:>9}|", "   \"a'\\t\"|"},
                 {__LINE__, "{:.3}", "\"a'"},
                 {__LINE__, "{:x}", "error: invalid type specifier"},
             });
  // An empty string has no brackets to write, so the field consists of its two padding spaces.
  check_both(string_vector<char>{}, string_vector<wchar_t>{},
             {{__LINE__, "{:>2}|", "  |"}});
  // As elements of a range: escaped unless the element spec says otherwise.
  check_both(std::vector<string_vector<char>>{{'a'}, {'b', '"'}},
             std::vector<string_vector<wchar_t>>{{L'a'}, {L'b', L'"'}},
             {{__LINE__, "{}", "[\"a\", \"b\\\"\"]"}, {__LINE__, "{::}", "[a, b\"]"}});
  static_assert(check_format_string<char, string_vector<char>, int>("{0:?} {0:>{1}.2}"),
                "");
}

TEST(RangesFormatKindTest, SetMapAndDisabled) {
  // The kind chooses the braces and nothing more: the elements stay in the order of the vector, 2
  // before 1.
  check_both(tagged_set{{2, 1}},
             {{__LINE__, "{}", "{2, 1}"}, {__LINE__, "{:n}", "2, 1"}});
  // 'n' for the entries changes nothing, because a map's entries are already written without
  // parentheses; 'n' for the whole takes the braces off.
  check_both(tagged_map{{{1, 'x'}}}, {{__LINE__, "{}", "{1: 'x'}"},
                                      {__LINE__, "{::n}", "{1: 'x'}"},
                                      {__LINE__, "{:n}", "1: 'x'"}});
  check_both(own_range{{7, 8, 9}}, {{__LINE__, "{}", "3"}, {__LINE__, "{:+}", "+3"}});
}

static_assert(zant::format_kind<std::vector<int>> == zant::range_format::sequence, "");
static_assert(zant::format_kind<std::set<int>> == zant::range_format::set, "");
static_assert(zant::format_kind<std::map<int, int>> == zant::range_format::map, "");
// A type whose elements are of its own type is disabled without a specialisation, which agrees
// with the refusal asserted further up.
static_assert(zant::format_kind<self_range> == zant::range_format::disabled, "");
static_assert(zant::range_format_kind<std::list<int>, wchar_t>::value ==
                  zant::range_format::sequence,
              "");
static_assert(zant::range_format_kind<tagged_set>::value == zant::range_format::set, "");
static_assert(zant::range_format_kind<debug_vector<char>>::value ==
                  zant::range_format::debug_string,
              "");

// ----- Container adaptors

TEST(RangesAdaptorTest, AdaptorsAreWrittenAsTheirContainers) {
  std::queue<int> queue;
  std::stack<int> stack;
  std::queue<int, std::list<int>> list_queue;
  for (int i : {1, 2, 3}) {
    queue.push(i);
    stack.push(i);
    list_queue.push(i);
  }
  std::vector<row> rows = {
      {__LINE__, "{}", "[1, 2, 3]"},
      {__LINE__, "{:n}", "1, 2, 3"},
      {__LINE__, "{::02}", "[01, 02, 03]"},
      {__LINE__, "{:>11}|", "  [1, 2, 3]|"},
      {__LINE__, "{:s}", "error: invalid type specifier"},
  };
  check_both(queue, rows);
  check_both(stack, rows);  // the container's order: the bottom first
  check_both(list_queue, rows);

  // A priority queue's container is in the order of its heap.
  std::priority_queue<int> heap;
  // priority_queue::push is defined as push_back followed by push_heap, so repeating these steps
  // on a vector gives the same arrangement, and the test need not spell out the order of the heap.
  std::vector<int> same_heap;
  for (int i : {3, 1, 4, 1, 5, 9, 2, 6}) {
    heap.push(i);
    same_heap.push_back(i);
    std::push_heap(same_heap.begin(), same_heap.end());
  }
  EXPECT_EQ(zant::format("{}", heap), zant::format("{}", same_heap));
  EXPECT_EQ(zant::format(L"{::x}", heap), zant::format(L"{::x}", same_heap));

  std::queue<std::string> words;
  words.push("a");
  words.push("b\n");
  EXPECT_EQ(zant::format("{}", words), "[\"a\", \"b\\n\"]");
  // The range options work through the adaptor: the same stack is a sequence of pairs by default
  // and a map with 'm'.
  std::stack<std::pair<int, char>> pairs;
  pairs.push({1, 'x'});
  EXPECT_EQ(zant::format("{} {:m}", pairs, pairs), "[(1, 'x')] {1: 'x'}");
  EXPECT_EQ(zant::format("{}", std::vector<std::queue<int>>{queue, queue}),
            "[[1, 2, 3], [1, 2, 3]]");
}

// A type with a container_type but no member c, and one whose c is no container, are
// no adaptors.
struct no_member_c {
  using container_type = std::vector<int>;
};
// The member is protected, as it is in the standard adaptors, but an int is not the
// container_type, so having both names is not enough.
struct c_of_another_type {
  using container_type = std::vector<int>;

 protected:
  int c = 0;
};
static_assert(formattable<std::queue<int>> &&
                  formattable<std::stack<char, std::vector<char>>> &&
                  formattable<std::priority_queue<double>, wchar_t>,
              "");
static_assert(!formattable<no_member_c> && !formattable<c_of_another_type>, "");
static_assert(check_format_string<char, std::queue<int>, int>("{0::x} {0:>{1}n}"), "");

// ----- Pairs and tuples of two as a map's entry, and bit references

TEST(RangesRangeTest, PairsAndTuplesOfTwoAsAnEntry) {
  // For a single pair 'm' leaves out the parentheses and puts ": " between the two, without the
  // braces of a map. It already removes what 'n' would, and the two are refused together in either
  // order.
  check_both(std::make_pair(1, 2),
             {
                 {__LINE__, "{:m}", "1: 2"},
                 {__LINE__, "{:>6m}|", "  1: 2|"},
                 {__LINE__, "{:*<7m}|", "1: 2***|"},
                 {__LINE__, "{:mn}", "error: unknown format specifier"},
                 {__LINE__, "{:nm}", "error: unknown format specifier"},
             });
  check_both(std::make_tuple(1, std::string("x")), std::make_tuple(1, std::wstring(L"x")),
             {{__LINE__, "{:m}", "1: \"x\""}});
  check_both(std::make_tuple(1, 2, 3),
             {{__LINE__, "{:m}", "error: invalid type specifier"}});
  check_both(std::make_tuple(1), {{__LINE__, "{:m}", "error: invalid type specifier"}});
  check_both(std::tuple<>(), {{__LINE__, "{:m}", "error: invalid type specifier"}});
  // The size of a tuple is part of its type, so the check can find this fault without a value.
  EXPECT_EQ((check_outcome<char, std::tuple<int, int, int>>("{:m}")),
            "error: invalid type specifier");
  EXPECT_EQ((check_outcome<char, std::pair<int, int>>("{:m}")), "ok");
}

TEST(RangesRangeTest, ABitOfAVectorOfBoolIsWrittenAsABool) {
  // The vector must not be const: on a const one, operator[] returns a plain bool and the proxy
  // type would not be tested.
  std::vector<bool> bits{true, false};
  // Each spec gives what it gives for the bool itself, error or text.
  for (const char* spec :
       {"{}", "{:d}", "{:>6}|", "{:#x}", "{:*^7}", "{:s}", "{:c}", "{:+}", "{:.1}"}) {
    SCOPED_TRACE(spec);
    for (size_t i = 0; i < bits.size(); ++i) {
      EXPECT_EQ(outcome<char>(spec, bits[i]), outcome<char>(spec, bool(bits[i])));
      EXPECT_EQ(outcome<wchar_t>(spec, bits[i]), outcome<wchar_t>(spec, bool(bits[i])));
    }
  }
  EXPECT_EQ(zant::format("{} {:d}", bits[0], bits[1]), "true 0");
  // 5 is 101 in binary and index 0 is the lowest bit, so bit 0 is true and bit 1 is false.
  std::bitset<3> set(5);
  EXPECT_EQ(zant::format("{} {}", set[0], set[1]), "true false");
  static_assert(check_format_string<char, std::vector<bool>::reference>("{:>5d}"), "");
}

// ----- Ranges iterated only as non-const

// A range whose begin and end are not const, as a view that caches its begin is.
struct mutable_range {
  std::vector<int> v;
  std::vector<int>::iterator begin() { return v.begin(); }
  std::vector<int>::iterator end() { return v.end(); }
};
static_assert(formattable<mutable_range> && formattable<mutable_range, wchar_t>, "");

TEST(RangesRangeTest, RangesIteratedOnlyAsNonConst) {
  // check_both takes the value by const reference, on which begin and end of this type cannot be
  // called, so the formatting has to cope with a const object as well.
  check_both(mutable_range{{1, 2, 3}}, {
                                           {__LINE__, "{}", "[1, 2, 3]"},
                                           {__LINE__, "{:n}", "1, 2, 3"},
                                           {__LINE__, "{::02}", "[01, 02, 03]"},
                                           {__LINE__, "{:>10}|", " [1, 2, 3]|"},
                                       });
  static_assert(check_format_string<char, mutable_range>("{::x}"), "");
  mutable_range m{{1, 2, 3}};
  EXPECT_EQ(zant::format("{:02}", zant::join(m, "-")), "01-02-03");
  EXPECT_EQ(zant::format(L"{}", zant::join(m, L"")), L"123");
#if defined(__cpp_lib_ranges)
  std::vector<int> v{1, 2, 3, 4, 5, 6};
  // A filter view remembers the position of its first match, so its begin is not const; this is
  // the standard library's own case of such a range.
  auto even = v | std::views::filter([](int i) { return i % 2 == 0; });
  static_assert(formattable<decltype(even)>, "");
  check_both(even, {{__LINE__, "{}", "[2, 4, 6]"}, {__LINE__, "{::+}", "[+2, +4, +6]"}});
  EXPECT_EQ(zant::format("{:+}", zant::join(even, " ")), "+2 +4 +6");
  EXPECT_EQ(zant::format("{}", v | std::views::filter([](int i) { return i > 4; })),
            "[5, 6]");
  // The elements of this view are references to the strings in words, and they must be quoted just
  // like those of the vector itself.
  std::vector<std::string> words{"a", "bc", "d"};
  EXPECT_EQ(zant::format("{}", words | std::views::filter([](const std::string& w) {
                                 return w.size() == 1;
                               })),
            "[\"a\", \"d\"]");
  // iota leaves out its upper bound, so the range is 1 to 3; its elements are computed and do not
  // lie in memory.
  EXPECT_EQ(zant::format("{::02}", std::views::iota(1, 4)), "[01, 02, 03]");
#endif
}

}  // namespace
