// Tests of prepared format strings (ZANT_PREPARED): the steps made at compile time,
// every entry point against the run-time path on a table of strings and arguments,
// and random strings prepared at run time against vformat, for char and wchar_t.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "tests/char_types.h"
#include "zant/chrono.h"
#include "zant/format.h"
#include "zant/prepared.h"
#include "zant/ranges.h"

namespace {

// A type whose formatter's parse can run at compile time: 'r' swaps the coordinates,
// a width in digits pads each of them.
struct point {
  int x, y;
};

// A type whose formatter's parse runs at run time only (it is not constexpr): it
// takes any text up to the '}' and writes it after the value.
struct tagged {
  int v;
};

}  // namespace

template <typename Char>
struct zant::formatter<point, Char> {
  bool swap = false;
  int width = 0;
  constexpr const Char* parse(zant::basic_format_parse_context<Char>& ctx) {
    const Char* p = ctx.begin();
    if (p != ctx.end() && *p == Char('r')) {
      swap = true;
      ++p;
    }
    while (p != ctx.end() && *p >= Char('0') && *p <= Char('9'))
      width = width * 10 + (*p++ - Char('0'));
    return p;
  }
  void format(const point& v, zant::buffer_context<Char>& ctx) const {
    static const Char text[] = {'(', '{', ':', '{', '}', '}', ',',
                                '{', ':', '{', '}', '}', ')', 0};
    zant::format_to(ctx.out(), zant::runtime_format(text), swap ? v.y : v.x, width,
                    swap ? v.x : v.y, width);
  }
};

template <typename Char>
struct zant::formatter<tagged, Char> {
  std::basic_string<Char> tag;
  const Char* parse(zant::basic_format_parse_context<Char>& ctx) {
    const Char* p = ctx.begin();
    while (p != ctx.end() && *p != Char('}')) tag.push_back(*p++);
    return p;
  }
  auto format(const tagged& t, zant::buffer_context<Char>& ctx) const {
    auto out = zant::format_to(ctx.out(), ZANT_TEST_TEXT(Char, "<{}>"), t.v);
    for (Char c : tag) *out++ = c;
    return out;
  }
};

