// Tests of the formatter contract: the output iterator of a formatting call, user
// formatters written as the standard's examples write them (deriving from or holding
// a built-in formatter, writing through format_to(ctx.out(), ...), *out++ and
// std::copy), the forms written for the buffer, and the other names std::format code
// uses (basic_format_arg::visit, check_dynamic_spec, dynamic_format, formattable).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <iterator>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "tests/char_types.h"
#include "zant/chrono.h"
#include "zant/color.h"
#include "zant/format.h"
#include "zant/ostream.h"
#include "zant/ranges.h"

namespace {

using test::pick;

// ===== The call's output iterator =====================================================

using narrow_it = zant::format_context::iterator;
using wide_it = zant::wformat_context::iterator;

// decltype of the call is compared without stripping references, so out() must return the iterator
// by value; returning a reference to it would fail here.
static_assert(
    std::is_same<decltype(std::declval<zant::format_context&>().out()), narrow_it>::value,
    "ctx.out() returns format_context::iterator");
static_assert(
    std::is_same<decltype(std::declval<zant::wformat_context&>().out()), wide_it>::value,
    "wctx.out() returns wformat_context::iterator");
// One pointer leaves no room for a write position beside the buffer's address, so the position is
// the buffer's own size. That is why copies of the iterator can be used interchangeably below.
static_assert(std::is_trivially_copyable<narrow_it>::value &&
                  sizeof(narrow_it) == sizeof(void*),
              "the iterator is a small copyable value");
// Algorithms that choose their method by category read it through iterator_traits. The output tag
// promises single-pass writing, with no reading back and no distance between two iterators.
static_assert(std::is_same<std::iterator_traits<narrow_it>::iterator_category,
                           std::output_iterator_tag>::value,
              "an output iterator by its traits");
#if defined(__cpp_lib_concepts)
// The concept also requires `*it++ = value` to compile for the code unit and a signed difference
// type, which the category tag above does not prove. std::ranges algorithms refuse an iterator
// that fails it.
static_assert(std::output_iterator<narrow_it, char>, "a C++20 output iterator");
static_assert(std::output_iterator<wide_it, wchar_t>, "a C++20 output iterator");
#endif

// Each built-in formatter's format returns the call's iterator, so that a formatter
// that derives from one or holds one can return what it returns with `auto`.
template <typename T, typename Char = char>
using format_result = decltype(std::declval<const zant::formatter<T, Char>&>().format(
    std::declval<const T&>(), std::declval<zant::buffer_context<Char>&>()));
// The comparison is exact, so a format that returned `buffer<Char>&` would give false although it
// converts. As format_result calls through a const formatter, a format that is not const would
// fail to compile here instead of giving false.
template <typename T, typename Char = char>
constexpr bool returns_iterator =
    std::is_same<format_result<T, Char>,
                 typename zant::buffer_context<Char>::iterator>::value;

static_assert(returns_iterator<int> && returns_iterator<unsigned long long> &&
                  returns_iterator<bool> && returns_iterator<char> &&
                  returns_iterator<double> && returns_iterator<long double> &&
                  returns_iterator<const char*> && returns_iterator<std::string> &&
                  returns_iterator<zant::string_view> && returns_iterator<const void*> &&
                  returns_iterator<std::nullptr_t>,
              "core's formatters return the iterator");
static_assert(returns_iterator<int, wchar_t> && returns_iterator<std::wstring, wchar_t> &&
                  returns_iterator<char, wchar_t>,
              "the wide formatters return the wide iterator");
static_assert(returns_iterator<std::vector<int>> &&
                  returns_iterator<std::pair<int, std::string>> &&
                  returns_iterator<std::vector<int>, wchar_t>,
              "ranges.h's formatters return the iterator");
static_assert(returns_iterator<std::chrono::seconds> && returns_iterator<std::tm> &&
                  returns_iterator<std::chrono::time_point<std::chrono::system_clock,
                                                           std::chrono::seconds>,
                                   wchar_t>,
              "chrono.h's formatters return the iterator");
// The format of ostream_formatter is given the value itself and the class names no value type, so
// returns_iterator cannot describe it. The call is spelled out with an int instead.
static_assert(
    returns_iterator<zant::streamed_value<int>> &&
        std::is_same<decltype(std::declval<zant::ostream_formatter<char>&>().format(
                         1, std::declval<zant::format_context&>())),
                     narrow_it>::value,
    "ostream.h's formatters return the iterator");
// Called through a non-const reference, unlike format_result, so this asserts the return type
// without requiring the styled value's format to be const.
static_assert(
    std::is_same<decltype(std::declval<zant::formatter<zant::styled_value<int>>&>()
                              .format(std::declval<const zant::styled_value<int>&>(),
                                      std::declval<zant::format_context&>())),
                 narrow_it>::value,
    "color.h's formatter returns the iterator");

// Each way of writing adds the next letter, so the final string shows both that the write happened
// and that it happened in order: a and b by dereference, c through the copy, d and e by the buffer
// forms, fgh by std::copy.
TEST(OutputIteratorTest, AppendsToTheBufferItRefersTo) {
  zant::memory_buffer buf;
  buf.push_back('>');
  narrow_it it(buf);
  // Copied before anything is written through `it`. The c written later through this copy must
  // still land after a and b, which holds because both iterators append at the buffer's current
  // end.
  narrow_it copy = it;
  *it++ = 'a';
  *++it = 'b';
  *copy = 'c';
  // Assigning a code unit to the iterator itself, with no dereference, appends it just as `*it =
  // 'd'` would. It does not rebind the iterator.
  it = 'd';
  copy.push_back('e');
  std::string_view text("fgh");
  it = std::copy(text.begin(), text.end(), it);
  it = zant::format_to(it, "{}|{:>3}", 12, 'x');
  EXPECT_EQ(zant::to_string(buf), ">abcdefgh12|  x");
  EXPECT_EQ(&it.container(), &buf);
  // The conversion must give a reference to the original buffer, not to a copy, so the next line
  // compares addresses rather than contents.
  zant::buffer<char>& same = it;
  EXPECT_EQ(&same, &buf);

  zant::wmemory_buffer wide;
  wide_it w(wide);
  *w++ = L'\u00e9';
  w = zant::format_to(w, L"{}", 7);
  EXPECT_EQ(std::wstring(wide.data(), wide.size()),
            L"\u00e9"
            L"7");
}

// format_to and vformat_to given the iterator append to its buffer in place: text of
// the call that lies in that buffer reads as it was when the call started, as it does
// for format_to into the buffer itself.
TEST(OutputIteratorTest, FormatToTheIteratorAppendsInPlace) {
  zant::memory_buffer buf;
  zant::format_to(buf, "abc");
  narrow_it it(buf);
  // The view covers the three characters present now, in the storage the next call appends to. Its
  // second field is read after "[abc|" has been appended and must still give abc, padded to "
  // abc".
  zant::string_view inside(buf.data(), buf.size());
  it = zant::format_to(it, "[{}|{:>5}]", inside, inside);
  EXPECT_EQ(zant::to_string(buf), "abc[abc|  abc]");
  int n = 5;
  // The argument store is a temporary that lives to the end of the full expression, so it outlasts
  // the call that reads it through format_args.
  it = zant::vformat_to(it, "{}", zant::format_args(zant::make_format_args(n)));
#if ZANT_LOCALE
  // With locale support the locale goes between the iterator and the format string; without it the
  // same `n` spec must be accepted alone. A single digit has nothing to group, so both branches
  // append 6 and share the expectation below.
  std::locale loc;
  it = zant::format_to(it, loc, "{:n}", 6);
#else
  it = zant::format_to(it, "{:n}", 6);
#endif
  EXPECT_EQ(zant::to_string(buf), "abc[abc|  abc]56");
  EXPECT_EQ(&it.container(), &buf);
}

// ===== User formatters as the standard's examples write them ===========================

struct ipoint {
  int x, y;
};
// The name is narrow for both code units; the formatter converts it one character at a time, so
// names here are kept to ASCII.
struct tagged {
  const char* name;
  int value;
};
// Holds a view, so the characters must outlive the formatting call. The tests pass string
// literals.
struct word {
  std::string_view text;
};
struct counted {
  int value;
};
struct int_series {
  std::vector<int> values;
};
struct elapsed {
  std::chrono::seconds time;
};

// Derives from formatter<int, Char>: the int's spec applies to each coordinate; the
// text around goes through format_to(ctx.out(), ...) and the iterators are passed on.
template <typename Char>
struct point_formatter : zant::formatter<int, Char> {
  // No parse is declared, so formatter<int>::parse reads the spec once and both coordinates use
  // it: "{:>4}" on {3, -4} gives "(   3,   -4)". Each step starts at ctx.out(), so each returned
  // iterator is stored with advance_to before the next step, and the last one is returned.
  auto format(const ipoint& p, zant::buffer_context<Char>& ctx) const {
    ctx.advance_to(zant::format_to(ctx.out(), ZANT_TEST_TEXT(Char, "(")));
    ctx.advance_to(zant::formatter<int, Char>::format(p.x, ctx));
    ctx.advance_to(zant::format_to(ctx.out(), ZANT_TEST_TEXT(Char, ", ")));
    ctx.advance_to(zant::formatter<int, Char>::format(p.y, ctx));
    return zant::format_to(ctx.out(), ZANT_TEST_TEXT(Char, ")"));
  }
};

// Holds formatter<int, Char> for the value; the name is written through *out++.
template <typename Char>
struct tagged_formatter {
  // Keeps the parsed spec between parse and format. It applies to the number alone: "{:>4x}" on
  // {"id", 255} gives "id=  ff", with the padding after the equals sign.
  zant::formatter<int, Char> value_;

