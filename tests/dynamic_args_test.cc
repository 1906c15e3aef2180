// Tests of dynamic_arg_list: every argument kind copied and referred to, narrow and
// wide; named arguments; copies that outlive their sources; growth to 10,000
// arguments; clear and reuse; errors; and what building and formatting allocate.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iterator>
#include <locale>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "tests/allocation_counting.h"
#include "tests/file_testing.h"
#include "tests/test_args.h"
#include "zant/args.h"
#include "zant/format.h"
#include "zant/ranges.h"

namespace {

using test::narrow;
using test::widen;

// Its two members are told apart by order in the output, so a field with the spec 'r' shows
// whether what parse() found reached format().
struct point {
  int x, y;
};

// Objects alive now, and how many were ever made: copies must be destroyed by clear()
// and by the list's end. The label lives on the heap, so a copy that outlived its
// storage shows under AddressSanitizer.
struct tracked {
  // Shared by the tests of the program, which compare it with exact numbers. A test that left an
  // object alive would fail the later check that it starts at 0.
  static int alive;
  std::string label;
  explicit tracked(std::string l) : label(std::move(l)) { ++alive; }
  // Declaring this copy constructor leaves the type without an implicit move constructor, so
  // pushing a temporary makes a second counted object too, and the count goes down again when the
  // temporary dies.
  tracked(const tracked& other) : label(other.label) { ++alive; }
  ~tracked() { --alive; }
};
int tracked::alive = 0;

// Can only be moved into a list.
struct move_only {
  // A unique_ptr member deletes the implicit copy constructor, so a push of a temporary that tried
  // to copy would not compile.
  std::unique_ptr<int> value;
};

// Its formatter writes whether the object it sees is at its alignment.
struct alignas(64) over_aligned {
  int value;
};

enum color { red = 3, green = 4 };

}  // namespace

// "(x, y)", "(y, x)" with the spec 'r'.
template <typename Char>
struct zant::formatter<point, Char> {
  // Set by parse() and read by format(), so both must run on the same formatter object, parse()
  // first.
  bool reversed = false;
  // Returns where it stopped: past an 'r' if there is one, else at the start of the spec. The
  // check against end() comes first because the spec may be empty with nothing left to read.
  const Char* parse(zant::basic_format_parse_context<Char>& ctx) {
    auto it = ctx.begin();
    if (it != ctx.end() && *it == Char('r')) reversed = true, ++it;
    return it;
  }
  void format(const point& p, zant::buffer_context<Char>& ctx) {
    // Spelled as single characters so that one initializer serves char and wchar_t; a string
    // literal would need a prefix for wide text. The final 0 ends it as a C string.
    static constexpr Char text[] = {'(', '{', '}', ',', ' ', '{', '}', ')', 0};
    zant::format_to(ctx.out(), text, reversed ? p.y : p.x, reversed ? p.x : p.y);
  }
};

template <typename Char>
struct zant::formatter<tracked, Char> : zant::formatter<std::string_view, char> {
  // Converts one code unit at a time, which is enough for the ASCII labels the tests use.
  void format(const tracked& t, zant::buffer_context<Char>& ctx) {
    for (char c : t.label) ctx.out().push_back(static_cast<Char>(c));
  }
  const Char* parse(zant::basic_format_parse_context<Char>& ctx) { return ctx.begin(); }
};

template <>
struct zant::formatter<move_only> {
  const char* parse(zant::format_parse_context& ctx) { return ctx.begin(); }
  // Dereferences the pointer, so the object must own an int: one made with make_unique<int>(7) is
  // written as "<7>".
  void format(const move_only& m, zant::format_context& ctx) {
    zant::format_to(ctx.out(), "<{}>", *m.value);
  }
};

template <>
struct zant::formatter<over_aligned> {
  const char* parse(zant::format_parse_context& ctx) { return ctx.begin(); }
  void format(const over_aligned& o, zant::format_context& ctx) {
    // The address is that of the object the formatter is given, so for a pushed value it tells
    // where the list put its copy. With an alignment of 64, an address ending in 0x40 leaves 0 and
    // one ending in 0x48 leaves 8.
    bool aligned = reinterpret_cast<uintptr_t>(&o) % alignof(over_aligned) == 0;
    zant::format_to(ctx.out(), "{}:{}", o.value, aligned ? "aligned" : "misaligned");
  }
};

