// Tests of output through iterators: format_to into pointers, back_insert_iterators of
// strings, vectors and other containers, and plain output iterators; format_to_n, which
// never writes past its count; formatted_size; and the v forms of each, for char and
// wchar_t. Every result is checked against vformat (and, for a failing call, against
// what vformat_to left in a memory buffer).
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <deque>
#include <iterator>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "tests/test_args.h"
#include "zant/format.h"

using test::cstr;
using test::named_int;
using test::text;

namespace {

// A user type, formatted through a nested format_to into the call's buffer.
struct pair_value {
  int a, b;
};

}  // namespace

template <typename Char>
struct zant::formatter<pair_value, Char> {
  const Char* parse(zant::basic_format_parse_context<Char>& ctx) { return ctx.begin(); }
  void format(const pair_value& p, zant::buffer_context<Char>& ctx) {
    static constexpr Char f[] = {'<', '{', '}', ',', '{', '}', '>', 0};
    zant::format_to(ctx.out(), f, p.a, p.b);
  }
};

namespace {

template <typename Char>
std::basic_string<Char> units(const char* s) {
  return test::widen<Char>(s);
}

// Format strings and arguments that reach every part of the engine: literal runs,
// every argument kind, specs, dynamic widths, names, a user type, output beyond the
// 500 inline code units, and errors after some output.
struct row {
  int line;
  const char* format;
  std::vector<test::value> args;
};

const std::vector<row>& rows() {
  static const std::vector<row> r = {
      {__LINE__, "", {}},
      {__LINE__, "plain text", {}},
      {__LINE__, "{}", {42}},
      {__LINE__, "{}", {-7LL}},
      {__LINE__, "{}", {text{"str"}}},
      {__LINE__, "{}", {cstr{"c string"}}},
      {__LINE__, "{}", {2.5}},
      {__LINE__, "{}", {true}},
      {__LINE__, "{}", {'x'}},
      {__LINE__, "{}", {named_int{"n", 5}}},
      {__LINE__, "{} and {}", {1u, 18446744073709551615ULL}},
      {__LINE__, "{:>8}|{:<6}|{:^7}", {text{"r"}, 12, true}},
      {__LINE__, "{:#x} {:+.3e} {:08.2f}", {255, 1234.5, -3.14159}},
      {__LINE__, "{0}{1}{0}", {text{"ab"}, 'c'}},
      {__LINE__, "{n:>{w}}", {named_int{"n", 3}, named_int{"w", 6}}},
      {__LINE__, "{{}}{}", {9}},
      {__LINE__, "{:>600}", {1}},
      {__LINE__, "{:*^1001}", {text{"mid"}}},
      {__LINE__, "ok {} {:q}", {1, 2}},
      {__LINE__, "{:>700}{:d}", {1, text{"bad"}}},
      {__LINE__, "{} {}", {1}},
      {__LINE__, "}", {}},
      {__LINE__, "{}", {cstr{nullptr}}},
  };
  return r;
}

// What vformat gives, or what vformat_to appended to a memory buffer before it threw
// (with the message).
template <typename Char>
struct reference {
  std::basic_string<Char> text;
  bool failed = false;
  std::string message;
};

template <typename Char>
reference<Char> reference_of(const row& r) {
  test::arg_list<Char> list(r.args);
  std::basic_string<Char> fmt = units<Char>(r.format);
  reference<Char> ref;
  zant::basic_memory_buffer<Char> buf;
  try {
    zant::vformat_to(buf, zant::basic_string_view<Char>(fmt), list.args());
  } catch (const zant::format_error& e) {
    ref.failed = true;
    ref.message = e.what();
  }
  ref.text.assign(buf.data(), buf.size());
  if (!ref.failed) {
    EXPECT_TRUE(ref.text ==
                zant::vformat(zant::basic_string_view<Char>(fmt), list.args()));
  }
  return ref;
}

// Runs call (which formats through some destination) and checks that it fails where
// the reference failed, with the same message.
template <typename Char, typename Call>
void expect_same_outcome(const reference<Char>& ref, Call call, const char* what) {
  std::string message;
  bool failed = false;
  try {
    call();
  } catch (const zant::format_error& e) {
    failed = true;
    message = e.what();
  }
  EXPECT_EQ(failed, ref.failed) << what;
  EXPECT_EQ(message, ref.message) << what;
}

// A container with only push_back: a back_insert_iterator of it writes one code unit
// at a time.
template <typename Char>
struct push_back_only {
  using value_type = Char;
  std::basic_string<Char> units;
  void push_back(const Char& c) { units += c; }
};

// An output iterator of the plainest kind: it writes into a string it points to and
// counts its increments.
template <typename Char>
class recording_iterator {
 public:
  recording_iterator(std::basic_string<Char>* out, int* steps)
      : out_(out), steps_(steps) {}
  recording_iterator& operator*() { return *this; }
  recording_iterator& operator=(Char c) {
    *out_ += c;
    return *this;
  }
  recording_iterator& operator++() {
    ++*steps_;
    return *this;
  }