  // The inner parse decides where the spec ends, and its result must be passed on unchanged, since
  // the caller goes on reading the format string from there.
  constexpr const Char* parse(zant::basic_format_parse_context<Char>& ctx) {
    return value_.parse(ctx);
  }
  // The context type is deduced, so this also covers a format that does not name the library's
  // buffer_context.
  template <typename Context>
  auto format(const tagged& t, Context& ctx) const {
    auto out = ctx.out();
    for (const char* p = t.name; *p != 0; ++p) *out++ = static_cast<Char>(*p);
    *out++ = Char('=');
    // `out` is a local copy of the iterator, while value_.format takes its starting point from
    // ctx.out(). The context is therefore told the new position before the call.
    ctx.advance_to(out);
    return value_.format(t.value, ctx);
  }
};

// Writes its text with std::copy, quoted after a '#' spec.
template <typename Char>
struct word_formatter {
  bool quoted = false;

  // Takes at most one '#' and returns where it stopped. Any other character is left unread for the
  // caller to refuse, which is how "{:x}" ends in a format_error although nothing here throws.
  constexpr const Char* parse(zant::basic_format_parse_context<Char>& ctx) {
    auto it = ctx.begin();
    if (it != ctx.end() && *it == Char('#')) {
      quoted = true;
      ++it;
    }
    return it;
  }
  auto format(const word& w, zant::buffer_context<Char>& ctx) const {
    auto out = ctx.out();
    if (quoted) *out++ = Char('"');
    // std::copy takes its output iterator by value, so the returned one must be kept for the
    // closing quote to follow the text. The chars of the view are converted to Char one at a time.
    out = std::copy(w.text.begin(), w.text.end(), out);
    if (quoted) *out++ = Char('"');
    return out;
  }
};

// A format that is not const: it counts the fields it has written.
template <typename Char>
struct counted_formatter : zant::formatter<int, Char> {
  int calls = 0;
  auto format(const counted& c, zant::buffer_context<Char>& ctx) {
    ++calls;
    return zant::formatter<int, Char>::format(c.value * calls, ctx);
  }
};

}  // namespace