namespace {

// ----- One table of every kind, narrow and wide, copied and referred to -----------------

// Text arguments of the row's code-unit type, made when the row runs.
struct c_string {
  const char* s;  // null for a null pointer
};
// The text wrappers have the same member but are distinct types, since std::visit can tell the
// alternatives of the variant apart only by type.
struct std_string {
  const char* s;
};
struct std_view {
  const char* s;
};
struct zant_view {
  const char* s;
};
struct char_array {  // a Char[8] holding s and NULs after it
  const char* s;
};
struct named_int {
  const char* name;
  int value;
};
struct named_text {
  const char* name;
  const char* s;
};

using value =
    std::variant<signed char, unsigned char, short, unsigned short, int, unsigned, long,
                 unsigned long, long long, unsigned long long, bool, char, float, double,
                 long double, const void*, std::nullptr_t, color, point, c_string,
                 std_string, std_view, zant_view, char_array, named_int, named_text>;

// Calls f with the value as an object of its C++ type for Char text (a std::wstring for
// a std_string in wide text, ...). The object and what it points to die when this
// returns.
template <typename Char, typename F>
void with_object(const value& v, F&& f) {
  // The lambda is instantiated for each alternative, and if constexpr keeps just the branch for
  // its type. The callback must therefore accept every type that can be made here, which is why
  // callers pass generic lambdas.
  std::visit(
      [&](const auto& x) {
        using X = std::decay_t<decltype(x)>;
        if constexpr (std::is_same<X, c_string>::value) {
          if (!x.s) {
            // A typed null pointer, not nullptr itself: the callback has to see a C string that is
            // null, while a std::nullptr_t is a separate row of the table.
            const Char* null = nullptr;
            f(null);
            return;
          }
          // Owns the characters p points to, and lives until the callback has returned.
          std::basic_string<Char> s = widen<Char>(x.s);
          const Char* p = s.c_str();
          f(p);
        } else if constexpr (std::is_same<X, std_string>::value) {
          std::basic_string<Char> s = widen<Char>(x.s);
          f(s);
        } else if constexpr (std::is_same<X, std_view>::value) {
          std::basic_string<Char> s = widen<Char>(x.s);
          // The view points into the local s, so whoever keeps the view without its characters is
          // left with a dangling pointer.
          f(std::basic_string_view<Char>(s));
        } else if constexpr (std::is_same<X, zant_view>::value) {
          std::basic_string<Char> s = widen<Char>(x.s);
          f(zant::basic_string_view<Char>(s));
        } else if constexpr (std::is_same<X, char_array>::value) {
          // The zeros end the text, so a row's text may have at most seven code units: "arr" fills
          // three elements and leaves five zeros.
          Char a[8] = {};
          std::basic_string<Char> s = widen<Char>(x.s);
          std::copy(s.begin(), s.end(), a);
          // Passed as an array; a callback taking const auto& sees the type Char[8], not a
          // pointer.
          f(a);
        } else if constexpr (std::is_same<X, named_int>::value) {
          std::basic_string<Char> name = widen<Char>(x.name);
          // The name is a local string, so a list that is formatted after this call returns needs
          // its own copy of it.
          f(zant::arg(name, x.value));
        } else if constexpr (std::is_same<X, named_text>::value) {
          std::basic_string<Char> name = widen<Char>(x.name);
          std::basic_string<Char> s = widen<Char>(x.s);
          f(zant::arg(name, s));
        } else {
          // These values have the same type for narrow and wide text. A char, for example, is
          // handed over as a char even when the text is wchar_t.
          f(x);
        }
      },
      v);
}

// The text of format_str over args (narrowed), or "error: " and the message.
template <typename Char>
std::string run(const std::basic_string<Char>& format_str,
                zant::basic_format_args<zant::buffer_context<Char>> args) {
  // Turning the exception into text lets one string comparison check both outcomes. Other
  // exception types are not caught and fail the test.
  try {
    return narrow(zant::vformat(zant::basic_string_view<Char>(format_str), args));
  } catch (const zant::format_error& e) {
    return std::string("error: ") + e.what();
  }
}
template <typename Char>
std::string run(const char* format_str,
                zant::basic_format_args<zant::buffer_context<Char>> args) {
  // widen returns a std::basic_string, so this calls the overload above and not itself. Callers
  // name Char explicitly, which also lets a list convert implicitly to the args parameter.
  return run<Char>(widen<Char>(format_str), args);
}

// The line is stored because every row is checked by the same statements, whose own line would not
// tell which row failed.
struct kind_row {
  int line;
  const char* format;
  value arg;
  const char* expected;  // the text, or "error: MESSAGE"
};

// Casts and suffixes pick the variant's alternative: -7L is a long, 42UL an unsigned long. Worked
// widths: "{:+05}" of -128 puts the zero after the sign to reach five characters, "-0128";
// "{:_^22}" around the 20 digits of ULLONG_MAX leaves one fill character on each side.
const kind_row kind_rows[] = {
    {__LINE__, "{}", static_cast<signed char>(-12), "-12"},
    {__LINE__, "{:+05}", static_cast<signed char>(SCHAR_MIN), "-0128"},
    {__LINE__, "{:x}", static_cast<unsigned char>(200), "c8"},
    {__LINE__, "{}", static_cast<short>(SHRT_MIN), "-32768"},
    {__LINE__, "{:#b}", static_cast<unsigned short>(USHRT_MAX), "0b1111111111111111"},
    {__LINE__, "{}", INT_MIN, "-2147483648"},
    {__LINE__, "{:#X}", UINT_MAX, "0XFFFFFFFF"},
    {__LINE__, "{:>4}", -7L, "  -7"},
    {__LINE__, "{:o}", 42UL, "52"},
    {__LINE__, "{}", LLONG_MIN, "-9223372036854775808"},
    {__LINE__, "{:_^22}", ULLONG_MAX, "_18446744073709551615_"},
    {__LINE__, "{}", true, "true"},
    {__LINE__, "{:d}", false, "0"},
    {__LINE__, "{}", 'x', "x"},
    {__LINE__, "{:d}", 'x', "120"},
    {__LINE__, "{:?}", '\n', "'\\n'"},
    {__LINE__, "{}", 0.1f, "0.1"},
    {__LINE__, "{:.3e}", FLT_MIN, "1.175e-38"},
    {__LINE__, "{}", 1e300, "1e+300"},
    {__LINE__, "{:+.2f}", -0.0, "-0.00"},
    {__LINE__, "{:>8.3}", 3.14159, "    3.14"},
    {__LINE__, "{:e}", 1.5L, "1.500000e+00"},
    {__LINE__, "{}", reinterpret_cast<const void*>(uintptr_t(0x1234)), "0x1234"},
    {__LINE__, "{}", nullptr, "0x0"},
    {__LINE__, "{:d}", red, "3"},
    {__LINE__, "{}", point{1, -2}, "(1, -2)"},
    {__LINE__, "{:r}", point{1, -2}, "(-2, 1)"},
    {__LINE__, "{:>5}", c_string{"abc"}, "  abc"},
    {__LINE__, "{:.2}", c_string{"abc"}, "ab"},
    {__LINE__, "{}", c_string{nullptr}, "error: string pointer is null"},
    {__LINE__, "{:^9}", std_string{"hello"}, "  hello  "},
    {__LINE__, "{}", std_string{""}, ""},
    {__LINE__, "{:?}", std_view{"a\"b"}, "\"a\\\"b\""},
    {__LINE__, "{:*<4}", zant_view{"zv"}, "zv**"},
    {__LINE__, "{}", char_array{"arr"}, "arr"},
    {__LINE__, "{n:>4}|{0}", named_int{"n", 42}, "  42|42"},
    {__LINE__, "{s:.1}", named_text{"s", "text"}, "t"},
    // Faults of a field are those of the value itself.
    {__LINE__, "{:s}", 5, "error: invalid type specifier"},
    {__LINE__, "{:.2}", 5, "error: precision not allowed for this argument type"},
    {__LINE__, "{:#}", std_string{"s"},
     "error: format specifier requires numeric argument"},
    {__LINE__, "{:>5x5}", 1.0, "error: missing '}' in format string"},
    {__LINE__, "{1}", 1, "error: argument index out of range"},
    {__LINE__, "{m}", named_int{"n", 1}, "error: argument not found"},
};

// Each row through make_format_args of the object, a list that copied it (formatted
// after the object and its text died) and a list that refers to it (std::cref).
template <typename Char>
void check_kind_rows() {
  using context = zant::buffer_context<Char>;
  for (const kind_row& r : kind_rows) {
    SCOPED_TRACE(testing::Message()
                 << "table row at line " << r.line << ": " << r.format);
    zant::dynamic_arg_list<context> copied;
    // The push must succeed even for a null C string, as it runs outside the try block of run();
    // that row's error is expected only when the list is formatted.
    with_object<Char>(r.arg, [&](const auto& object) { copied.push_back(object); });
    EXPECT_EQ(run<Char>(r.format, copied), r.expected) << "copied";
    with_object<Char>(r.arg, [&](const auto& object) {
      // Done inside the callback, while the object is alive. The temporary store lives to the end
      // of the full expression, so run() can still read it.
      EXPECT_EQ(run<Char>(r.format, zant::make_format_args<context>(object)), r.expected)
          << "make_format_args";
      zant::dynamic_arg_list<context> referred;
      // Wraps the object as it is, including arrays and named arguments, so the referred list must
      // be formatted before the callback returns.
      referred.push_back(std::cref(object));
      EXPECT_EQ(run<Char>(r.format, referred), r.expected) << "referred";
    });
  }
}

TEST(DynamicArgsTest, EveryKindFormatsAsThroughMakeFormatArgs) {
  check_kind_rows<char>();
  check_kind_rows<wchar_t>();
}

// Copied values keep their kinds (a pushed integer can give a width); a reference is a
// custom argument, read when the call writes it.
TEST(DynamicArgsTest, CopiesKeepTheirKinds) {
  int width = 6;
  zant::dynamic_args list;
  list.push_back(2.5);
  list.push_back(width);
  list.push_back(3);
  list.push_back(std::cref(width));
  list.push_back(std::string("s"));
  list.push_back("c");
  list.push_back(zant::arg("n", 1));
  zant::format_args args = list;
  // Seven arguments are few, yet the list's arguments are not in the packed form, so code must not
  // infer the form from the count.
  EXPECT_FALSE(args.is_packed());
  EXPECT_EQ(args.max_count(), 7);
  EXPECT_EQ(args.get(0).kind(), zant::double_kind);
  EXPECT_EQ(args.get(1).kind(), zant::int_kind);
  // The referred object is an int, but the list shows it as custom, which is why it cannot serve
  // as a width or precision below.
  EXPECT_EQ(args.get(3).kind(), zant::custom_kind);
  EXPECT_EQ(args.get(4).kind(), zant::string_kind);
  EXPECT_EQ(args.get(5).kind(), zant::cstring_kind);
  // The raw kind shows the mark of a named argument, while get() looks through it to the kind of
  // the value.
  EXPECT_EQ(args.raw_kind(6), zant::named_arg_kind);
  EXPECT_EQ(args.get(6).kind(), zant::int_kind);
  // Argument 1 gives the width 6 and argument 2 the precision 3: 2.5 becomes "2.500", five
  // characters, and one space is put before it.
  EXPECT_EQ(zant::vformat("[{0:{1}.{2}f}]", list), "[ 2.500]");
  // The named argument gives the width 1, less than the three characters of "2.5", so nothing is
  // padded.
  EXPECT_EQ(zant::vformat("[{0:{n}}]", list), "[2.5]");
  EXPECT_EQ(run<char>("[{0:{3}}]", list), "error: width is not integer");
  EXPECT_EQ(run<char>("[{0:.{3}}]", list), "error: precision is not integer");
}

// ----- References ---------------------------------------------------------------------

template <typename Char>
void check_references_see_later_changes() {
  using context = zant::buffer_context<Char>;
  // The list below holds references to these locals, so they must stay in scope until the last
  // run().
  int number = 1;
  double ratio = 0.5;
  std::basic_string<Char> text = widen<Char>("short");
  point p{1, 2};
  // Null while it is pushed: the reference is to the pointer variable, so what it points to
  // matters only when a field is written.
  const Char* cstr = nullptr;
  std::basic_string<Char> name = widen<Char>("name");
  int named_value = 10;
  auto named = zant::arg(name, named_value);
  zant::dynamic_arg_list<context> list;
  list.push_back(std::cref(number));
  list.push_back(std::ref(ratio));
  list.push_back(std::cref(text));
  list.push_back(std::ref(p));
  list.push_back(std::cref(cstr));
  // The name is a temporary that the list must copy, while the value is a reference. Both this
  // argument and the next one therefore follow named_value.
  list.push_back(zant::arg(widen<Char>("value"), std::cref(named_value)));
  list.push_back(std::cref(named));
  const char* format_str = "{}|{:.2f}|{:>6}|{:r}|{}|{value}|{name}";
  // The four fields before the null pointer have valid values, but the exception discards their
  // text and only the error comes back.
  EXPECT_EQ(run<Char>(format_str, list), "error: string pointer is null");

  // Must outlive the second run(), since cstr will point into it.
  std::basic_string<Char> later = widen<Char>("c string");
  number = -42;
  ratio = 2.0 / 3;
  // The longer text may move the string's characters to new storage. The field still finds them
  // because the reference is to the string object, not to its old characters.
  text = widen<Char>("long enough to leave the inline storage of the string");
  p = {7, 8};
  cstr = later.c_str();
  named_value = 11;
  // 2.0 / 3 rounds to 0.67, the spec 'r' swaps {7, 8} to "(8, 7)", and the width 6 adds nothing to
  // the longer text.
  EXPECT_EQ(run<Char>(format_str, list),
            "-42|0.67|long enough to leave the inline storage of the string|(8, 7)|"
            "c string|11|11");
}

TEST(DynamicArgsTest, ReferencesSeeLaterChanges) {
  check_references_see_later_changes<char>();
  check_references_see_later_changes<wchar_t>();
}

// std::cref of a named_arg refers to its name; arg(name, value) copies it.
TEST(DynamicArgsTest, NamesAreCopiedUnlessReferredTo) {
  std::string copied_name = "copied";
  std::string referred_name = "referred";
  int v = 1;
  // A named variable rather than a temporary, because the list will refer to this object and it
  // must outlive the formatting.
  auto referred = zant::arg(referred_name, v);
  zant::dynamic_args list;
  list.push_back(zant::arg(copied_name, v));
  list.push_back(std::cref(referred));
  zant::format_args args = list;
  // Comparing addresses shows the difference directly: equal characters alone would not tell a
  // copy from a reference.
  EXPECT_NE(args.raw_named(0)->name.data(), copied_name.data());
  EXPECT_EQ(args.raw_named(1)->name.data(), referred_name.data());
  // Has as many characters as the old name, so it fits in the string's existing storage. A list
  // that still pointed there would no longer find {copied}.
  copied_name = "change";
  EXPECT_EQ(zant::vformat("{copied}{referred}", list), "11");
}

// ----- Named arguments ------------------------------------------------------------------

template <typename Char>
void check_named_and_positional_mix() {
  using context = zant::buffer_context<Char>;
  zant::dynamic_arg_list<context> list;
  // Positions count named arguments too: 0 is 1, 1 is "first", 2 is 3, 3 is 4, 4 is {ab} and 5 is
  // {abc}.
  list.push_back(1);
  // Names and values from temporaries that die at the end of each push.
  list.push_back(zant::arg(widen<Char>("a_name_longer_than_any_inline_string_storage"),
                           widen<Char>("first")));
  list.push_back(3);
  list.push_back(
      zant::arg(widen<Char>("a_name_longer_than_any_inline_string_storage"), 4));
  list.push_back(zant::arg(widen<Char>("ab"), 5));
  list.push_back(zant::arg(widen<Char>("abc"), 6));
  EXPECT_EQ(list.size(), 6u);
  // The first of two equal names wins; a named argument keeps its position.
  EXPECT_EQ(
      run<Char>("{a_name_longer_than_any_inline_string_storage} {0} {1} {2} {3}", list),
      "first 1 first 3 4");
  // Named fields do not advance the automatic index, so the three empty fields take positions 0, 1
  // and 2 after "5" and "6".
  EXPECT_EQ(run<Char>("{ab}{abc}{}{}{}", list), "561first3");
  // Names match only as a whole: "a" is a prefix of the names in the list, and "abcd" on the next
  // lines extends one of them.
  EXPECT_EQ(run<Char>("{a}", list), "error: argument not found");
  EXPECT_EQ(run<Char>("{abcd}", list), "error: argument not found");
}

TEST(DynamicArgsTest, NamedAndPositionalArgumentsMix) {
  check_named_and_positional_mix<char>();
  check_named_and_positional_mix<wchar_t>();
}

// ----- Copies outlive their sources (AddressSanitizer finds a read of a dead one) -----

template <typename Char>
void check_copies_outlive_their_sources() {
  using context = zant::buffer_context<Char>;
  const std::basic_string<Char> long_text =
      widen<Char>("a text longer than any inline string storage, on the heap");
  zant::dynamic_arg_list<context> list;
  {
    // A copy in its own block, because long_text itself stays alive to the end and a reference to
    // it would go unnoticed.
    std::basic_string<Char> s = long_text;
    list.push_back(s);
  }
  {
    // make_unique sets the array to zeros, so the extra element ends the text for the C string
    // pushed below. Being on the heap, it is freed at the end of the block.
    auto heap = std::make_unique<Char[]>(long_text.size() + 1);
    std::copy(long_text.begin(), long_text.end(), heap.get());
    // The first six code units are "a text", and the four from offset 2 are "text". Neither view
    // ends at a NUL, so the copies must go by the views' lengths.
    list.push_back(std::basic_string_view<Char>(heap.get(), 6));
    list.push_back(zant::basic_string_view<Char>(heap.get() + 2, 4));
    list.push_back(static_cast<const Char*>(heap.get()));
  }
  list.push_back(std::basic_string<Char>(long_text));
  list.push_back(zant::arg(widen<Char>("a_name_longer_than_any_inline_string_storage"),
                           long_text.substr(0, 1)));
  list.push_back(tracked(narrow(long_text)));
  EXPECT_EQ(run<Char>("{}|{}|{}|{}", list),
            narrow(long_text) + "|a text|text|" + narrow(long_text));
  // Position 5 is the named argument, a one-character substring, so the user-defined object is at
  // 6.
  EXPECT_EQ(run<Char>("{4}|{a_name_longer_than_any_inline_string_storage}|{6}", list),
            narrow(long_text) + "|a|" + narrow(long_text));
}

TEST(DynamicArgsTest, CopiesOutliveTheirSources) {
  check_copies_outlive_their_sources<char>();
  check_copies_outlive_their_sources<wchar_t>();
}

// ----- User-defined types -----------------------------------------------------------------

TEST(DynamicArgsTest, UserTypesAreCopiedAndDestroyed) {
  // The counts below are absolute, so they mean something only if no object is left from
  // elsewhere.
  ASSERT_EQ(tracked::alive, 0);
  {
    zant::dynamic_args list;
    tracked t("one");
    list.push_back(t);
    list.push_back(tracked("two"));
    t.label = "changed";
    // Three are alive: t and the list's two copies. The temporary "two" died at the end of its
    // push.
    EXPECT_EQ(tracked::alive, 3);
    EXPECT_EQ(zant::vformat("{} {}", list), "one two");
    list.clear();
    // clear() must destroy the copies at once, not when the list ends or is filled again; only t
    // remains.
    EXPECT_EQ(tracked::alive, 1);
    // This copy is made after the label changed, so it shows the new text, unlike the first copy,
    // which kept "one".
    list.push_back(t);
    EXPECT_EQ(zant::vformat("{}", list), "changed");
  }
  EXPECT_EQ(tracked::alive, 0);

  zant::dynamic_args list;
  list.push_back(move_only{std::make_unique<int>(7)});
  list.push_back(over_aligned{1});
  list.push_back('c');  // moves the next copy off the block's alignment
  list.push_back(over_aligned{2});
  int numbers[3] = {1, 2, 3};
  // Copies the array's elements, not a pointer to them: the change to numbers[0] below must not
  // appear.
  list.push_back(numbers);
  numbers[0] = 9;
  std::vector<std::string> words{"a", "b"};
  list.push_back(words);
  // Empties the source after the push; the list must still write both words, which the range
  // formatter puts in quotes.
  words.clear();
  EXPECT_EQ(zant::vformat("{} {} {} {} {} {}", list),
            "<7> 1:aligned c 2:aligned [1, 2, 3] [\"a\", \"b\"]");
}

// ----- Growth, moves, clear and reuse --------------------------------------------------------

TEST(DynamicArgsTest, TenThousandArgumentsStayWhereTheyAre) {
  constexpr int count = 10000;
  zant::dynamic_args list;
  std::string expected;
  const char* first_copy = nullptr;
  for (int i = 0; i < count; ++i) {
    // Even positions are integers and odd ones text. The indices 999, 1999 up to 9999 are odd, so
    // those ten reach the second branch and are named "n999" and so on.
    if (i % 2 == 0) {
      list.push_back(i);
      expected += std::to_string(i);
    } else if (i % 1000 == 999) {
      list.push_back(zant::arg("n" + std::to_string(i), std::to_string(i)));
      expected += std::to_string(i);
    } else {
      list.push_back(std::to_string(i));
      expected += std::to_string(i);
    }
    // Remembers where the copied text of argument 1 lies while the list holds just two arguments.
    if (i == 1) first_copy = zant::format_args(list).get(1).value().as_string.data;
  }
  ASSERT_EQ(list.size(), static_cast<size_t>(count));
  zant::format_args args = list;
  // The 9,998 later pushes must not have moved the text; arguments hold its address, so moved
  // characters would leave them dangling.
  EXPECT_EQ(args.get(1).value().as_string.data, first_copy);
  EXPECT_EQ(zant::vformat("{1}|{9998}|{9999}|{n4999}|{n9999}", list),
            "1|9998|9999|4999|9999");
  // Positions start at 0, so 9999 is the last valid one.
  EXPECT_EQ(run<char>("{10000}", list), "error: argument index out of range");
  std::string all;
  // One automatic field for each argument, so the whole list is read in order and compared with
  // the text gathered during the pushes.
  for (int i = 0; i < count; ++i) all += "{}";
  EXPECT_EQ(zant::vformat(all, list), expected);
}

TEST(DynamicArgsTest, MovingAListKeepsItsArguments) {
  zant::dynamic_args list;
  list.push_back(std::string("moved text"));
  list.push_back(zant::arg("n", 2));
  list.push_back(tracked("t"));
  zant::format_args before = list;
  zant::dynamic_args moved(std::move(list));
  zant::format_args after = moved;
  // Equal addresses show that the move handed the storage over instead of copying the text, which
  // would have put it elsewhere.
  EXPECT_EQ(after.get(0).value().as_string.data, before.get(0).value().as_string.data);
  EXPECT_EQ(zant::vformat("{0} {n} {2}", moved), "moved text 2 t");
  zant::dynamic_args assigned;
  // Gives the target something to destroy when it is assigned to.
  assigned.push_back(tracked("dropped"));
  assigned = std::move(moved);
  // Only "t" is left: "dropped" went with the old contents, and neither move left a second copy
  // behind in the lists still in scope.
  EXPECT_EQ(tracked::alive, 1);
  EXPECT_EQ(zant::vformat("{0} {n} {2}", assigned), "moved text 2 t");
}

template <typename Char>
void check_clear_and_reuse() {
  using context = zant::buffer_context<Char>;
  zant::dynamic_arg_list<context> list;
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(testing::Message() << "round " << round);
    list.push_back(round);
    list.push_back(widen<Char>("text ") + widen<Char>(std::to_string(round).c_str()));
    // The name is the same in each round but the value is 0, 10, then 20. As the first of equal
    // names wins, a name left from an earlier round would show its old value; round 1 must give
    // "1|text 1|10".
    list.push_back(zant::arg(widen<Char>("n"), round * 10));
    EXPECT_EQ(list.size(), 3u);
    EXPECT_EQ(run<Char>("{}|{}|{n}", list), std::to_string(round) + "|text " +
                                                std::to_string(round) + "|" +
                                                std::to_string(round * 10));
    list.clear();
    EXPECT_EQ(list.size(), 0u);
    // Positions and names are looked up differently, so each is checked for leftovers after
    // clear().
    EXPECT_EQ(run<Char>("{}", list), "error: argument index out of range");
    EXPECT_EQ(run<Char>("{n}", list), "error: argument not found");
    EXPECT_EQ(run<Char>("no fields", list), "no fields");
  }
}