 private:
  std::basic_string<Char>* out_;
  int* steps_;
};

// Every destination kind through vformat_to, each already holding "pre" where it can
// hold anything: the text is appended, and the returned iterator continues after it.
template <typename Char>
void check_every_destination(const row& r) {
  SCOPED_TRACE(testing::Message() << "row at line " << r.line << ": " << r.format);
  reference<Char> ref = reference_of<Char>(r);
  test::arg_list<Char> list(r.args);
  std::basic_string<Char> fmt_text = units<Char>(r.format);
  zant::basic_string_view<Char> fmt(fmt_text);
  const std::basic_string<Char> pre = units<Char>("pre");

  {
    std::basic_string<Char> s = pre;
    expect_same_outcome(
        ref,
        [&] {
          auto it = zant::vformat_to(std::back_inserter(s), fmt, list.args());
          *it = Char('!');  // the returned iterator appends after the text
        },
        "");
    ASSERT_GE(s.size(), 3u);
    EXPECT_TRUE(s.compare(0, 3, pre) == 0);
    std::basic_string<Char> got = s.substr(3);
    if (!ref.failed) {
      ASSERT_FALSE(got.empty());
      EXPECT_EQ(got.back(), Char('!'));
      got.pop_back();
    }
    EXPECT_EQ(test::narrow(got), test::narrow(ref.text)) << "std::basic_string";
  }
  {
    std::vector<Char> v(pre.begin(), pre.end());
    expect_same_outcome(
        ref, [&] { zant::vformat_to(std::back_inserter(v), fmt, list.args()); }, "");
    EXPECT_EQ(test::narrow(std::basic_string<Char>(v.begin(), v.end())),
              test::narrow(pre + ref.text))
        << "std::vector";
  }
  {
    std::list<Char> l(pre.begin(), pre.end());
    std::deque<Char> d(pre.begin(), pre.end());
    push_back_only<Char> p{pre};
    expect_same_outcome(
        ref, [&] { zant::vformat_to(std::back_inserter(l), fmt, list.args()); }, "");
    expect_same_outcome(
        ref, [&] { zant::vformat_to(std::back_inserter(d), fmt, list.args()); }, "");
    expect_same_outcome(
        ref, [&] { zant::vformat_to(std::back_inserter(p), fmt, list.args()); }, "");
    EXPECT_EQ(test::narrow(std::basic_string<Char>(l.begin(), l.end())),
              test::narrow(pre + ref.text))
        << "std::list";
    EXPECT_EQ(test::narrow(std::basic_string<Char>(d.begin(), d.end())),
              test::narrow(pre + ref.text))
        << "std::deque";
    EXPECT_EQ(test::narrow(p.units), test::narrow(pre + ref.text)) << "push_back only";
  }
  {
    // An exact heap array: the sanitizers see any write past the text.
    size_t room = ref.text.size();
    std::unique_ptr<Char[]> array(new Char[room == 0 ? 1 : room]);
    Char* end = array.get();
    expect_same_outcome(
        ref, [&] { end = zant::vformat_to(array.get(), fmt, list.args()); }, "");
    if (!ref.failed) {
      EXPECT_EQ(end, array.get() + room) << "pointer";
    }
    EXPECT_EQ(test::narrow(std::basic_string<Char>(array.get(), room)),
              test::narrow(ref.text))
        << "pointer";
  }
  {
    std::basic_string<Char> out;
    int steps = 0;
    expect_same_outcome(
        ref,
        [&] {
          zant::vformat_to(recording_iterator<Char>(&out, &steps), fmt, list.args());
        },
        "");
    EXPECT_EQ(test::narrow(out), test::narrow(ref.text)) << "output iterator";
    EXPECT_EQ(steps, static_cast<int>(ref.text.size())) << "one step per code unit";
  }
}

TEST(OutputIteratorTest, EveryDestinationGetsWhatVformatGives) {
  for (const row& r : rows()) {
    check_every_destination<char>(r);
    check_every_destination<wchar_t>(r);
  }
}

// format_to_n with counts around the text's length: into an exact heap array of n code
// units (the sanitizers see a write past it), and through a back_insert_iterator.
template <typename Char>
void check_format_to_n(const row& r) {
  SCOPED_TRACE(testing::Message() << "row at line " << r.line << ": " << r.format);
  reference<Char> ref = reference_of<Char>(r);
  test::arg_list<Char> list(r.args);
  std::basic_string<Char> fmt_text = units<Char>(r.format);
  zant::basic_string_view<Char> fmt(fmt_text);
  ptrdiff_t length = static_cast<ptrdiff_t>(ref.text.size());
  for (ptrdiff_t n : {ptrdiff_t(-1), ptrdiff_t(0), ptrdiff_t(1), length / 2, length - 1,
                      length, length + 1, length + 100, ptrdiff_t(PTRDIFF_MAX)}) {
    if (n < -1) continue;
    SCOPED_TRACE(testing::Message() << "n = " << n);
    size_t written = n < 0 ? 0 : static_cast<size_t>(n < length ? n : length);
    std::basic_string<Char> expected = ref.text.substr(0, written);
    size_t room = n < 0 || n > length + 100 ? written : static_cast<size_t>(n);
    std::unique_ptr<Char[]> array(new Char[room == 0 ? 1 : room]);
    zant::format_to_n_result<Char*> result{nullptr, -1};
    expect_same_outcome(
        ref, [&] { result = zant::vformat_to_n(array.get(), n, fmt, list.args()); }, "");
    EXPECT_EQ(test::narrow(std::basic_string<Char>(array.get(), written)),
              test::narrow(expected));
    if (!ref.failed) {
      EXPECT_EQ(result.out, array.get() + written);
      EXPECT_EQ(result.size, length);
    }
    std::basic_string<Char> s = units<Char>("pre");
    expect_same_outcome(
        ref,
        [&] {
          auto rs = zant::vformat_to_n(std::back_inserter(s), n, fmt, list.args());
          if (rs.size != length) ADD_FAILURE() << "size " << rs.size;
        },
        "");
    EXPECT_EQ(test::narrow(s), "pre" + test::narrow(expected)) << "back_inserter";
  }
}

TEST(OutputFormatToNTest, NeverWritesPastTheCountAndTellsTheWholeLength) {
  for (const row& r : rows()) {
    check_format_to_n<char>(r);
    check_format_to_n<wchar_t>(r);
  }
}

TEST(OutputFormattedSizeTest, IsTheLengthOfWhatFormatGives) {
  for (const row& r : rows()) {
    SCOPED_TRACE(testing::Message() << "row at line " << r.line << ": " << r.format);
    reference<char> ref = reference_of<char>(r);
    reference<wchar_t> wref = reference_of<wchar_t>(r);
    test::arg_list<char> list(r.args);
    test::arg_list<wchar_t> wlist(r.args);
    std::wstring wfmt = units<wchar_t>(r.format);
    if (ref.failed) {
      EXPECT_THROW(zant::vformatted_size(r.format, list.args()), zant::format_error);
      EXPECT_THROW(zant::vformatted_size(zant::wstring_view(wfmt), wlist.args()),
                   zant::format_error);
    } else {
      EXPECT_EQ(zant::vformatted_size(r.format, list.args()), ref.text.size());
      EXPECT_EQ(zant::vformatted_size(zant::wstring_view(wfmt), wlist.args()),
                wref.text.size());
    }
  }
}

// The variadic front ends with arguments of every type, above all with the format
// string "{}" and one argument, which takes the shortcut to the kind's writer: they
// give what format gives.
template <typename Char, typename... Args>
void check_front_ends(int line, const char* format, const Args&... args) {
  SCOPED_TRACE(testing::Message() << "line " << line << ": " << format);
  std::basic_string<Char> fmt = units<Char>(format);
  std::basic_string<Char> expected = zant::format(zant::runtime_format(fmt), args...);
  std::basic_string<Char> s = units<Char>("pre");
  zant::format_to(std::back_inserter(s), zant::runtime_format(fmt), args...);
  EXPECT_TRUE(s == units<Char>("pre") + expected) << test::narrow(s);
  std::vector<Char> v;
  zant::format_to(std::back_inserter(v), zant::runtime_format(fmt.c_str()), args...);
  EXPECT_TRUE(std::basic_string<Char>(v.begin(), v.end()) == expected);
  Char array[64];
  Char* end = zant::format_to(
      array, zant::runtime_format(std::basic_string_view<Char>(fmt)), args...);
  EXPECT_TRUE(std::basic_string<Char>(array, end) == expected);
  EXPECT_EQ(zant::formatted_size(zant::runtime_format(fmt), args...), expected.size());
  auto r = zant::format_to_n(array, 3, zant::runtime_format(fmt), args...);
  EXPECT_EQ(r.size, static_cast<ptrdiff_t>(expected.size()));
  EXPECT_TRUE(std::basic_string<Char>(array, r.out) == expected.substr(0, 3));
}

template <typename Char>
void check_front_ends_of_every_kind() {
  static const Char text[] = {'t', 'e', 'x', 't', 0};
  std::basic_string<Char> str = units<Char>("string");
  const Char* null_text = nullptr;
  int object = 0;
  check_front_ends<Char>(__LINE__, "{}", 42);
  check_front_ends<Char>(__LINE__, "{}", -2147483647 - 1);
  check_front_ends<Char>(__LINE__, "{}", 4000000000u);
  check_front_ends<Char>(__LINE__, "{}", LLONG_MIN);
  check_front_ends<Char>(__LINE__, "{}", ULLONG_MAX);
  check_front_ends<Char>(__LINE__, "{}", static_cast<short>(-12));
  check_front_ends<Char>(__LINE__, "{}", false);
  check_front_ends<Char>(__LINE__, "{}", Char('c'));
  check_front_ends<Char>(__LINE__, "{}", 'n');
  check_front_ends<Char>(__LINE__, "{}", 0.1f);
  check_front_ends<Char>(__LINE__, "{}", 1e300);
  check_front_ends<Char>(__LINE__, "{}", 2.5L);
  check_front_ends<Char>(__LINE__, "{}", text);
  check_front_ends<Char>(__LINE__, "{}", str);
  check_front_ends<Char>(__LINE__, "{}", std::basic_string_view<Char>(str));
  check_front_ends<Char>(__LINE__, "{}", zant::basic_string_view<Char>(str));
  check_front_ends<Char>(__LINE__, "{}", static_cast<const void*>(&object));
  check_front_ends<Char>(__LINE__, "{}", nullptr);
  check_front_ends<Char>(__LINE__, "{}", pair_value{3, 4});
  check_front_ends<Char>(__LINE__, "{}", zant::arg(units<Char>("n").c_str(), 8));
  check_front_ends<Char>(__LINE__, "{}|{:>5}", 1, str);
  check_front_ends<Char>(__LINE__, "{:x}", 255);
  check_front_ends<Char>(__LINE__, "no fields");
  // A null C string fails as the field does in format, and writes nothing.
  std::basic_string<Char> s;
  EXPECT_THROW(zant::format_to(std::back_inserter(s),
                               zant::runtime_format(units<Char>("{}")), null_text),
               zant::format_error);
  EXPECT_TRUE(s.empty());
}

TEST(OutputIteratorTest, FrontEndsGiveWhatFormatGivesForEveryKind) {
  check_front_ends_of_every_kind<char>();
  check_front_ends_of_every_kind<wchar_t>();
}

TEST(OutputIteratorTest, TheVFormsTakeTheStoreOrAList) {
  std::string s;
  auto store = zant::make_format_args(1, "two");
  zant::vformat_to(std::back_inserter(s), "{}{}|", store);
  zant::vformat_to(std::back_inserter(s), std::string_view("{}"),
                   zant::format_args(store));
  zant::vformat_to(std::back_inserter(s), std::string("[{}]"), zant::make_format_args(7));
  EXPECT_EQ(s, "1two|1[7]");
  std::wstring w;
  zant::vformat_to(std::back_inserter(w), L"{}-{}", zant::make_wformat_args(L"w", 2));
  zant::vformat_to(std::back_inserter(w), std::wstring_view(L"{}"),
                   zant::wformat_args(zant::make_wformat_args(3)));
  EXPECT_EQ(w, L"w-23");
  char array[4];
  auto r = zant::vformat_to_n(array, 4, "{}", zant::make_format_args(123456));
  EXPECT_EQ(std::string(array, r.out), "1234");
  EXPECT_EQ(r.size, 6);
  wchar_t warray[2];
  auto wr = zant::vformat_to_n(warray, 2, L"{}", zant::make_wformat_args(L"abc"));
  EXPECT_EQ(std::wstring(warray, wr.out), L"ab");
  EXPECT_EQ(wr.size, 3);
  EXPECT_EQ(zant::vformatted_size("{:>9}", zant::make_format_args(1)), 9u);
  EXPECT_EQ(zant::vformatted_size(L"{}", zant::make_wformat_args(-12)), 3u);
}

// Whether zant::format_to(It, S) is a valid call, and of format_to_n(It, n, S).
template <typename It, typename S, typename = void>
struct can_format_to : std::false_type {};
template <typename It, typename S>
struct can_format_to<
    It, S, std::void_t<decltype(zant::format_to(std::declval<It>(), std::declval<S>()))>>
    : std::true_type {};
template <typename It, typename S, typename = void>
struct can_format_to_n : std::false_type {};
template <typename It, typename S>
struct can_format_to_n<
    It, S,
    std::void_t<decltype(zant::format_to_n(std::declval<It>(), 1, std::declval<S>()))>>
    : std::true_type {};

TEST(OutputIteratorTest, BuffersKeepTheirOverloadsAndUnitsMustMatch) {
  // A memory buffer (or any buffer) is written by the buffer overload, which returns
  // the buffer, not by the iterator forms.
  static_assert(std::is_same<decltype(zant::format_to(
                                 std::declval<zant::memory_buffer&>(), "{}", 1)),
                             zant::buffer<char>&>::value,
                "format_to(memory_buffer&) returns the buffer");
  static_assert(std::is_same<decltype(zant::format_to(
                                 std::declval<zant::buffer<wchar_t>&>(), L"{}", 1)),
                             zant::buffer<wchar_t>&>::value,
                "format_to(buffer&) returns the buffer");
  static_assert(!can_format_to_n<zant::memory_buffer&, const char*>::value,
                "a buffer is not an output iterator");
  // Iterators that write another code-unit type, and read-only pointers, are refused.
  using narrow_inserter = std::back_insert_iterator<std::string>;
  using wide_inserter = std::back_insert_iterator<std::wstring>;
  static_assert(can_format_to<narrow_inserter, const char*>::value, "");
  static_assert(can_format_to<wide_inserter, const wchar_t*>::value, "");
  static_assert(!can_format_to<narrow_inserter, const wchar_t*>::value, "");
  static_assert(!can_format_to<wide_inserter, const char*>::value, "");
  static_assert(!can_format_to<wchar_t*, const char*>::value, "");
  static_assert(!can_format_to<const char*, const char*>::value, "");
  static_assert(!can_format_to<std::back_insert_iterator<std::vector<unsigned char>>,
                               const char*>::value,
                "");
  static_assert(can_format_to_n<char*, std::string_view>::value, "");
  static_assert(!can_format_to_n<char*, std::wstring_view>::value, "");

  // And a formatter's nested format_to(ctx.out(), ...) still appends to the call's
  // buffer.
  zant::memory_buffer buf;
  zant::format_to(buf, "{}", pair_value{1, 2});
  EXPECT_EQ(to_string(buf), "<1,2>");
}

TEST(OutputIteratorTest, ReturnedIteratorsContinueAfterTheText) {
  char array[16] = {};
  char* p = zant::format_to(array, "{}", 12);
  p = zant::format_to(p, "-{}", 34);
  *p = '.';
  EXPECT_STREQ(array, "12-34.");
  std::string s;
  auto it = zant::format_to(std::back_inserter(s), "a");
  it = zant::format_to(it, "{}", 'b');
  *it = 'c';
  EXPECT_EQ(s, "abc");
  auto r = zant::format_to_n(array, 2, "{}", 98765);
  r = zant::format_to_n(r.out, 2, "{}", "xyz");
  EXPECT_EQ(std::string(array, r.out), "98xy");
}

}  // namespace