// A specialization of zant::formatter has to be declared in a namespace that encloses zant, which
// the unnamed namespace does not, so that one is closed first. Parse and format both come from the
// base.
template <typename Char>
struct zant::formatter<ipoint, Char> : point_formatter<Char> {};
template <typename Char>
struct zant::formatter<tagged, Char> : tagged_formatter<Char> {};
template <typename Char>
struct zant::formatter<word, Char> : word_formatter<Char> {};
template <typename Char>
struct zant::formatter<counted, Char> : counted_formatter<Char> {};

// Derives from the formatter of a range, and of a duration, as a formatter derives from
// formatter<int>.
template <>
struct zant::formatter<int_series> : zant::formatter<std::vector<int>> {
  // The inherited parse stores the range and element specs in the base, so "{::>2}" pads each
  // element. This is a full specialization for char alone, which the formattable_v checks near the
  // end rely on.
  auto format(const int_series& s, zant::format_context& ctx) const {
    return zant::formatter<std::vector<int>>::format(s.values, ctx);
  }
};
template <>
struct zant::formatter<elapsed> : zant::formatter<std::chrono::seconds> {
  auto format(const elapsed& e, zant::format_context& ctx) const {
    // Written outside the duration's spec, so "{:%M:%S}" shapes the time but not the prefix. The
    // advance makes the base continue after the prefix.
    ctx.advance_to(zant::format_to(ctx.out(), "after "));
    return zant::formatter<std::chrono::seconds>::format(e.time, ctx);
  }
};

// The standard's own example: an enum written as its name by formatter<const char*>.
enum color { red, green, blue };
// Indexed by the enumerator's value, so the order must match the enum: red 0, green 1, blue 2. An
// enumerator added there needs its name added here at the same place.
const char* color_names[] = {"red", "green", "blue"};
template <>
struct zant::formatter<color> : zant::formatter<const char*> {
  // The base parsed the spec as one for a string, so width and fill apply to the name: green under
  // "{:>6}" gives " green".
  auto format(color c, zant::format_context& ctx) const {
    return zant::formatter<const char*>::format(color_names[c], ctx);
  }
};