TEST(DynamicArgsTest, ClearAndReuse) {
  check_clear_and_reuse<char>();
  check_clear_and_reuse<wchar_t>();
}

// ----- Every v function takes a list -------------------------------------------------------

TEST(DynamicArgsTest, EveryVFunctionTakesAList) {
  zant::dynamic_args list;
  list.push_back(1234567);
  list.push_back(std::string("text"));
  // Later calls append to this buffer, so the next expected text includes what is already there.
  zant::memory_buffer buf;
  zant::vformat_to(buf, "{}-{}", list);
  EXPECT_EQ(zant::to_string(buf), "1234567-text");
#if ZANT_LOCALE
  struct comma_thousands : std::numpunct<char> {
    char do_thousands_sep() const override { return ','; }
    // The character with the value 3, not the digit '3': std::numpunct reads each character as a
    // group size, so digits are grouped in threes.
    std::string do_grouping() const override { return "\3"; }
  };
  // The locale takes ownership of the facet and deletes it with its last reference, so there is no
  // delete here.
  std::locale grouped(std::locale::classic(), new comma_thousands);
  zant::vformat_to(buf, "|{:n}", list, zant::locale_handle(grouped));
  EXPECT_EQ(zant::to_string(buf), "1234567-text|1,234,567");
  EXPECT_EQ(zant::vformat(grouped, "{:n}", list), "1,234,567");
#else
  zant::vformat_to(buf, "|{:n}", list, zant::locale_handle());
  EXPECT_EQ(zant::to_string(buf), "1234567-text|1234567");
#endif
  std::string s = "<";
  zant::vformat_to(std::back_inserter(s), "{1}", list);
  EXPECT_EQ(s, "<text");
  // Has room for exactly the four code units asked for and no terminator, so the result is read up
  // to r.out.
  char out[4];
  auto r = zant::vformat_to_n(out, 4, "{}", list);
  EXPECT_EQ(std::string(out, r.out), "1234");
  // The size is that of the whole text, 7 digits, although only 4 were written.
  EXPECT_EQ(r.size, 7);
  // Seven digits and the four characters of "text".
  EXPECT_EQ(zant::vformatted_size("{}{}", list), 11u);
  file_testing::temp_path file("dynamic_args_vprint");
  {
    std::FILE* f = std::fopen(file.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    zant::vprint(f, "{1}:{0}", list);
    // Closing flushes the stream; the file must not be read before that.
    std::fclose(f);
  }
  EXPECT_EQ(file.read(), "text:1234567");

  zant::wdynamic_args wide;
  wide.push_back(L"wide");
  // A narrow character in a wide list, written as its wide counterpart.
  wide.push_back('c');
  zant::wmemory_buffer wbuf;
  zant::vformat_to(wbuf, L"{}{}", wide);
  EXPECT_EQ(zant::to_string(wbuf), L"widec");
  EXPECT_EQ(zant::vformat(L"{1}{0}", wide), L"cwide");
  EXPECT_EQ(zant::vformatted_size(L"{}", wide), 4u);
}

// ----- What allocates --------------------------------------------------------------------

// The allocations of pushing count arguments: integers, floats, short strings and
// names, and user objects, a quarter each.
int allocations_of_building(int count) {
  zant::dynamic_args list;
  // Started after the list is constructed, so it measures the pushes alone.
  allocation_counter c;
  for (int i = 0; i < count; ++i) {
    switch (i % 4) {
      case 0:
        list.push_back(i);
        break;
      case 1:
        list.push_back(i * 0.5);
        break;
      case 2:
        // A view of a literal, so the argument itself allocates nothing and whatever is counted
        // comes from the list.
        list.push_back(zant::string_view("short"));
        break;
      default:
        list.push_back(zant::arg("n", point{i, i}));
    }
  }
  return c.count();
}

TEST(DynamicArgsAllocationTest, BuildingTakesLogarithmicallyManyAllocations) {
  // Three structures grow by doubling (the argument array, the copies' blocks, the
  // named records' blocks): at most about log2(count) allocations each.
  for (int count : {1, 10, 100, 1000, 10000}) {
    SCOPED_TRACE(testing::Message() << count << " arguments");
    int n = allocations_of_building(count);
    // One argument allows 3 * (0 + 1) = 3 allocations, ten allow 3 * (4 + 1) = 15, and 10,000
    // allow 3 * (14 + 1) = 45.
    EXPECT_LE(n, 3 * (static_cast<int>(std::ceil(std::log2(count))) + 1));
  }
  // The upper bounds would also hold if the counter saw nothing, so this checks that it does
  // count.
  EXPECT_GT(allocations_of_building(10000), 0);
}

TEST(DynamicArgsAllocationTest, ReserveAndReuseAllocateNothingMore) {
  zant::dynamic_args list;
  // Matches the first fill below, 1000 arguments of which 100 are named.
  list.reserve(1000, 100);
  // One name, copied once into the first block of the copies.
  const std::string name = "n";
  int n;
  {
    allocation_counter c;
    for (int i = 0; i < 900; ++i) list.push_back(i);
    for (int i = 0; i < 100; ++i) list.push_back(zant::arg(name, i));
    n = c.count();
  }
  EXPECT_EQ(n, 1);
  // Filled again after clear(), the list reuses its storage: the second round takes
  // no allocation.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(testing::Message() << "round " << round);
    // Outside the counted part, as the counter is made after it.
    list.clear();
    allocation_counter c;
    for (int i = 0; i < 1000; ++i) {
      // Lengths run from 0 to 9, so empty texts are included; i = 13 pushes "012". With the named
      // argument below, a round holds 2000 arguments.
      list.push_back(zant::string_view("0123456789", static_cast<size_t>(i % 10)));
      list.push_back(zant::arg(name, point{i, i}));
    }
    n = c.count();
    // The first round holds more than was reserved and may still grow; only the second, of the
    // same size, must fit in what is there.
    if (round == 1) {
      EXPECT_EQ(n, 0);
    }
  }
}