namespace {

template <typename Char>
std::string narrow(const std::basic_string<Char>& s) {
  std::string r;
  for (Char c : s) r.push_back(static_cast<char>(c));
  return r;
}

// What a call gives: its text (narrowed), or "error: " and its format_error's message.
template <typename F>
std::string outcome_of(F f) {
  try {
    return narrow(f());
  } catch (const zant::format_error& e) {
    return std::string("error: ") + e.what();
  }
}

struct row {
  int line;
  const char* format_str;
  std::string prepared;
  std::string runtime;
};

void check_rows(const std::vector<row>& rows) {
  for (const row& r : rows) {
    SCOPED_TRACE(::testing::Message() << "line " << r.line << ": " << r.format_str);
    EXPECT_EQ(r.prepared, r.runtime);
  }
}

// A row of the same format string, prepared and at run time, with the same arguments.
#define PREPARED_ROW(fmt, ...)                                                    \
  row {                                                                           \
    __LINE__, fmt, outcome_of([&] {                                               \
      return zant::format(ZANT_PREPARED(ZANT_TEST_TEXT(Char, fmt)), __VA_ARGS__); \
    }),                                                                           \
        outcome_of([&] {                                                          \
          return zant::format(zant::runtime_format(ZANT_TEST_TEXT(Char, fmt)),    \
                              __VA_ARGS__);                                       \
        })                                                                        \
  }

template <typename Char>
class PreparedTest : public ::testing::Test {};
TYPED_TEST_SUITE(PreparedTest, test::char_types, test::char_type_names);

TEST(PreparedStepsTest, MadeAtCompileTime) {
  auto s = ZANT_PREPARED("a{{b}}c{}:{:>8}|{}");
  using plan = zant::internal::prepared_plan<decltype(s), int, int, int>;
  // "a{" and "b}" (each run ends after an escaped brace), 'c', the field, ':', the
  // field with its spec, '|' and the last field.
  static_assert(plan::size == 8, "eight steps");
  using zant::internal::step_kind;
  static_assert(plan::steps.steps[0].kind == step_kind::text &&
                    plan::steps.steps[0].size == 2 && plan::steps.steps[1].size == 2,
                "text up to each unescaped brace");
  static_assert(plan::steps.steps[2].kind == step_kind::unit, "one code unit");
  static_assert(plan::steps.steps[3].kind == step_kind::bare &&
                    plan::steps.steps[7].kind == step_kind::bare &&
                    plan::steps.steps[7].index == 2,
                "bare fields");
  static_assert(plan::steps.steps[5].kind == step_kind::spec &&
                    plan::steps.steps[5].spec.spec.width == 8 &&
                    plan::steps.steps[5].spec.spec.align == zant::alignment::right,
                "a spec decoded at compile time");
  static_assert(!plan::needs_context(), "no step needs a format context");
  auto t = ZANT_PREPARED("{0:{1}.{1}}{n}");
  using dynamic_plan =
      zant::internal::prepared_plan<decltype(t), double, int, zant::named_arg<int, char>>;
  static_assert(dynamic_plan::steps.steps[0].kind == step_kind::dynamic, "nested counts");
  static_assert(dynamic_plan::steps.steps[1].kind == step_kind::named, "a name");
  static_assert(dynamic_plan::needs_context(), "counts and names need the context");
}

TYPED_TEST(PreparedTest, LiteralTextAndBareFields) {
  using Char = TypeParam;
  const Char* str = ZANT_TEST_TEXT(Char, "str");
  std::basic_string<Char> owned = ZANT_TEST_TEXT(Char, "owned");
  zant::basic_string_view<Char> view = owned;
  check_rows({
      PREPARED_ROW("", 0),
      PREPARED_ROW("abc", 0),
      PREPARED_ROW("{{}}a}}b{{", 0),
      PREPARED_ROW("{}", 42),
      PREPARED_ROW("{}", -2147483647 - 1),
      PREPARED_ROW("{}", 4294967295u),
      PREPARED_ROW("{}", -9223372036854775807LL - 1),
      PREPARED_ROW("{}", 18446744073709551615ULL),
      PREPARED_ROW("{}", true),
      PREPARED_ROW("{}", Char('x')),
      PREPARED_ROW("{}", 1.5f),
      PREPARED_ROW("{}", 0.1),
      PREPARED_ROW("{}", 1e300),
      PREPARED_ROW("{}", 2.5L),
      PREPARED_ROW("{}", str),
      PREPARED_ROW("{}", owned),
      PREPARED_ROW("{}", view),
      PREPARED_ROW("{}", static_cast<const void*>(nullptr)),
      PREPARED_ROW("{}", nullptr),
      PREPARED_ROW("{} {} {}", 1, 2, 3),
      PREPARED_ROW("{2}{1}{0}{1}", 1, str, 3.5),
      PREPARED_ROW("x{}y{}z", 1, 2),
      PREPARED_ROW("{}", static_cast<const Char*>(nullptr)),
      PREPARED_ROW("{}", static_cast<short>(-3)),
      PREPARED_ROW("{}", static_cast<unsigned char>(200)),
  });
}

TYPED_TEST(PreparedTest, SpecsOfEveryKind) {
  using Char = TypeParam;
  const Char* str = ZANT_TEST_TEXT(Char, "str");
  int x = 0;
  const void* p = &x;
  check_rows({
      PREPARED_ROW("{:.10f}:{:04}:{:+}:{}:{}:{}:%\n", 3.14159, 42, 7, str, 1.25, -3),
      PREPARED_ROW("{:>20}", str),
      PREPARED_ROW("{:*^9}|{:<5}|{:>5}", 12, str, Char('c')),
      PREPARED_ROW("{:+d} {: d} {:-d} {:#x} {:#X} {:#o} {:#b} {:B}", 5, 6, -7, 255, 255,
                   8, 5, 5),
      PREPARED_ROW("{:08.3f} {:e} {:E} {:g} {:G} {:a} {:A}", -3.5, 1e10, 1e-5, 1e20,
                   1e-20, 1.0, 0.5),
      PREPARED_ROW("{:.3} {:.0e} {:#.0f} {:10.4g}", 1.0 / 3, 12345.0, 2.0, 1e-7),
      PREPARED_ROW("{:c} {:d} {:x} {:?} {:5?}", 65, Char('a'), Char('b'), Char('\n'),
                   Char('q')),
      PREPARED_ROW("{:s} {:5s} {:.2} {:?} {:>6.1?}", true, false, str, str, str),
      PREPARED_ROW("{:p} {:>20p} {:020}", p, p, p),
      PREPARED_ROW("{:.2s}|{:^7.3}", str, str),
      PREPARED_ROW("{:=+8} {:=8x}", 42, 42u),
      PREPARED_ROW("{:L} {:Lf}", 1234567, 2.5),
      PREPARED_ROW("{:}", 5),
      PREPARED_ROW("{0:x} {0:o} {0:#b}", 10),
      PREPARED_ROW("{:.{}f}", 3.25, 1),
      PREPARED_ROW("{:{}}|{:{}.{}}", 5, 4, 2.5, 8, 3),
      PREPARED_ROW("{0:>{1}} {0:.{1}} {2:{1}}", 3.25, 7, str),
      PREPARED_ROW("{:{}}", 5, -1),
      PREPARED_ROW("{:.{}}", 2.5, -1),
      PREPARED_ROW("{:{}}", 5, 2147483648LL),
      PREPARED_ROW("{:{}}", 5, 3u),
      PREPARED_ROW("{:.{}}", str, 2ULL),
      PREPARED_ROW("{:.100000f}", 1.0),
  });
}

TYPED_TEST(PreparedTest, NamedFields) {
  using Char = TypeParam;
  const Char* str = ZANT_TEST_TEXT(Char, "str");
  const Char* n = ZANT_TEST_TEXT(Char, "n");
  const Char* w = ZANT_TEST_TEXT(Char, "w");
  const Char* pt = ZANT_TEST_TEXT(Char, "pt");
  check_rows({
      PREPARED_ROW("{n}", zant::arg(n, 3)),
      PREPARED_ROW("{n}{}", zant::arg(n, 3)),
      PREPARED_ROW("{n:>5}|{w:.2f}|{}", zant::arg(n, 3), zant::arg(w, 2.5)),
      PREPARED_ROW("{n:x} {0} {1}", zant::arg(n, 255), str),
      PREPARED_ROW("{w}", zant::arg(n, 3)),
      PREPARED_ROW("{n:s}", zant::arg(n, 3)),
      PREPARED_ROW("{}:{n}:{}", 1, zant::arg(n, str), 2),
      PREPARED_ROW("{:{w}}", 1, zant::arg(w, 6)),
      PREPARED_ROW("{pt:r} {pt}", zant::arg(pt, point{1, 2})),
      PREPARED_ROW("{0:r3}", zant::arg(pt, point{1, 2})),
  });
}

TYPED_TEST(PreparedTest, FormattersOfTheirOwn) {
  using Char = TypeParam;
  std::vector<int> v = {1, 2, 3};
  std::vector<std::basic_string<Char>> words = {ZANT_TEST_TEXT(Char, "a"),
                                                ZANT_TEST_TEXT(Char, "b")};
  check_rows({
      PREPARED_ROW("{} {:r} {:3} {:r2}|", point{1, 2}, point{3, 4}, point{5, 6},
                   point{7, 8}),
      PREPARED_ROW("{:r}{}", point{1, 2}, 5),
      PREPARED_ROW("{1:r}{0}", 5, point{1, 2}),
      PREPARED_ROW("{} {:abc} {}", tagged{1}, tagged{2}, 3),
      PREPARED_ROW("{1:x}{0}", 5, tagged{2}),
      PREPARED_ROW("{} {::>3} {:n} {:^12}", v, v, v, v),
      PREPARED_ROW("{} {::} {:n}", words, words, words),
      PREPARED_ROW("{:%H:%M:%S} {} {:>8%M}", std::chrono::seconds(3725),
                   std::chrono::milliseconds(42), std::chrono::minutes(7)),
      PREPARED_ROW("{:{}%H}", std::chrono::hours(3), 5),
  });
}

// The front ends other than format: into buffers, iterators, with a limit, counted,
// printed; each gives what format gives.
TYPED_TEST(PreparedTest, EveryEntryPoint) {
  using Char = TypeParam;
  auto prepared = ZANT_PREPARED(ZANT_TEST_TEXT(Char, "{:>6}|{}|{:.2f}|{}"));
  const Char* str = ZANT_TEST_TEXT(Char, "ab");
  std::basic_string<Char> expected =
      zant::format(ZANT_TEST_TEXT(Char, "{:>6}|{}|{:.2f}|{}"), 42, str, 2.5, point{1, 2});
  EXPECT_EQ(zant::format(prepared, 42, str, 2.5, point{1, 2}), expected);

  zant::basic_memory_buffer<Char> buf;
  buf.push_back(Char('>'));
  zant::format_to(buf, prepared, 42, str, 2.5, point{1, 2});
  EXPECT_EQ(std::basic_string<Char>(buf.data(), buf.size()), Char('>') + expected);

  std::basic_string<Char> appended;
  zant::format_to(std::back_inserter(appended), prepared, 42, str, 2.5, point{1, 2});
  EXPECT_EQ(appended, expected);

  Char units[8] = {};
  auto r = zant::format_to_n(units, 4, prepared, 42, str, 2.5, point{1, 2});
  EXPECT_EQ(r.size, static_cast<ptrdiff_t>(expected.size()));
  EXPECT_EQ(r.out, units + 4);
  EXPECT_EQ(std::basic_string<Char>(units, 4), expected.substr(0, 4));

  EXPECT_EQ(zant::formatted_size(prepared, 42, str, 2.5, point{1, 2}), expected.size());
  // A field longer than the bounded buffer's window is counted in full.
  EXPECT_EQ(zant::formatted_size(ZANT_PREPARED(ZANT_TEST_TEXT(Char, "{:>2000}")), 1),
            2000u);

  std::FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  zant::print(f, prepared, 42, str, 2.5, point{1, 2});
  std::rewind(f);
  char read[64] = {};
  size_t n = std::fread(read, 1, sizeof read, f);
  std::fclose(f);
  EXPECT_EQ(std::string(read, n), narrow(expected));
}

// Text of an argument that lies in the output's storage reads as it was when the call
// started, as in format_to of a run-time string.
TEST(PreparedTest, ArgumentTextInTheOutput) {
  zant::memory_buffer buf;
  zant::format_to(buf, ZANT_PREPARED("{}"), "abcdefgh");
  zant::string_view head(buf.data(), 4);
  for (int i = 0; i < 3; ++i) zant::format_to(buf, ZANT_PREPARED("{}|{:>600}"), head, 1);
  zant::memory_buffer expected;
  zant::format_to(expected, "{}", "abcdefgh");
  for (int i = 0; i < 3; ++i) zant::format_to(expected, "{}|{:>600}", "abcd", 1);
  EXPECT_EQ(std::string(buf.data(), buf.size()),
            std::string(expected.data(), expected.size()));
}

// Output written before a fault found when formatting stays, as in format_to.
TEST(PreparedTest, OutputBeforeAFault) {
  zant::memory_buffer buf;
  EXPECT_THROW(zant::format_to(buf, ZANT_PREPARED("ab{}cd{:{}}"), 1, 2, -1),
               zant::format_error);
  EXPECT_EQ(std::string(buf.data(), buf.size()), "ab1cd");
}

// ----- Random strings, prepared at run time

// Pieces of format strings: literal text, escapes, fields of every sort and broken
// ones, which random strings are made of.
const char* const pieces[] = {
    "a",      "xy",      "{{",     "}}",      "}",      "{",      "{}",
    "{0}",    "{1}",     "{2}",    "{3}",     "{4}",    "{5}",    "{n}",
    "{w}",    "{:x}",    "{:>8}",  "{:*^7}",  "{:+}",   "{:#o}",  "{:08.3f}",
    "{:.2}",  "{:e}",    "{:s}",   "{:c}",    "{:?}",   "{:p}",   "{:{}}",
    "{:.{}}", "{0:{1}}", "{:{w}}", "{:L}",    "{:r}",   "{:%H}",  "{:n}",
    ":",      "{:",      "{0",     "{:.}",    "{:=5}",  "{:0>5}", "{6}",
    "{n:>4}", "{w:x}",   "{:q}",   "{:>{0}}", "{3:{}}", "{:}",    "{:5d}",
};

template <typename Char>
std::basic_string<Char> widen(const std::string& s) {
  return std::basic_string<Char>(s.begin(), s.end());
}

template <typename Char>
void compare_random_strings(unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_int_distribution<size_t> pick(0, std::size(pieces) - 1);
  std::uniform_int_distribution<int> length(0, 6);
  const Char* str = ZANT_TEST_TEXT(Char, "str");
  const Char* n = ZANT_TEST_TEXT(Char, "n");
  const Char* w = ZANT_TEST_TEXT(Char, "w");
  std::vector<int> v = {1, 2};
  // The store refers to its arguments: they live as long as it.
  int i = 42, seven = 7, three = 3;
  double d = 2.5;
  Char c = Char('c');
  point pt{1, 2};
  std::chrono::seconds secs(3725);
  auto store = zant::make_format_args<zant::buffer_context<Char>>(
      i, d, str, c, pt, v, zant::arg(n, seven), zant::arg(w, three), secs);
  zant::basic_format_args<zant::buffer_context<Char>> args(store);
  int compared = 0;
  for (int round = 0; round < 3000; ++round) {
    std::string s;
    for (int k = length(gen); k > 0; --k) s += pieces[pick(gen)];
    std::basic_string<Char> format_str = widen<Char>(s);
    zant::basic_string_view<Char> view(format_str.data(), format_str.size());
    std::string runtime = outcome_of([&] { return zant::vformat(view, args); });
    std::string prepared = outcome_of([&] {
      zant::internal::runtime_prepared<Char> steps(view, args);
      return steps.format(args);
    });
    // A spec that only its formatter's parse can read, at run time, may hold no
    // nested field; and a fault that depends on a value is found where the call
    // formats, after faults of the string that preparing finds first.
    if (prepared == "error: cannot prepare a nested field of a run-time spec") continue;
    if (runtime == "error: negative width" || runtime == "error: negative precision" ||
        runtime == "error: number is too big" ||
        runtime == "error: integer out of range for a character") {
      EXPECT_EQ(prepared.rfind("error: ", 0), 0u) << s;
      continue;
    }
    ++compared;
    EXPECT_EQ(prepared, runtime) << s;
  }
  EXPECT_GT(compared, 2000);
}

TYPED_TEST(PreparedTest, RandomStringsPreparedAtRunTime) {
  compare_random_strings<TypeParam>(20261221);
}

}  // namespace