namespace {

template <typename Char>
class UserFormatterTest : public testing::Test {};
TYPED_TEST_SUITE(UserFormatterTest, test::char_types, test::char_type_names);

// Wraps the string in runtime_format so that a bad spec throws when the test runs. As a checked
// constant it could stop the compilation, and EXPECT_THROW would have nothing to catch.
template <typename Char, typename T>
std::basic_string<Char> format_one(const Char* format_str, const T& value) {
  return zant::format(zant::runtime_format(format_str), value);
}

TYPED_TEST(UserFormatterTest, WriteAsTheStandardsExamplesDo) {
  using Char = TypeParam;
  using text = std::basic_string<Char>;
  struct row {
    int line;
    const Char* format_str;
    const Char* expected;
  };
  // In the centred row width 5 leaves three fill characters around -4; the odd one goes to the
  // right, giving "*-4**". The last row names its arguments by number, so the point is formatted
  // second although it is passed first.
  const row points[] = {
      {__LINE__, ZANT_TEST_TEXT(Char, "{}"), ZANT_TEST_TEXT(Char, "(3, -4)")},
      {__LINE__, ZANT_TEST_TEXT(Char, "{:>4}"), ZANT_TEST_TEXT(Char, "(   3,   -4)")},
      {__LINE__, ZANT_TEST_TEXT(Char, "{:+#x}"), ZANT_TEST_TEXT(Char, "(+0x3, -0x4)")},
      {__LINE__, ZANT_TEST_TEXT(Char, "{:*^5}|{}"),
       ZANT_TEST_TEXT(Char, "(**3**, *-4**)|tail")},
      {__LINE__, ZANT_TEST_TEXT(Char, "{1}{0:_<3}"),
       ZANT_TEST_TEXT(Char, "tail(3__, -4_)")},
  };
  // Each row gets the same two arguments. Rows with a single field leave "tail" unused, which
  // formatting accepts.
  for (const row& r : points) {
    SCOPED_TRACE(r.line);
    EXPECT_EQ(zant::format(zant::runtime_format(r.format_str), ipoint{3, -4},
                           ZANT_TEST_TEXT(Char, "tail")),
              text(r.expected));
  }
  const row others[] = {
      {__LINE__, ZANT_TEST_TEXT(Char, "{:>4x}"), ZANT_TEST_TEXT(Char, "id=  ff")},
      {__LINE__, ZANT_TEST_TEXT(Char, "{}"), ZANT_TEST_TEXT(Char, "id=255")},
  };
  for (const row& r : others) {
    SCOPED_TRACE(r.line);
    EXPECT_EQ(format_one(r.format_str, tagged{"id", 255}), text(r.expected));
  }
  EXPECT_EQ(zant::format(ZANT_TEST_TEXT(Char, "{}|{:#}"), word{"hi"}, word{"yo"}),
            text(ZANT_TEST_TEXT(Char, "hi|\"yo\"")));
  // A fresh formatter for each field: each call of the non-const format is its first.
  EXPECT_EQ(zant::format(ZANT_TEST_TEXT(Char, "{:>3}{:>3}"), counted{2}, counted{5}),
            text(ZANT_TEST_TEXT(Char, "  2  5")));
  // Spec faults of the built-in parse reach through the derived and held formatters.
  EXPECT_THROW(format_one(ZANT_TEST_TEXT(Char, "{:.2}"), ipoint{1, 2}),
               zant::format_error);
  EXPECT_THROW(format_one(ZANT_TEST_TEXT(Char, "{:s}"), tagged{"a", 1}),
               zant::format_error);
  // word's parse does not throw for 'x'; it returns with the character unread, and the caller
  // raises the error.
  EXPECT_THROW(format_one(ZANT_TEST_TEXT(Char, "{:x}"), word{"a"}), zant::format_error);
}

// Through every front end: into a string, a buffer, an output iterator of another
// kind, a bounded output, as named and dynamic arguments.
TYPED_TEST(UserFormatterTest, ReachEveryFrontEnd) {
  using Char = TypeParam;
  using text = std::basic_string<Char>;
  // Twelve code units, a length the bounded and size-only calls below depend on.
  const text expected = ZANT_TEST_TEXT(Char, "<(  1,  -2)>");
  const ipoint p{1, -2};
  zant::basic_memory_buffer<Char> buf;
  zant::format_to(buf, ZANT_TEST_TEXT(Char, "<{:>3}>"), p);
  EXPECT_EQ(text(buf.data(), buf.size()), expected);
  text s;
  // The string's back inserter is not the context's iterator type, yet the formatter still
  // receives a buffer_context, so its code needs no change for this output.
  zant::format_to(std::back_inserter(s), ZANT_TEST_TEXT(Char, "<{:>3}>"), p);
  EXPECT_EQ(s, expected);
  Char array[8];
  // The limit of 4 falls inside the first padded coordinate, so the array receives "<(  ". r.out
  // marks the end of what was stored, while r.size reports the full 12 units the output would have
  // needed.
  auto r = zant::format_to_n(array, 4, ZANT_TEST_TEXT(Char, "<{:>3}>"), p);
  EXPECT_EQ(text(array, r.out), expected.substr(0, 4));
  EXPECT_EQ(r.size, static_cast<ptrdiff_t>(expected.size()));
  EXPECT_EQ(zant::format(ZANT_TEST_TEXT(Char, "<{p:>3}>"),
                         zant::arg(ZANT_TEST_TEXT(Char, "p"), p)),
            expected);
  EXPECT_EQ(zant::formatted_size(ZANT_TEST_TEXT(Char, "<{:>3}>"), p), expected.size());
}

TEST(UserFormatterTest, DeriveFromTheFormattersOfTheOptionalHeaders) {
  EXPECT_EQ(zant::format("{}", int_series{{1, 2, 3}}), "[1, 2, 3]");
  // The first colon opens the range's own spec, empty here, and the second opens the one applied
  // to each element, so the brackets stay unpadded.
  EXPECT_EQ(zant::format("{::>2}", int_series{{1, 2}}), "[ 1,  2]");
  EXPECT_EQ(zant::format("{:n}", int_series{{4}}), "4");
  EXPECT_EQ(zant::format("{}", elapsed{std::chrono::seconds(42)}), "after 42s");
  // 75 seconds split into 1 minute and 15 seconds, each written with two digits.
  EXPECT_EQ(zant::format("{:%M:%S}", elapsed{std::chrono::seconds(75)}), "after 01:15");
  EXPECT_EQ(zant::format("{}|{:>6}|{:*<5}", red, green, blue), "red| green|blue*");
  // The styled value's formatter calls the user's and continues where it returned.
  EXPECT_EQ(zant::format("{:>3}", zant::with_style(ipoint{1, 2}, zant::text_style())),
            "(  1,   2)");
  // The range formatter uses the user's formatter for its elements, so ipoint needs no range code
  // of its own.
  EXPECT_EQ(zant::format("{}", std::vector<ipoint>{{1, 2}, {3, 4}}), "[(1, 2), (3, 4)]");
}

#if defined(__cpp_lib_ranges)
// cppreference's example of a formatter of the user's, as it is written there (with
// zant's names): a template parse and format over the contexts, `Context::iterator`,
// std::ranges::copy into ctx.out(), a format_error thrown by the user's parse.
struct quotable : std::string_view {};
}  // namespace

template <>
struct zant::formatter<quotable, char> {
  bool quoted = false;

  // May stop either at the end of the range or at a closing brace, since a context can extend past
  // the field. Both are tested, and the end is tested first so that `*it` is not read there.
  template <class ParseContext>
  constexpr typename ParseContext::iterator parse(ParseContext& ctx) {
    auto it = ctx.begin();
    if (it == ctx.end()) return it;
    if (*it == '#') {
      quoted = true;
      ++it;
    }
    if (it != ctx.end() && *it != '}') throw zant::format_error("invalid quotable spec");
    return it;
  }
  template <class FmtContext>
  typename FmtContext::iterator format(quotable s, FmtContext& ctx) const {
    // An owned copy, because the quotes are joined to the text before a single copy to the output.
    // For {"c"} after '#', it becomes "\"c\"".
    std::string out(s);
    if (quoted) out = '"' + out + '"';
    // std::ranges::copy returns both the input and output positions; the `out` member is the
    // advanced iterator that format must return.
    return std::ranges::copy(out, ctx.out()).out;
  }
};