template <typename F>
int allocations_of(F&& f) {
  // Counts what the callable does, including objects it creates itself, so anything to be left out
  // must be built before the call.
  allocation_counter c;
  f();
  return c.count();
}

// Formatting from a list costs what formatting from make_format_args of the same
// arguments costs: nothing for output of up to 500 code units without names, the
// name table (one allocation) when a field names an argument, the output's growth
// beyond 500 code units. Six arguments make a packed store, fourteen an unpacked one.
TEST(DynamicArgsAllocationTest, FormattingCostsWhatMakeFormatArgsCosts) {
  const std::string str = "str";
  const point p{1, 2};
  zant::dynamic_args six, fourteen;
  // Pushes the same values in the same order as the make_format_args calls below, so that the two
  // sides differ only in how the arguments are stored.
  auto push_six = [&](zant::dynamic_args& list) {
    list.push_back(42);
    list.push_back(2.5);
    list.push_back("text");
    list.push_back(str);
    list.push_back(p);
    list.push_back(zant::arg("n", 7));
  };
  push_six(six);
  push_six(fourteen);
  // The second set repeats the name "n", with the same value 7, so {n} writes the same text
  // whichever is found. With the two pushes below, this makes 6 + 6 + 2 = 14.
  push_six(fourteen);
  fourteen.push_back(true);
  fourteen.push_back('c');
  struct row {
    int line;
    const char* format;
    int allocations;  // what make_format_args's list takes
  };
  // clang-format off
  const row rows[] = {
      {__LINE__, "{} {} {} {} {}", 0},
      {__LINE__, "{0:>10} {1:.3f} {2:?} {3:^7} {4}", 0},
      {__LINE__, "{n} {n}", 1},
      {__LINE__, "{:>600}", 1},
      {__LINE__, "{:>600} {n}", 2},
  };
  // clang-format on
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message()
                 << "table row at line " << r.line << ": " << r.format);
    zant::string_view fmt(r.format);
    // The buffer is made inside the callable so that its growth counts. "{:>600}" pads 42 to 600
    // code units and so grows it once, and {n} adds the name table, which gives 2 for the last
    // row.
    int by_store = allocations_of([&] {
      zant::memory_buffer buf;
      auto store = zant::make_format_args(42, 2.5, "text", str, p, zant::arg("n", 7));
      zant::vformat_to(buf, fmt, store);
    });
    // The list was filled before, so this counts only the formatting and not the pushes.
    int by_list = allocations_of([&] {
      zant::memory_buffer buf;
      zant::vformat_to(buf, fmt, six);
    });
    EXPECT_EQ(by_store, r.allocations);
    EXPECT_EQ(by_list, by_store) << "six arguments";
    by_store = allocations_of([&] {
      zant::memory_buffer buf;
      auto store =
          zant::make_format_args(42, 2.5, "text", str, p, zant::arg("n", 7), 42, 2.5,
                                 "text", str, p, zant::arg("n", 7), true, 'c');
      zant::vformat_to(buf, fmt, store);
    });
    by_list = allocations_of([&] {
      zant::memory_buffer buf;
      zant::vformat_to(buf, fmt, fourteen);
    });
    EXPECT_EQ(by_store, r.allocations);
    EXPECT_EQ(by_list, by_store) << "fourteen arguments";
    // A format string to a std::string: the result's allocation on top.
    by_store = allocations_of([&] {
      auto store = zant::make_format_args(42, 2.5, "text", str, p, zant::arg("n", 7));
      std::string s = zant::vformat(fmt, store);
    });
    by_list = allocations_of([&] { std::string s = zant::vformat(fmt, six); });
    // Compared only with each other and not with the row's number, since whether a short result
    // allocates depends on the inline storage of std::string.
    EXPECT_EQ(by_list, by_store) << "vformat";
  }
}

}  // namespace