namespace {

TEST(UserFormatterTest, RangesCopyIntoTheOutput) {
  EXPECT_EQ(zant::format("{}|{:#}", quotable{"a b"}, quotable{"c"}), "a b|\"c\"");
  EXPECT_THROW(
      static_cast<void>(zant::format(zant::runtime_format("{:x}"), quotable{"a"})),
      zant::format_error);
}
#endif

// ===== Formatters written for the buffer ==============================================

struct old_void {};
struct old_buffer_ref {};
struct old_decltype_auto {};

}  // namespace

// Returns nothing, appends with ctx.out().push_back.
template <>
struct zant::formatter<old_void> {
  // Takes no spec at all: the position is returned unmoved, so an empty field is the form this
  // formatter accepts.
  constexpr const char* parse(zant::format_parse_context& ctx) { return ctx.begin(); }
  // With no return value, the caller cannot learn the new position from the call. The output stays
  // right because both writes append to the buffer itself; format is also not const, so the
  // formatter object must be modifiable.
  void format(const old_void&, zant::format_context& ctx) {
    ctx.out().push_back('v');
    zant::format_to(ctx.out(), "{}", 1);
  }
};
// Holds the buffer and returns it.
template <>
struct zant::formatter<old_buffer_ref> {
  constexpr const char* parse(zant::format_parse_context& ctx) { return ctx.begin(); }
  zant::buffer<char>& format(const old_buffer_ref&, zant::format_context& ctx) const {
    // ctx.out() is a temporary iterator, but the reference binds to the buffer it converts to and
    // not to the temporary, so it remains good for the writes and the return.
    zant::buffer<char>& out = ctx.out();
    out.push_back('b');
    return zant::format_to(out, "{}", 2);
  }
};
// Returns what format_to and the built-in formatter return, by decltype(auto).
template <>
struct zant::formatter<old_decltype_auto> : zant::formatter<int> {
  // decltype(auto) passes on exactly the type the base returns, whether a value or a reference.
  // The inherited parse applies the spec to the number alone, so "{:>2}" gives "d 3".
  template <typename Context>
  decltype(auto) format(const old_decltype_auto&, Context& ctx) {
    zant::format_to(ctx.out(), "d");
    return zant::formatter<int>::format(3, ctx);
  }
};

namespace {

TEST(UserFormatterTest, FormattersWrittenForTheBufferStillWork) {
  EXPECT_EQ(
      zant::format("{}|{}|{:>2}", old_void{}, old_buffer_ref{}, old_decltype_auto{}),
      "v1|b2|d 3");
  // The range formatter must also cope with an element format that returns nothing, and still
  // place the comma and bracket after what it wrote.
  EXPECT_EQ(zant::format("{}", std::vector<old_void>{{}, {}}), "[v1, v1]");
}

// ===== basic_format_arg::visit =========================================================

// The value as visit sees it, named by its type.
template <typename Char>
struct describe {
  // Each visited type is turned into a label by a chain of tests at compile time, so branches that
  // would not compile for T are discarded. Their order matters: bool and Char are integral too and
  // must be caught before the integer branch, or 'a' would be labelled as a number with a width.
  template <typename T>
  std::string operator()(const T& v) const {
    if constexpr (std::is_same<T, bool>::value) {
      return v ? "bool:true" : "bool:false";
    } else if constexpr (std::is_same<T, Char>::value) {
      return "char:" + std::to_string(static_cast<int>(v));
    } else if constexpr (std::is_integral<T>::value && sizeof(T) <= 8) {
      // (A 128-bit integer counts as integral with some standard libraries; the
      // table has none, and std::to_string cannot write one.)
      return (std::is_signed<T>::value ? "int" : "uint") + std::to_string(sizeof(T) * 8) +
             ":" + std::to_string(v);
    } else if constexpr (std::is_floating_point<T>::value) {
      // Only the width is recorded, which tells float, double and long double apart where their
      // sizes differ and avoids depending on how a value is printed.
      return "float" + std::to_string(sizeof(T) * 8);
    } else if constexpr (std::is_same<T, const Char*>::value) {
      return "cstring:" + std::to_string(std::char_traits<Char>::length(v));
    } else if constexpr (std::is_same<T, zant::basic_string_view<Char>>::value) {
      return "string:" + std::to_string(v.size());
    } else if constexpr (std::is_same<T, const void*>::value) {
      return "pointer";
    } else if constexpr (std::is_same<T, zant::monostate>::value) {
      return "none";
    } else {
      // Whatever matches none of the cases above, as ipoint does: a type with its own formatter
      // reaches visit as a handle and not as its value.
      return "handle";
    }
  }
};

template <typename Char>
class VisitTest : public testing::Test {};
TYPED_TEST_SUITE(VisitTest, test::char_types, test::char_type_names);

TYPED_TEST(VisitTest, MemberVisitSeesWhatVisitFormatArgSees) {
  using Char = TypeParam;
  using context = zant::buffer_context<Char>;
  int i = -3;
  unsigned long long u = 7;
  bool b = true;
  Char c = Char('a');
  double d = 1.5;
  const Char* cs = ZANT_TEST_TEXT(Char, "abc");
  std::basic_string<Char> s = ZANT_TEST_TEXT(Char, "de");
  const void* p = &i;
  ipoint pt{1, 2};
  // The arguments are named variables, so they outlive the store that is read in the loop below.
  auto store = zant::make_format_args<context>(i, u, b, c, d, cs, s, p, pt);
  zant::basic_format_args<context> args(store);
  // Indexed by argument number. Nine arguments are stored, so the tenth entry is for an id past
  // the last one, where get gives an empty argument that is visited as monostate. The std::string
  // arrives as a string view of length 2.
  const char* expected[] = {"int32:-3",  "uint64:7", "bool:true", "char:97", "float64",
                            "cstring:3", "string:2", "pointer",   "handle",  "none"};
  // Each argument is visited by the member and by the free function, which must agree on both the
  // type and the value.
  for (int k = 0; k < 10; ++k) {
    SCOPED_TRACE(k);
    zant::basic_format_arg<context> a = args.get(k);
    EXPECT_EQ(a.visit(describe<Char>()), expected[k]);
    EXPECT_EQ(zant::visit_format_arg(describe<Char>(), a), expected[k]);
  }
}

// ===== check_dynamic_spec ==============================================================

// A bar of '#': "{0:*N}" takes its length from argument N, which must be an integer,
// "{0:$N}" a label from argument N, which must be a string, "{0:?N}" a flag from
// argument N, a bool or a character. Each id is checked where parse takes it.
struct bar {
  int length;
};

template <typename Char>
struct bar_formatter {
  // -1 marks a part the spec did not give. Real ids are 0 to 9, as parse reads a single digit.
  int length_id = -1;
  int label_id = -1;
  int flag_id = -1;

  constexpr const Char* parse(zant::basic_format_parse_context<Char>& ctx) {
    auto it = ctx.begin();
    // Each turn reads one pair, a kind character and a digit, so "*1$2" sets length_id to 1 and
    // label_id to 2. The loop ends at the closing brace without consuming it.
    while (it != ctx.end() && *it != Char('}')) {
      Char what = *it++;
      if (it == ctx.end() || *it < Char('0') || *it > Char('9')) return it;
      int id = static_cast<int>(*it++ - Char('0'));
      // Comes before the type check so that an id with no argument is reported as out of range;
      // the test below expects that message and not the one about types.
      ctx.check_arg_id(id);
      if (what == Char('*')) {
        length_id = id;
        ctx.check_dynamic_spec_integral(static_cast<size_t>(id));
      } else if (what == Char('$')) {
        label_id = id;
        ctx.check_dynamic_spec_string(static_cast<size_t>(id));
      } else if (what == Char('?')) {
        flag_id = id;
        // `template` is required because ctx depends on Char; without it the `<` would be read as
        // a comparison. The listed types are the ones accepted.
        ctx.template check_dynamic_spec<bool, Char>(static_cast<size_t>(id));
      } else {
        // Both the kind and the digit have been consumed, so stepping back two returns the
        // position of the unknown kind for the caller to refuse.
        return it - 2;
      }
    }
    return it;
  }

  auto format(const bar& b, zant::buffer_context<Char>& ctx) const {
    long long length = b.length;
    // An id in the spec replaces the bar's own length. The visitor is instantiated for every type
    // an argument can have, so it needs a branch for non-integers even though parse admits
    // integers alone, and the stated return type makes both branches agree.
    if (length_id >= 0)
      length = ctx.arg(length_id).visit([](auto v) -> long long {
        if constexpr (std::is_integral<decltype(v)>::value)
          return static_cast<long long>(v);
        else
          return -1;
      });
    auto out = ctx.out();
    // A negative length writes nothing, since the condition fails at once.
    for (long long i = 0; i < length; ++i) *out++ = Char('#');
    if (label_id >= 0) {
      ctx.arg(label_id).visit([&](auto v) {
        using T = decltype(v);
        // C strings and string views are the two forms in which string arguments reach visit; a
        // std::string comes as a view. For other types the body is empty, and `out` is captured by
        // reference so that the mark below follows the label.
        if constexpr (std::is_same<T, const Char*>::value ||
                      std::is_same<T, zant::basic_string_view<Char>>::value)
          out = zant::format_to(out, ZANT_TEST_TEXT(Char, "{}"), v);
      });
    }
    // The argument's value is not read: naming a flag in the spec is enough to write the mark,
    // whether it is true, false or a character.
    if (flag_id >= 0) *out++ = Char('!');
    return out;
  }
};

}  // namespace

template <typename Char>
struct zant::formatter<bar, Char> : bar_formatter<Char> {};

namespace {

template <typename Char>
class DynamicSpecTest : public testing::Test {};
TYPED_TEST_SUITE(DynamicSpecTest, test::char_types, test::char_type_names);

TYPED_TEST(DynamicSpecTest, RefusesAnArgumentOfAnotherType) {
  using Char = TypeParam;
  using text = std::basic_string<Char>;
  const char* invalid = "dynamic spec argument has an invalid type";
  const char* out_of_range = "argument index out of range";
  struct row {
    int line;
    const Char* format_str;
    const Char* expected;  // or null
    const char* error;     // or null
  };
  // Ids refer to the arguments of `run`: 0 the bar of length 2, 1 the int 3, 2 the label, 3 a
  // bool, 4 a double, 5 a character, 6 a std::string, 7 a short, 8 an unsigned long long, 9 a
  // pointer. A bool and a character are refused as lengths though C++ counts them as integral. In
  // "{0:*1$2?9}" the first two ids pass and the third is refused.
  const row rows[] = {
      {__LINE__, ZANT_TEST_TEXT(Char, "{0:*1}"), ZANT_TEST_TEXT(Char, "###"), nullptr},
      {__LINE__, ZANT_TEST_TEXT(Char, "{0:*7}"), ZANT_TEST_TEXT(Char, "####"), nullptr},
      {__LINE__, ZANT_TEST_TEXT(Char, "{0:*8}"), ZANT_TEST_TEXT(Char, "#####"), nullptr},
      {__LINE__, ZANT_TEST_TEXT(Char, "{0:*1$2}"), ZANT_TEST_TEXT(Char, "###ab"),
       nullptr},
      {__LINE__, ZANT_TEST_TEXT(Char, "{0:$6}"), ZANT_TEST_TEXT(Char, "##st"), nullptr},
      {__LINE__, ZANT_TEST_TEXT(Char, "{0:?3}"), ZANT_TEST_TEXT(Char, "##!"), nullptr},
      {__LINE__, ZANT_TEST_TEXT(Char, "{0:?5}"), ZANT_TEST_TEXT(Char, "##!"), nullptr},
      {__LINE__, ZANT_TEST_TEXT(Char, "{0:*2}"), nullptr, invalid},
      {__LINE__, ZANT_TEST_TEXT(Char, "{0:*3}"), nullptr, invalid},
      {__LINE__, ZANT_TEST_TEXT(Char, "{0:*4}"), nullptr, invalid},
      {__LINE__, ZANT_TEST_TEXT(Char, "{0:*5}"), nullptr, invalid},
      {__LINE__, ZANT_TEST_TEXT(Char, "{0:*0}"), nullptr, invalid},
      {__LINE__, ZANT_TEST_TEXT(Char, "{0:$1}"), nullptr, invalid},
      {__LINE__, ZANT_TEST_TEXT(Char, "{0:$9}"), nullptr, invalid},
      {__LINE__, ZANT_TEST_TEXT(Char, "{0:?1}"), nullptr, invalid},
      {__LINE__, ZANT_TEST_TEXT(Char, "{0:?4}"), nullptr, invalid},
      {__LINE__, ZANT_TEST_TEXT(Char, "{0:*1$2?9}"), nullptr, invalid},
      {__LINE__, ZANT_TEST_TEXT(Char, "{0:*1$2?3}"), ZANT_TEST_TEXT(Char, "###ab!"),
       nullptr},
  };
  // A pointer for the one of const void*.
  static const int pointee = 0;
  const bar value{2};
  const Char* label = ZANT_TEST_TEXT(Char, "ab");
  const std::basic_string<Char> st = ZANT_TEST_TEXT(Char, "st");
  const Char c = Char('c');
  const short shorter = 4;
  const unsigned long long wide_count = 5;
  const void* pointer = &pointee;
  const zant::basic_string_view<Char> view = label;
  for (const row& r : rows) {
    SCOPED_TRACE(r.line);
    auto run = [&] {
      return zant::format(zant::runtime_format(r.format_str), value, 3, label, true, 1.5,
                          c, st, shorter, wide_count, pointer);
    };
    // The check of the same string with the same argument types, run when the test
    // runs, refuses what the formatting call refuses, with the same message.
    auto check = [&] {
      return zant::internal::check_format_string<Char, bar, int, const Char*, bool,
                                                 double, Char, std::basic_string<Char>,
                                                 short, unsigned long long, const void*>(
          r.format_str);
    };
    if (r.error == nullptr) {
      EXPECT_EQ(run(), text(r.expected));
      EXPECT_TRUE(check());
    } else {
      // Pass 0 makes the formatting call and pass 1 the check alone. Reaching ADD_FAILURE means
      // that neither threw in that pass, so a missing error cannot go unnoticed.
      for (int pass = 0; pass < 2; ++pass) {
        try {
          if (pass == 0)
            static_cast<void>(run());
          else
            static_cast<void>(check());
          ADD_FAILURE() << "no error";
        } catch (const zant::format_error& e) {
          EXPECT_STREQ(e.what(), r.error);
        }
      }
    }
  }
  // An id beyond the arguments, before the type is read.
  EXPECT_THROW(static_cast<void>(zant::format(
                   zant::runtime_format(ZANT_TEST_TEXT(Char, "{0:*1}")), value)),
               zant::format_error);
  // Runs the same call again to read the message, which EXPECT_THROW does not expose. That
  // something is thrown at all is established by the expectation above.
  try {
    static_cast<void>(
        zant::format(zant::runtime_format(ZANT_TEST_TEXT(Char, "{0:*1}")), value));
  } catch (const zant::format_error& e) {
    EXPECT_STREQ(e.what(), out_of_range);
  }
  // A constant format string is checked as the program compiles (in C++20, and with
  // ZANT_CHECKED): these do.
  EXPECT_EQ(zant::format(ZANT_TEST_TEXT(Char, "{0:*1$2}"), value, 1, label),
            text(ZANT_TEST_TEXT(Char, "#ab")));
  // Covers a string view as the label, beside the C string and std::string of the rows. The bar
  // keeps its own length of 2.
  EXPECT_EQ(zant::format(ZANT_TEST_TEXT(Char, "{0:$1}"), value, view),
            text(ZANT_TEST_TEXT(Char, "##ab")));
}

// A parse context that a program makes for its own test of a parse knows no arguments,
// and refuses nothing.
TEST(DynamicSpecTest, AContextWithoutArgumentsRefusesNothing) {
  // Starts where a field's spec would, just after the colon, and includes the closing brace so
  // that parse has a place to stop.
  zant::format_parse_context ctx("*1}");
  ctx.check_dynamic_spec_integral(1);
  ctx.check_dynamic_spec_string(5);
  ctx.check_dynamic_spec<double, const void*>(0);
  bar_formatter<char> f;
  // The returned position is on the brace and not past it, and the id is stored even though no
  // argument could be looked up.
  EXPECT_EQ(*f.parse(ctx), '}');
  EXPECT_EQ(f.length_id, 1);
}

// ===== dynamic_format and formattable ===================================================

TEST(DynamicFormatTest, IsRuntimeFormatUnderTheStandardsName) {
  std::string narrow = "{:>4}|{}";
  std::wstring wide = L"{:>4}|{}";
  // Strings held in variables cannot be checked as the program compiles, so their specs and
  // argument count are examined by the call itself.
  EXPECT_EQ(zant::format(zant::dynamic_format(narrow), 7, "x"), "   7|x");
  EXPECT_EQ(zant::format(zant::dynamic_format(wide), 7, L"x"), L"   7|x");
  EXPECT_EQ(zant::format(zant::dynamic_format(std::string_view("{}")), 1.5), "1.5");
  EXPECT_EQ(zant::format(zant::dynamic_format("{0}{0}"), 'a'), "aa");
  // The second field has no argument left, which is reported as a format_error at run time.
  EXPECT_THROW(static_cast<void>(zant::format(zant::dynamic_format(narrow), 7)),
               zant::format_error);
}

struct no_formatter {};
// An unscoped enum converts implicitly to an integer, while the scoped one below does not. Neither
// has a formatter here, so the checks that follow separate the two on that difference.
enum plain_enum { plain_value };
enum class scoped_enum { value };

// References, const and arrays are included because template code often asks about a deduced type;
// char[4] stands for a string literal of three characters.
static_assert(zant::formattable_v<int> && zant::formattable_v<const int&> &&
                  zant::formattable_v<bool> && zant::formattable_v<char> &&
                  zant::formattable_v<long double> && zant::formattable_v<const char*> &&
                  zant::formattable_v<char[4]> && zant::formattable_v<std::string> &&
                  zant::formattable_v<std::string_view> && zant::formattable_v<void*> &&
                  zant::formattable_v<std::nullptr_t> && zant::formattable_v<plain_enum>,
              "the built-in types and unscoped enums");
static_assert(zant::formattable_v<int, wchar_t> && zant::formattable_v<char, wchar_t> &&
                  zant::formattable_v<std::wstring, wchar_t> &&
                  zant::formattable_v<const wchar_t*, wchar_t>,
              "the built-in types of wide calls");
static_assert(
    zant::formattable_v<ipoint> && zant::formattable_v<ipoint, wchar_t> &&
        zant::formattable_v<color> && zant::formattable_v<int_series> &&
        !zant::formattable_v<int_series, wchar_t>,
    "types with formatters of their own, for the code units they have them for");
static_assert(zant::formattable_v<std::vector<int>> &&
                  zant::formattable_v<std::pair<int, std::string>> &&
                  zant::formattable_v<std::chrono::seconds> &&
                  zant::formattable_v<std::tm, wchar_t>,
              "the types of the optional headers included");
// An int* is refused although void* is accepted, and strings are refused when their code unit
// differs from the call's. The reverse does not hold for single characters: a char is accepted in
// a wide call, a wchar_t is not in a narrow one.
static_assert(!zant::formattable_v<no_formatter> && !zant::formattable_v<scoped_enum> &&
                  !zant::formattable_v<int*> && !zant::formattable_v<wchar_t> &&
                  !zant::formattable_v<std::wstring> &&
                  !zant::formattable_v<const wchar_t*> &&
                  !zant::formattable_v<std::string, wchar_t> &&
                  !zant::formattable_v<char16_t> && !zant::formattable_v<void>,
              "what format refuses");
// Both conditions are tested apart: the second line changes the code unit alone, the third the
// value's type alone.
static_assert(
    zant::formattable_v<zant::named_arg<int, char>> &&
        !zant::formattable_v<zant::named_arg<int, wchar_t>> &&
        !zant::formattable_v<zant::named_arg<no_formatter, char>>,
    "a named argument when its value is formattable, in calls of its code unit");

#if defined(__cpp_concepts) && __cpp_concepts >= 201907L
static_assert(zant::formattable<int, char> && zant::formattable<ipoint, wchar_t> &&
                  !zant::formattable<no_formatter, char>,
              "formattable is the concept of formattable_v");

// A function template constrained by the concept, as std::formattable constrains.
template <typename T>
requires zant::formattable<T, char> std::string shown(const T& value) {
  return zant::format("<{}>", value);
}
// The fallback matches every type. For a formattable one both templates are viable with the same
// parameter, and the more constrained is preferred; for no_formatter the constraint removes the
// other and "?" is returned.
template <typename T>
std::string shown(const T&) {
  return "?";
}

TEST(FormattableTest, ConstrainsTemplates) {
  EXPECT_EQ(shown(42), "<42>");
  EXPECT_EQ(shown(ipoint{1, 2}), "<(1, 2)>");
  EXPECT_EQ(shown(no_formatter{}), "?");
}
#endif

}  // namespace
