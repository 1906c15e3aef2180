// The examples of docs/*.md, compiled and checked: each call of an example table is a row
// here, each code block is copied here verbatim with its documented results as
// expectations, and a sync test fails when the docs show an example that is not here.

// What the file-handles example of docs/api.md includes, as it shows it.
#include <fcntl.h>  // O_RDONLY, O_WRONLY, O_CREAT: the C runtime's open flags
#include <zant/file_handles.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <locale>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "tests/file_testing.h"
#include "zant/args.h"
#include "zant/chrono.h"
#include "zant/color.h"
#include "zant/format.h"
#include "zant/prepared.h"
#include "zant/ranges.h"
#include "zant/std_types.h"

#include "zant/ostream.h"

// ----- Definitions shown in docs/api.md
// ---------------------------------------------------

#if ZANT_HAS_INT128
// The names the rows of the 128-bit integers use.
__extension__ typedef unsigned __int128 u128;
__extension__ typedef __int128 i128;
#endif

// The definitions up to the helpers stand at global scope, since zant::formatter cannot be
// specialised inside the unnamed namespace below. A block copied from the docs must stay an
// unbroken run of lines: EveryDocumentedCodeBlockIsCheckedHere drops blank lines but not comments,
// so a remark put between two copied lines makes it fail. Notes therefore go above a block. In
// rgb's formatter, parse stops at the first character it does not take, which is how "{:y}" ends
// as "unknown format specifier". The unsigned char members are written as numbers, so rgb{255,
// 128, 0} gives #ff8000.
struct rgb {
  unsigned char r, g, b;
};

// "{}" writes rgb(1, 2, 3) and "{:x}" writes #010203.
template <>
struct zant::formatter<rgb> {
  bool hex = false;

  const char* parse(zant::basic_format_parse_context<char>& ctx) {
    auto it = ctx.begin();
    if (it != ctx.end() && *it == 'x') {
      hex = true;
      ++it;
    }
    return it;
  }

  void format(const rgb& c, zant::format_context& ctx) {
    if (hex)
      zant::format_to(ctx.out(), "#{:02x}{:02x}{:02x}", c.r, c.g, c.b);
    else
      zant::format_to(ctx.out(), "rgb({}, {}, {})", c.r, c.g, c.b);
  }
};

// The formatter of celsius holds a formatter<double> and hands it the whole specification, so
// "{:.2f}" on 21.5 gives "21.50 C". format moves the context to the iterator that the number's
// formatter returned before it writes " C", so that the suffix follows the digits.
// AFormatterThatOptsInHasItsSpecChecked uses the type for a bad specification that try_vformat has
// to report as an error; the alias trap_safe_parse is the opt-in.
struct celsius {
  double degrees;
};

template <>
struct zant::formatter<celsius> {
  using trap_safe_parse = formatter;
  zant::formatter<double> number;

  constexpr const char* parse(zant::format_parse_context& ctx) {
    return number.parse(ctx);
  }
  auto format(celsius c, zant::format_context& ctx) const -> decltype(ctx.out()) {
    ctx.advance_to(number.format(c.degrees, ctx));
    return zant::format_to(ctx.out(), " C");
  }
};

// The formatter of point inherits parse, so one specification is read once and then used for two
// writes. The parentheses and the comma are outside it: "{:>{}.{}f}" with 6 and 2 pads each number
// by itself and gives "(  1.00,   2.50)". A type that double refuses, such as 'c', is refused here
// too.
struct point {
  double x, y;
};

// The spec of a double ("{:.2f}", "{:>8.3e}", "{:.{}f}") applies to each coordinate.
template <>
struct zant::formatter<point> : zant::formatter<double> {
  auto format(const point& p, zant::format_context& ctx) const {
    zant::format_to(ctx.out(), "(");
    zant::formatter<double>::format(p.x, ctx);
    zant::format_to(ctx.out(), ", ");
    zant::formatter<double>::format(p.y, ctx);
    return zant::format_to(ctx.out(), ")");
  }
};

// Here the int formatter is a member and not a base, so parse has to be forwarded by hand. The
// sensor's name is written with a plain "{}" and takes no part in the width: reading{"id", 255}
// with "{:>4x}" gives "id=  ff". Precision fails with the message that an int gives.
struct reading {
  const char* sensor;
  int value;
};

// "{:>4x}" applies to the value: the spec of an int, read by the formatter held.
template <>
struct zant::formatter<reading> {
  zant::formatter<int> value_;

  constexpr const char* parse(zant::format_parse_context& ctx) {
    return value_.parse(ctx);
  }
  void format(const reading& r, zant::format_context& ctx) const {
    zant::format_to(ctx.out(), "{}=", r.sensor);
    value_.format(r.value, ctx);
  }
};

// The formatter only turns the label into its text, so fill, width and precision work on the whole
// of it: "{:*^7}" on "abc" gives "**abc**", and "{:.2}" on "xyz" gives "xy". Options meant for
// numbers, such as '#', are refused as they are for a string.
struct label {
  std::string text;
};

// A label is written as its text is, with the spec of a string.
template <>
struct zant::formatter<label> : zant::formatter<zant::string_view> {
  auto format(const label& l, zant::format_context& ctx) const {
    return zant::formatter<zant::string_view>::format(l.text, ctx);
  }
};

// parse returns ctx.begin() without reading, so a pixel takes no options. In format, what each
// format_to and std::copy returns is assigned back to out, because the next write must start where
// the last one ended. The formatter is specialised for char alone, which the test Formattable
// relies on when it expects formattable_v<pixel, wchar_t> to be false.
struct pixel {
  int x, y;
};

// Written as for std::format: *out++, std::copy and format_to through the iterator.
template <>
struct zant::formatter<pixel> {
  constexpr const char* parse(zant::format_parse_context& ctx) { return ctx.begin(); }
  auto format(const pixel& p, zant::format_context& ctx) const {
    auto out = ctx.out();
    *out++ = '<';
    std::string_view sep = " x ";
    out = zant::format_to(out, "{}", p.x);
    out = std::copy(sep.begin(), sep.end(), out);
    out = zant::format_to(out, "{}", p.y);
    *out++ = '>';
    return out;
  }
};

// length_id stays -1 when there is no '*', and format then draws no bar. With '*', parse takes the
// next automatic index: in "{:*}" with meter{7} and 3 the field has index 0 and the length index
// 1, which gives "7:###". The type of the length is checked during parsing, so "three" is an error
// and not a bar of length 0. A length of zero or less runs the loop no times.
struct meter {
  int value;
};

// "{:*}" draws the value as a bar as long as the next argument says.
template <>
struct zant::formatter<meter> {
  int length_id = -1;

  constexpr const char* parse(zant::format_parse_context& ctx) {
    auto it = ctx.begin();
    if (it != ctx.end() && *it == '*') {
      length_id = ctx.next_arg_id();
      ctx.check_dynamic_spec_integral(static_cast<size_t>(length_id));
      ++it;
    }
    return it;
  }
  auto format(const meter& m, zant::format_context& ctx) const {
    long long length = 0;
    if (length_id >= 0)
      length = ctx.arg(length_id).visit([](auto v) -> long long {
        if constexpr (std::is_integral<decltype(v)>::value)
          return static_cast<long long>(v);
        else
          return 0;
      });
    auto out = zant::format_to(ctx.out(), "{}:", m.value);
    for (long long i = 0; i < length; ++i) *out++ = '#';
    return out;
  }
};

// The two digits of the cents are written one at a time, so that a leading zero is kept: 705 gives
// 7, then 5 / 10 = 0, then 5, which is "7.05" and not "7.5". The type has no formatter, only this
// operator, so its rows wrap it in via_ostream. The specification then applies to the streamed
// text: "{:*<6.3}" cuts "7.05" to "7.0" and fills it up with three stars.
struct money {
  long long cents;
};

std::ostream& operator<<(std::ostream& os, const money& m) {
  return os << m.cents / 100 << '.' << m.cents % 100 / 10 << m.cents % 10;
}

// Unlike money, a cell is formatted with a bare "{}", because its formatter derives from
// ostream_formatter, which takes the text from the operator here. Width covers the whole streamed
// text: "(3, 4)" has 6 characters, so "{:_^10}" puts two underscores on each side.
struct cell {
  int x, y;
};

std::ostream& operator<<(std::ostream& os, const cell& p) {
  return os << '(' << p.x << ", " << p.y << ')';
}

template <>
struct zant::formatter<cell> : zant::ostream_formatter<> {};

// The constructor sets the brackets and separators before a specification is parsed, so they act
// as defaults that the specification can still change. In "{::n:x}" the matrix takes no option,
// the row takes 'n' and loses its bars, and the int takes 'x'. In "{:::>2}" matrix and row are
// both left empty and ">2" reaches the numbers. underlying() is the formatter of a row.
struct matrix {
  std::vector<std::vector<int>> rows;
};

// One row a line, in bars: the specification is a range's, whose element specification
// goes to the rows.
template <>
struct zant::formatter<matrix> : zant::range_formatter<std::vector<int>> {
  constexpr formatter() {
    set_brackets("", "");
    set_separator("\n");
    underlying().set_brackets("|", "|");
    underlying().set_separator(" ");
  }
  template <typename Context>
  decltype(auto) format(const matrix& m, Context& ctx) const {
    return range_formatter::format(m.rows, ctx);
  }
};

// begin and end make word a range, which would be written as a bracketed list of characters. The
// specialisation of range_format_kind turns it into a string, so "{}" gives hi, "{:>4}" pads the
// word as one text, and "{:?}" quotes and escapes it.
struct word {
  std::vector<char> letters;
  auto begin() const { return letters.begin(); }
  auto end() const { return letters.end(); }
};
template <>
struct zant::range_format_kind<word, char>
    : std::integral_constant<zant::range_format, zant::range_format::string> {};

namespace {

// Appends one formatted line to a log.
template <typename... Args>
void log_line(zant::memory_buffer& log, zant::string_view format_str,
              const Args&... args) {
  zant::vformat_to(log, format_str, zant::make_format_args(args...));
  log.push_back('\n');
}

// Formats pattern with every field of fields as a named argument.
std::string render(zant::string_view pattern,
                   const std::map<std::string, std::string>& fields) {
  zant::dynamic_args args;
  args.reserve(fields.size(), fields.size());
  for (const auto& field : fields) args.push_back(zant::arg(field.first, field.second));
  return zant::vformat(pattern, args);
}

// Appends one formatted line to a log; its callers' format strings are checked as
// zant::format's are.
template <typename... Args>
void log_checked(zant::memory_buffer& log, zant::format_string<Args...> format_str,
                 const Args&... args) {
  zant::format_to(log, format_str, args...);
  log.push_back('\n');
}

// What a documented call gives: a narrow text, a wide text (kept as UTF-8 so that it
// compares with the UTF-8 of the docs), or the message of a format_error.
struct outcome {
  enum kind_type { narrow, wide, error } kind;
  std::string text;

  // The kind is compared as well as the text, so a call that throws format_error("x") is not taken
  // for one that returns "x", and a wide result does not pass for a narrow one.
  bool operator==(const outcome& o) const { return kind == o.kind && text == o.text; }
};

// The spelling the docs use for an outcome: "text", L"text" or format_error("message").
std::string spell(const outcome& o) {
  // Only the quote and the backslash are escaped, the same two escapes that parse_outcome can
  // undo. Other characters, line breaks included, go out as they are.
  std::string quoted = "\"";
  for (char c : o.text) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  quoted += '"';
  if (o.kind == outcome::wide) return "L" + quoted;
  if (o.kind == outcome::error) return "format_error(" + quoted + ")";
  return quoted;
}

// GoogleTest prints the operands of a failed EXPECT_EQ through this operator, and
// EveryDocumentedCallIsARowHere streams the expected outcome into its message. A failure thus
// shows results in the spelling of the docs.
std::ostream& operator<<(std::ostream& os, const outcome& o) { return os << spell(o); }

// UTF-8 of a code point (valid ones only: the docs hold valid text).
void append_utf8(std::string& out, char32_t c) {
  // Each branch puts the high bits in the lead byte and six bits in each following byte. ASCII is
  // a byte of its own.
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    // Two bytes hold 11 bits: U+00E9 has 0xE9 >> 6 = 3, so the lead is 0xC3, and the low six bits
    // 0x29 give 0xA9.
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    // Three bytes hold 16 bits: U+2605 gives 0xE2 from its top four bits, then 0x98 and 0x85 from
    // the two groups of six.
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    // Four bytes serve the code points above 0xFFFF: U+1F600 gives 0xF0, 0x9F, 0x98 and 0x80.
    // Where wchar_t has 16 bits, such a code point arrives here only after utf8_of has joined its
    // surrogates.
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// UTF-8 of a wide string: UTF-16 where wchar_t has 16 bits, UTF-32 elsewhere.
std::string utf8_of(const std::wstring& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    char32_t c = static_cast<char32_t>(s[i]);
    // A high surrogate is joined only with a low one right after it. The test on i + 1 keeps the
    // read of the next unit inside the string when the high surrogate is the last unit.
    if (sizeof(wchar_t) == 2 && c >= 0xD800 && c < 0xDC00 && i + 1 < s.size()) {
      char32_t low = static_cast<char32_t>(s[i + 1]);
      if (low >= 0xDC00 && low < 0xE000) {
        // Each surrogate carries ten bits of the code point less 0x10000. For 0xD83D 0xDE00 this
        // is 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The extra ++i then passes over the low
        // half, which would otherwise be written a second time.
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        ++i;
      }
    }
    append_utf8(out, c);
  }
  return out;
}

// The type of the literal picks the overload and with it the kind, so a row says gives(L"...")
// exactly when its call returns a std::wstring. The names gives and fails are also pasted into
// macro names by EXAMPLE, so renaming one means renaming its EXAMPLE_CALLS_ macro too.
outcome gives(const char* text) { return {outcome::narrow, text}; }
outcome gives(const wchar_t* text) { return {outcome::wide, utf8_of(text)}; }
outcome fails(const char* message) { return {outcome::error, message}; }

// These overloads take the result of a call and gives takes an expected literal; both sides
// convert wide text with utf8_of, so that they are compared in one encoding.
outcome outcome_of(const std::string& s) { return {outcome::narrow, s}; }
outcome outcome_of(const std::wstring& s) { return {outcome::wide, utf8_of(s)}; }

// Runs a documented call and records what it gives.
template <typename Call>
outcome capture(Call call) {
  // Only format_error becomes an outcome. Another exception, such as a system_error, leaves the
  // row and fails the test that runs it, as no documented result stands for it.
  try {
    return outcome_of(call());
  } catch (const zant::format_error& e) {
    return fails(e.what());
  }
}

// A row keeps the call twice: as text, to be matched with the docs, and as code, to be run.
// EXAMPLE makes both from the same tokens, so the two cannot drift apart.
struct example {
  int line;
  const char* call;  // the call as the docs spell it
  outcome expected;
  // The lambdas that EXAMPLE builds capture nothing and so convert to a plain function pointer.
  // The call runs when a test calls run(), not when the table is initialised, so a throwing row
  // does no harm at program start.
  outcome (*run)();
};

// The calls of the rows that document a format_error: their format strings are
// deliberately bad, and in C++20 (where zant::format checks a constant string as it
// compiles) would not compile, so this format takes them through runtime_format. A row
// with a result is compiled as the docs spell it, and so checked at compile time. So is
// a failing row whose string is written ZANT_CHECKED: it documents a fault that only
// the run time can find, and must compile checked.
namespace failing_calls {
// A row in the unnamed namespace finds this template before zant's own. Its two using-directives
// make zant's names visible as if they were global, but those of failing_calls as if they were
// members of the unnamed namespace, which is the nearer scope, so ordinary lookup of format stops
// here.
template <typename S, typename... Args>
auto format(const S& format_str, const Args&... args) {
  // if constexpr drops the branches that do not apply, which is needed because S{} and
  // runtime_format are not both valid for the same kind of string. A plain literal arrives as an
  // array type and takes the last branch.
  if constexpr (zant::internal::is_checked_string<S>::value)
    return zant::format(S{}, args...);  // a fresh constant: format_str is none
  else if constexpr (zant::internal::is_prepared_string<S>::value)
    return zant::format(format_str, args...);  // prepared: the fault is a value's
  else
    return zant::format(zant::runtime_format(format_str), args...);
}
}  // namespace failing_calls
namespace working_calls {}

// The namespace of a row's calls, by its expected outcome: fails(...) or gives(...).
#define EXAMPLE_CALLS_fails(...) failing_calls
// EXAMPLE pastes EXAMPLE_CALLS_ in front of the expected outcome, so gives("ab") turns into
// EXAMPLE_CALLS_gives("ab"), which swallows its arguments and leaves a namespace name. The outcome
// of a row must therefore begin with gives( or fails( as written. working_calls is empty and
// exists so that the using-directive is valid for rows with a result.
#define EXAMPLE_CALLS_gives(...) working_calls

// One row of a documented example table: the expected outcome, then the call as it
// stands in the docs (unqualified names are zant's).
#define EXAMPLE(expected, ...)                      \
  example {                                         \
    __LINE__, #__VA_ARGS__, expected, []() {        \
      using namespace zant;                         \
      using namespace EXAMPLE_CALLS_##expected;     \
      return capture([]() { return __VA_ARGS__; }); \
    }                                               \
  }

// ----- docs/syntax.md
// ---------------------------------------------------------------------

const example syntax_examples[] = {
    // Literal text and escapes
    EXAMPLE(gives("plain text"), format("plain text")),
    EXAMPLE(gives(""), format("")),
    EXAMPLE(gives("{}"), format("{{}}")),
    EXAMPLE(gives("a}b"), format("a}}b")),
    EXAMPLE(gives("{7}"), format("{{{}}}", 7)),
    EXAMPLE(fails("unmatched '}' in format string"), format("a}b")),
    EXAMPLE(fails("invalid format string"), format("abc{")),

    // Replacement fields and argument ids
    EXAMPLE(gives("1 and 2"), format("{} and {}", 1, 2)),
    EXAMPLE(gives("2 before 1"), format("{1} before {0}", 1, 2)),
    EXAMPLE(gives("ababab"), format("{0}{0}{0}", "ab")),
    EXAMPLE(gives("1/2"), format("{x}/{y}", arg("y", 2), arg("x", 1))),
    EXAMPLE(gives("5=5"), format("{n}={}", arg("n", 5))),
    EXAMPLE(gives("5=5"), format("{0}={n}", arg("n", 5))),
    EXAMPLE(fails("argument index out of range"), format("{} {}", 1)),
    EXAMPLE(fails("argument not found"), format("{m}", arg("n", 5))),
    EXAMPLE(fails("cannot switch from manual to automatic argument indexing"),
            format("{0} {}", 1, 2)),
    EXAMPLE(fails("cannot switch from automatic to manual argument indexing"),
            format("{} {1}", 1, 2)),
    EXAMPLE(fails("invalid format string"), format("{01}", 1, 2)),
    EXAMPLE(fails("invalid format string"), format("{-1}", 1)),
    EXAMPLE(fails("number is too big"), format("{2147483648}", 1)),
    EXAMPLE(fails("invalid format string"), format("{0", 1)),
    EXAMPLE(fails("missing '}' in format string"), format("{n", arg("n", 1))),
    EXAMPLE(fails("missing '}' in format string"), format("{:", 1)),

    // Fill and alignment
    EXAMPLE(gives("abc   |"), format("{:<6}|", "abc")),
    EXAMPLE(gives("   abc"), format("{:>6}", "abc")),
    EXAMPLE(gives(" abc  "), format("{:^6}", "abc")),
    EXAMPLE(gives("**abc**"), format("{:*^7}", "abc")),
    EXAMPLE(gives("1<<<<"), format("{:<<5}", 1)),
    EXAMPLE(gives("    42"), format("{:6}", 42)),
    EXAMPLE(gives("abc   |"), format("{:6}|", "abc")),
    EXAMPLE(gives("-****42"), format("{:*=7}", -42)),
    EXAMPLE(gives("abcdef"), format("{:2}", "abcdef")),
    EXAMPLE(gives(L"ééé1"), format(L"{:é>4}", 1)),
    EXAMPLE(gives("éééé42"), format("{:é>6}", 42)),
    EXAMPLE(gives("★★★ab★★★★"), format("{:★^9}", "ab")),
    EXAMPLE(gives("-éééé42"), format("{:é=7}", -42)),
    EXAMPLE(gives("é  |"), format("{:<4}|", "é")),
    EXAMPLE(fails("invalid fill character '{'"), format("{:{<5}", 1)),
    EXAMPLE(fails("format specifier requires numeric argument"), format("{:=6}", "abc")),

    // Sign
    EXAMPLE(gives("+42"), format("{:+}", 42)),
    EXAMPLE(gives("-42"), format("{:+}", -42)),
    EXAMPLE(gives(" 42"), format("{: }", 42)),
    EXAMPLE(gives("42"), format("{:-}", 42)),
    EXAMPLE(fails("format specifier requires signed argument"), format("{:+}", 42u)),
    EXAMPLE(fails("format specifier requires signed argument"), format("{:+}", true)),
    EXAMPLE(fails("format specifier requires numeric argument"), format("{:+}", "abc")),

    // Alternate form
    EXAMPLE(gives("0xff"), format("{:#x}", 255)),
    EXAMPLE(gives("0XFF"), format("{:#X}", 255)),
    EXAMPLE(gives("0b101"), format("{:#b}", 5)),
    EXAMPLE(gives("010"), format("{:#o}", 8)),
    EXAMPLE(gives("0"), format("{:#o}", 0)),
    EXAMPLE(gives("5"), format("{:#d}", 5)),
    EXAMPLE(gives("+0xff"), format("{:+#x}", 255)),
    EXAMPLE(gives("-0xff"), format("{:#x}", -255)),
    EXAMPLE(gives("2."), format("{:#.0f}", 2.0)),
    EXAMPLE(gives("1.e+00"), format("{:#.0e}", 1.0)),
    EXAMPLE(gives("0."), format("{:#.0f}", 0.04)),
    EXAMPLE(gives("2.50000"), format("{:#g}", 2.5)),
    EXAMPLE(fails("format specifier requires numeric argument"), format("{:#}", "abc")),

    // Zero padding
    EXAMPLE(gives("-00042"), format("{:06}", -42)),
    EXAMPLE(gives("0x000000ff"), format("{:#010x}", 255)),
    EXAMPLE(gives("+0b0000101"), format("{:+#010b}", 5)),
    EXAMPLE(gives("000042"), format("{:<06}", 42)),
    EXAMPLE(gives("12345"), format("{:03}", 12345)),
    EXAMPLE(fails("format specifier requires numeric argument"), format("{:06}", "abc")),

    // Width
    EXAMPLE(gives("[   7]"), format("[{:4}]", 7)),
    EXAMPLE(gives("[ab  ]"), format("[{:4}]", "ab")),
    EXAMPLE(gives("[abc]"), format("[{:1}]", "abc")),
    EXAMPLE(fails("number is too big"), format("{:2147483648}", 1)),

    // Precision
    EXAMPLE(gives("he"), format("{:.2}", "hello")),
    EXAMPLE(gives("3.1"), format("{:.2}", 3.14159)),
    EXAMPLE(gives("3.14"), format("{:.2f}", 3.14159)),
    EXAMPLE(gives("hello"), format("{:.9}", "hello")),
    EXAMPLE(gives("[     ]"), format("[{:5.0}]", "hello")),
    EXAMPLE(gives("hel***"), format("{:*<6.3}", "hello")),
    EXAMPLE(fails("precision not allowed for this argument type"), format("{:.2}", 42)),
    EXAMPLE(fails("missing precision specifier"), format("{:.}", "hello")),
    EXAMPLE(fails("missing precision specifier"), format("{:.x}", "hello")),

    // Width and precision from arguments
    EXAMPLE(gives("[ab   ]"), format("[{:{}}]", "ab", 5)),
    EXAMPLE(gives("[   ab]"), format("[{:>{}.{}}]", "abcdef", 5, 2)),
    EXAMPLE(gives("[  7]"), format("[{0:>{1}}]", 7, 3)),
    EXAMPLE(gives("[ x ]"), format("[{:^{w}}]", "x", arg("w", 3))),
    EXAMPLE(gives("hell"), format("{:.{p}}", "hello", arg("p", 4u))),
    EXAMPLE(fails("negative width"), format("{:{}}", "ab", -1)),
    EXAMPLE(fails("negative precision"), format("{:.{}}", "ab", -1)),
    EXAMPLE(fails("width is not integer"), format("{:{}}", "ab", 'x')),
    EXAMPLE(fails("precision is not integer"), format("{:.{}}", "ab", "3")),
    EXAMPLE(fails("number is too big"), format("{:{}}", "ab", 2147483648u)),
    EXAMPLE(fails("argument index out of range"), format("{:{}}", "ab")),
    EXAMPLE(fails("cannot switch from manual to automatic argument indexing"),
            format("{0:{}}", "ab", 3)),
    EXAMPLE(fails("invalid format string"), format("{:{x!}}", "ab", arg("x", 3))),

    // Type
    EXAMPLE(gives("ff"), format("{:x}", 255)),
    EXAMPLE(gives("abc"), format("{:s}", "abc")),
    EXAMPLE(gives("A"), format("{:c}", 65)),
    EXAMPLE(fails("invalid type specifier"), format("{:c}", 65.0)),
    EXAMPLE(fails("missing '}' in format string"), format("{:ab}", 1)),

    // Strings
    EXAMPLE(gives("text"), format("{}", "text")),
    EXAMPLE(gives("text"), format("{:s}", std::string("text"))),
    EXAMPLE(gives("  text"), format("{:>6s}", std::string_view("text"))),
    EXAMPLE(gives("0x0"), format("{:p}", static_cast<const char*>(nullptr))),
    EXAMPLE(fails("string pointer is null"),
            format("{}", static_cast<const char*>(nullptr))),
    EXAMPLE(fails("invalid type specifier"), format("{:d}", "text")),
    EXAMPLE(gives(L" wide"), format(L"{:>5}", L"wide")),

    // Characters
    EXAMPLE(gives("x"), format("{}", 'x')),
    EXAMPLE(gives("x"), format("{:c}", 'x')),
    EXAMPLE(gives("[x  ]"), format("[{:3}]", 'x')),
    EXAMPLE(gives("[**x]"), format("[{:*>3}]", 'x')),
    EXAMPLE(gives("97"), format("{:d}", 'a')),
    EXAMPLE(gives("0x61"), format("{:#x}", 'a')),
    EXAMPLE(gives("+97"), format("{:+d}", 'a')),
    EXAMPLE(gives("-1"), format("{:d}", '\xff')),
    EXAMPLE(gives(L"255"), format(L"{:d}", L'\xff')),
    EXAMPLE(fails("invalid format specifier for char"), format("{:+}", 'x')),
    EXAMPLE(fails("invalid format specifier for char"), format("{:#c}", 'x')),
    EXAMPLE(fails("invalid format specifier for char"), format("{:05}", 'x')),
    EXAMPLE(fails("invalid type specifier"), format("{:s}", 'x')),

    // Booleans
    EXAMPLE(gives("true false"), format("{} {}", true, false)),
    EXAMPLE(gives("[ false]"), format("[{:>6}]", false)),
    EXAMPLE(gives("1"), format("{:d}", true)),
    EXAMPLE(gives("0x1"), format("{:#x}", true)),
    EXAMPLE(gives("000"), format("{:03d}", false)),
    EXAMPLE(gives("true"), format("{:s}", true)),
    EXAMPLE(fails("invalid type specifier"), format("{:c}", true)),

    // Integers
    EXAMPLE(gives("-2147483648"), format("{}", -2147483647 - 1)),
    EXAMPLE(gives("18446744073709551615"), format("{}", 18446744073709551615ull)),
    EXAMPLE(gives("-9223372036854775808"), format("{:d}", -9223372036854775807LL - 1)),
    EXAMPLE(gives("ff"), format("{:x}", 255)),
    EXAMPLE(gives("BEEF"), format("{:X}", 48879u)),
    EXAMPLE(gives("-ff"), format("{:x}", -255)),
    EXAMPLE(gives("0"), format("{:b}", 0)),
    EXAMPLE(gives("1010"), format("{:b}", 10)),
    EXAMPLE(gives("0B101"), format("{:#B}", 5)),
    EXAMPLE(gives("10"), format("{:o}", 8)),
    EXAMPLE(gives("1234567"), format("{:n}", 1234567)),
    EXAMPLE(gives("   42   "), format("{:^8}", 42)),
    EXAMPLE(gives("  42   "), format("{:^7}", 42)),
    EXAMPLE(gives(L"0xff"), format(L"{:#x}", 255)),
    EXAMPLE(gives("hi"), format("{:c}{:c}", 104, 105)),
    EXAMPLE(gives("[A  ]"), format("[{:3c}]", 65)),
    EXAMPLE(fails("integer out of range for a character"), format("{:c}", 300)),
    EXAMPLE(fails("invalid format specifier for char"), format("{:+c}", 65)),
    EXAMPLE(fails("invalid type specifier"), format("{:s}", 42)),

    // Floating-point numbers
    EXAMPLE(gives("1.0"), format("{}", 1.0)),
    EXAMPLE(gives("0.1"), format("{}", 0.1)),
    EXAMPLE(gives("0.1"), format("{}", 0.1f)),
    EXAMPLE(gives("0.6666666666666666"), format("{}", 2.0 / 3)),
    EXAMPLE(gives("-0.0"), format("{}", -0.0)),
    EXAMPLE(gives("1000000000000000.0"), format("{}", 1e15)),
    EXAMPLE(gives("1e+16"), format("{}", 1e16)),
    EXAMPLE(gives("0.0001"), format("{}", 1e-4)),
    EXAMPLE(gives("1e-05"), format("{}", 1e-5)),
    EXAMPLE(gives("5e-324"), format("{}", 5e-324)),
    EXAMPLE(gives("1.7976931348623157e+308"), format("{}", 1.7976931348623157e308)),
    EXAMPLE(gives("1.00"), format("{:.3}", 1.0)),
    EXAMPLE(gives("3.14"), format("{:.3}", 3.14159)),
    EXAMPLE(gives("1.00e+20"), format("{:.3}", 1e20)),
    EXAMPLE(gives("0.500"), format("{:.3}", 0.5)),
    EXAMPLE(gives("1e+02"), format("{:.0}", 95.0)),
    EXAMPLE(gives("1"), format("{:g}", 1.0)),
    EXAMPLE(gives("100000"), format("{:g}", 1e5)),
    EXAMPLE(gives("1e+06"), format("{:g}", 1e6)),
    EXAMPLE(gives("100000."), format("{:#g}", 1e5)),
    EXAMPLE(gives("0.500000"), format("{:#g}", 0.5)),
    EXAMPLE(gives("9e+02"), format("{:.0g}", 885.0)),
    EXAMPLE(gives("1E-10"), format("{:G}", 1e-10)),
    EXAMPLE(gives("1.000000e+00"), format("{:e}", 1.0)),
    EXAMPLE(gives("1e+04"), format("{:.0e}", 12345.0)),
    EXAMPLE(gives("1.00e+100"), format("{:.2e}", 1e100)),
    EXAMPLE(gives("1.000000E-300"), format("{:E}", 1e-300)),
    EXAMPLE(gives("1.000000"), format("{:f}", 1.0)),
    EXAMPLE(gives("0.00"), format("{:.2f}", 0.001)),
    EXAMPLE(gives("2"), format("{:.0f}", 2.5)),
    EXAMPLE(gives("0.2"), format("{:.1f}", 0.25)),
    EXAMPLE(gives("0."), format("{:#.0f}", 0.0)),
    EXAMPLE(gives("0.10000000000000000555"), format("{:.20f}", 0.1)),
    EXAMPLE(gives("0x1p+0"), format("{:a}", 1.0)),
    EXAMPLE(gives("0X1P-1"), format("{:A}", 0.5)),
    EXAMPLE(gives("+0003.14"), format("{:+08.2f}", 3.14159)),
    EXAMPLE(gives("-0003.14"), format("{:08.2f}", -3.14159)),
    EXAMPLE(gives(" 1.5"), format("{: }", 1.5)),
    EXAMPLE(gives("     3.142"), format("{:10.3f}", 3.14159)),
    EXAMPLE(gives("1.5       |"), format("{:<10}|", 1.5)),
    EXAMPLE(gives("**3.14***"), format("{:*^9.2f}", 3.14159)),
    EXAMPLE(gives("3.14"), format("{:.{}f}", 3.14159, 2)),
    EXAMPLE(gives("inf"), format("{}", std::numeric_limits<double>::infinity())),
    EXAMPLE(gives("+inf"), format("{:+}", std::numeric_limits<double>::infinity())),
    EXAMPLE(gives("-INF"), format("{:E}", -std::numeric_limits<double>::infinity())),
    EXAMPLE(gives("  nan"), format("{:>5}", std::numeric_limits<double>::quiet_NaN())),
    EXAMPLE(gives("  inf"), format("{:05}", std::numeric_limits<float>::infinity())),
    EXAMPLE(gives("0.1"), format("{}", 0.1L)),
    EXAMPLE(gives(L"2.67"), format(L"{:.2f}", 2.675)),
    EXAMPLE(fails("invalid type specifier"), format("{:d}", 1.0)),
    EXAMPLE(fails("invalid type specifier"), format("{:%}", 1.0)),
    EXAMPLE(fails("invalid type specifier"), format("{:.01}", 1.0)),

    // Pointers
    EXAMPLE(gives("0x0"), format("{}", nullptr)),
    EXAMPLE(gives("0x1f"), format("{}", reinterpret_cast<const void*>(0x1f))),
    EXAMPLE(gives("    0x10"), format("{:8}", reinterpret_cast<const void*>(16))),
    EXAMPLE(gives("0x10    |"), format("{:<8}|", reinterpret_cast<const void*>(16))),
    EXAMPLE(gives("0xff"), format("{:p}", reinterpret_cast<void*>(255))),
    EXAMPLE(fails("invalid type specifier"), format("{:x}", nullptr)),
    EXAMPLE(gives("0XFF"), format("{:P}", reinterpret_cast<void*>(255))),
    EXAMPLE(gives("0x00000000000000ab"), format("{:018p}", reinterpret_cast<void*>(0xab))),
    EXAMPLE(gives("0X0000AB"), format("{:08P}", reinterpret_cast<void*>(0xab))),
    EXAMPLE(gives("0x****ab"), format("{:*=8}", reinterpret_cast<void*>(0xab))),
    EXAMPLE(fails("format specifier requires numeric argument"),
            format("{:+}", nullptr)),

    // When a format string is checked
    EXAMPLE(gives("  ab"), format(ZANT_CHECKED("{:>{}}"), "ab", 4)),
    EXAMPLE(gives(L"+1.5"), format(ZANT_CHECKED(L"{:+}"), 1.5)),
    EXAMPLE(fails("negative width"), format(ZANT_CHECKED("{:{}}"), "ab", -1)),
    EXAMPLE(fails("string pointer is null"),
            format(ZANT_CHECKED("{}"), static_cast<const char*>(nullptr))),
    EXAMPLE(fails("invalid type specifier"),
            format(ZANT_CHECKED("{n:x}"), arg("n", "text"))),
    EXAMPLE(fails("invalid type specifier"), format("{:x}", "text")),
    // Escaped text
    EXAMPLE(gives("\"h\\tllo\""), format("{:?}", "h\tllo")),
    EXAMPLE(gives("\"say \\\"hi\\\"\""), format("{:?}", std::string("say \"hi\""))),
    EXAMPLE(gives("'\\'' '\"'"), format("{:?} {:?}", '\'', '"')),
    EXAMPLE(gives("'\\u{1}'"), format("{:?}", '\x01')),
    EXAMPLE(gives("\"\\x{c3}(\""), format("{:?}", "\xc3\x28")),
    EXAMPLE(gives("[    \"ab\"]"), format("[{:>8?}]", "ab")),
    EXAMPLE(gives("\"he"), format("{:.3?}", "hello")),
    EXAMPLE(gives(L"\"tab\\t\""), format(L"{:?}", L"tab\t")),
    EXAMPLE(fails("invalid type specifier"), format("{:?}", 42)),
    EXAMPLE(fails("invalid format specifier for char"), format("{:+?}", 'x')),

    // Ranges and tuples
    EXAMPLE(gives("[1, 2, 3]"), format("{}", std::vector<int>{1, 2, 3})),
    EXAMPLE(gives("1, 2, 3"), format("{:n}", std::vector<int>{1, 2, 3})),
    EXAMPLE(gives("[0a, ff]"), format("{::02x}", std::vector<int>{10, 255})),
    EXAMPLE(gives("**[1, 2]***"), format("{:*^11}", std::vector<int>{1, 2})),
    EXAMPLE(gives("{\"a\": 1, \"b\": 2}"),
            format("{}", std::map<std::string, int>{{"a", 1}, {"b", 2}})),
    EXAMPLE(gives("{1, 2}"), format("{}", std::set<int>{2, 1})),
    EXAMPLE(gives("(1, \"x\", 'c')"), format("{}", std::make_tuple(1, "x", 'c'))),
    EXAMPLE(gives("[\"a\", \"b\\n\"]"),
            format("{}", std::vector<std::string>{"a", "b\n"})),
    EXAMPLE(gives("[a, b]"), format("{::}", std::vector<std::string>{"a", "b"})),
    EXAMPLE(gives("[[1], [2, 3]]"),
            format("{}", std::vector<std::vector<int>>{{1}, {2, 3}})),
    EXAMPLE(gives("hi"), format("{:s}", std::vector<char>{'h', 'i'})),
    EXAMPLE(gives("\"h\\t\""), format("{:?s}", std::vector<char>{'h', '\t'})),
    EXAMPLE(gives("{1: 2}"), format("{:m}", std::vector<std::pair<int, int>>{{1, 2}})),
    EXAMPLE(gives("+1 +2 +3"), format("{:+}", join(std::vector<int>{1, 2, 3}, " "))),
    EXAMPLE(gives("1: 2"), format("{:m}", std::make_pair(1, 2))),
    EXAMPLE(gives("1, 2"), format("{:n}", std::make_pair(1, 2))),
    EXAMPLE(fails("invalid type specifier"), format("{:m}", std::make_tuple(1, 2, 3))),
    EXAMPLE(fails("invalid type specifier"),
            format("{::x}", std::vector<std::string>{"a"})),
    EXAMPLE(fails("invalid type specifier"), format("{:s}", std::vector<int>{1})),
    EXAMPLE(fails("unknown format specifier"), format("{::}", std::make_pair(1, 2))),
};

// ----- docs/api.md
// ------------------------------------------------------------------------

const example api_examples[] = {
    // Formatting entry points
    EXAMPLE(gives("1 + 2 = 3"), format("{} + {} = {}", 1, 2, 3)),
    EXAMPLE(gives(L"wide: 42"), format(L"{}: {}", L"wide", 42)),
    EXAMPLE(gives("1!"), format(runtime_format(std::string("{}!")), 1)),
    EXAMPLE(gives(L"[  x  ]"), format(std::wstring_view(L"[{:^5}]"), L'x')),
    EXAMPLE(gives("1-2"), vformat("{}-{}", make_format_args(1, 2))),

    // Checked format strings
    EXAMPLE(gives("0xff"), format(ZANT_CHECKED("{:#x}"), 255)),
    EXAMPLE(gives(L"   7"), format(ZANT_CHECKED(L"{:>4}"), 7)),
    EXAMPLE(gives("ba"), format(runtime_format(std::string_view("{1}{0}")), 'a', 'b')),
    EXAMPLE(gives("ff"), vformat(std::string("{:x}"), make_format_args(255))),
    EXAMPLE(gives("   7"), format(dynamic_format(std::string("{:>4}")), 7)),

    // Named arguments
    EXAMPLE(gives("Hello, Ada!"),
            format("{greeting}, {name}!", arg("name", "Ada"), arg("greeting", "Hello"))),
    EXAMPLE(gives("   7|7"), format("{id:>4}|{0}", arg("id", 7))),
    EXAMPLE(gives(L"5"), format(L"{n}", arg(L"n", 5))),
    EXAMPLE(fails("argument not found"), format("{nam}", arg("name", 1))),

    // User-defined types
    EXAMPLE(gives("rgb(1, 2, 3)"), format("{}", rgb{1, 2, 3})),
    EXAMPLE(gives("#ff8000"), format("{:x}", rgb{255, 128, 0})),
    EXAMPLE(gives("#000000 on rgb(0, 0, 0)"),
            format("{c:x} on {0}", arg("c", rgb{0, 0, 0}))),
    EXAMPLE(fails("unknown format specifier"), format("{:y}", rgb{1, 2, 3})),

    // Reusing the built-in formatters
    EXAMPLE(gives("(1.00, 2.50)"), format("{:.2f}", point{1, 2.5})),
    EXAMPLE(gives("(1.0, 2.5)"), format("{}", point{1, 2.5})),
    EXAMPLE(gives("(  1.00,   2.50)"), format("{:>{}.{}f}", point{1, 2.5}, 6, 2)),
    EXAMPLE(gives("(-1.0e+00, +2.5e+00)"), format("{:+.1e}", point{-1, 2.5})),
    EXAMPLE(fails("invalid type specifier"), format("{:c}", point{1, 2})),
    EXAMPLE(gives("id=  ff"), format("{:>4x}", reading{"id", 255})),
    EXAMPLE(gives("t=-4"), format("{}", reading{"t", -4})),
    EXAMPLE(fails("precision not allowed for this argument type"),
            format("{:.2}", reading{"t", 1})),
    EXAMPLE(gives("**abc**|xy"), format("{:*^7}|{:.2}", label{"abc"}, label{"xyz"})),
    EXAMPLE(fails("format specifier requires numeric argument"),
            format("{:#}", label{"abc"})),

    // The output iterator
    EXAMPLE(gives("<3 x 4>|<-1 x 0>"), format("{}|{}", pixel{3, 4}, pixel{-1, 0})),
    EXAMPLE(gives("7:###"), format("{:*}", meter{7}, 3)),
    EXAMPLE(gives("7:"), format("{}", meter{7})),
    EXAMPLE(fails("dynamic spec argument has an invalid type"),
            format("{:*}", meter{7}, "three")),
    EXAMPLE(fails("argument index out of range"), format("{:*}", meter{7})),

    // to_string and to_wstring
    EXAMPLE(gives("-42"), to_string(-42)),
    EXAMPLE(gives("18446744073709551615"), to_string(18446744073709551615ULL)),
    EXAMPLE(gives("0.1"), to_string(0.1)),
    EXAMPLE(gives("true"), to_string(true)),
    EXAMPLE(gives("rgb(1, 2, 3)"), to_string(rgb{1, 2, 3})),
    EXAMPLE(gives(L"255"), to_wstring(255)),
    EXAMPLE(gives(L"w"), to_wstring(L'w')),

    // Streams
    EXAMPLE(gives("1234.56"), format("{}", via_ostream(money{123456}))),
    EXAMPLE(gives("[  1234.56]"), format("[{:>9}]", via_ostream(money{123456}))),
    EXAMPLE(gives("[7.0***]"), format("[{:*<6.3}]", via_ostream(money{705}))),
    EXAMPLE(fails("invalid type specifier"), format("{:x}", via_ostream(money{1}))),
    EXAMPLE(gives("(1, 2) and __(3, 4)__"),
            format("{} and {:_^10}", cell{1, 2}, cell{3, 4})),
    EXAMPLE(gives("(5, 6)"), to_string(cell{5, 6})),

    // Standard types
    EXAMPLE(gives("optional(42)"), format("{}", std::optional<int>(42))),
    EXAMPLE(gives("optional(   7)"), format("{:>4}", std::optional<int>(7))),
    EXAMPLE(gives("optional(\"text\")"),
            format("{}", std::optional<std::string>("text"))),
    EXAMPLE(gives("none"), format("{}", std::optional<int>())),
    EXAMPLE(gives("variant(\"a\")"), format("{}", std::variant<int, std::string>("a"))),
    EXAMPLE(gives("variant(monostate)"),
            format("{}", std::variant<std::monostate, int>())),
    EXAMPLE(
        gives("*generic:2*"),
        format("{:*^11}", std::make_error_code(std::errc::no_such_file_or_directory))),
    EXAMPLE(gives("    0101"), format("{:>8}", std::bitset<4>(5))),
    EXAMPLE(gives("\"a b\""), format("{:?}", std::filesystem::path("a b"))),
    EXAMPLE(gives(L"dir/file"), format(L"{}", std::filesystem::path("dir/file"))),
    EXAMPLE(gives("boom  |"), format("{:<6}|", std::runtime_error("boom"))),
    EXAMPLE(fails("invalid format specifier for this type"),
            format("{:x}", std::variant<int>(1))),
    EXAMPLE(fails("invalid format specifier for this type"),
            format("{:.2}", std::error_code())),

#if ZANT_HAS_INT128
    // 128-bit integers
    EXAMPLE(gives("1267650600228229401496703205376"), format("{}", u128(1) << 100)),
    EXAMPLE(gives("0x10000000000000000000000000"), format("{:#x}", u128(1) << 100)),
    EXAMPLE(gives("-18446744073709551616"), format("{:+}", -(i128(1) << 64))),
    EXAMPLE(fails("precision not allowed for this argument type"),
            format("{:.2}", i128(1))),
#endif
};

// ----- docs/chrono.md
// ---------------------------------------------------------------------

using sys_seconds =
    std::chrono::time_point<std::chrono::system_clock, std::chrono::seconds>;

// A row of docs/chrono.md, whose calls name the std::chrono types unqualified.
#define CHRONO_EXAMPLE(expected, ...)               \
  example {                                         \
    __LINE__, #__VA_ARGS__, expected, []() {        \
      using namespace zant;                         \
      using namespace std::chrono;                  \
      using namespace EXAMPLE_CALLS_##expected;     \
      return capture([]() { return __VA_ARGS__; }); \
    }                                               \
  }

// A few rows rest on arithmetic. -10000 s is 2 h 46 min 40 s below zero, and the sign goes to the
// conversion that is written first: "{:%T}" gives -02:46:40, while the row that starts with %M
// gives -46, then 02 and 40. For hours(50), %H does not wrap at 24 and gives 50, and %j gives the
// 2 whole days. A third of a second has no exact decimal form and is shown with six digits. The
// rows that need the C++20 calendar have a table of their own.
const example chrono_examples[] = {
    // The specification
    CHRONO_EXAMPLE(gives("01:02"), format("{:%H:%M}", minutes(62))),
    CHRONO_EXAMPLE(gives("[  01:02:03]"), format("[{:>10%T}]", seconds(3723))),
    CHRONO_EXAMPLE(gives("[**42ms**]"), format("[{:*^{}}]", milliseconds(42), 8)),
    CHRONO_EXAMPLE(gives("01.50"), format("{:.2%S}", duration<double>(1.5))),

    // Conversions
    CHRONO_EXAMPLE(gives("Fri 13 Feb 2009, 11:31 PM"),
                   format("{:%a %d %b %Y, %I:%M %p}", sys_seconds(seconds(1234567890)))),
    CHRONO_EXAMPLE(gives("2020-W53-5"),
                   format("{:%G-W%V-%u}", sys_seconds(seconds(1609459200)))),
    CHRONO_EXAMPLE(gives("2009-02-13T23:31:30+00:00"),
                   format("{:%Y-%m-%dT%H:%M:%S%Ez}", sys_seconds(seconds(1234567890)))),

    // Without conversions: the default forms
    CHRONO_EXAMPLE(gives("42ms"), format("{}", milliseconds(42))),
    CHRONO_EXAMPLE(gives("1.5min"), format("{}", duration<double, std::ratio<60>>(1.5))),
    CHRONO_EXAMPLE(gives("-7s"), format("{}", seconds(-7))),
    CHRONO_EXAMPLE(gives("5\xC2\xB5s"), format("{}", microseconds(5))),
    CHRONO_EXAMPLE(gives("4[1/3]s"), format("{}", duration<int, std::ratio<1, 3>>(4))),
    CHRONO_EXAMPLE(gives("1.500s"), format("{:.3}", duration<double>(1.5))),
    CHRONO_EXAMPLE(gives("2000-01-01 01:02:03"),
                   format("{}", sys_seconds(seconds(946688523)))),
    CHRONO_EXAMPLE(
        gives("1969-12-31 23:59:59.999"),
        format("{}", time_point<system_clock, milliseconds>(milliseconds(-1)))),

    // Durations
    CHRONO_EXAMPLE(gives("01:02:05.042"), format("{:%T}", milliseconds(3725042))),
    CHRONO_EXAMPLE(gives("-02:46:40"), format("{:%T}", seconds(-10000))),
    CHRONO_EXAMPLE(gives("minutes -46, hours 02, seconds 40"),
                   format("minutes {:%M, hours %H, seconds %S}", seconds(-10000))),
    CHRONO_EXAMPLE(gives("00:00:00.333333"),
                   format("{:%T}", duration<int, std::ratio<1, 3>>(1))),
    CHRONO_EXAMPLE(gives("50:00 / 2 days"), format("{:%H:%M / %j days}", hours(50))),
    CHRONO_EXAMPLE(gives("7 \xC2\xB5s"), format("{:%Q %q}", microseconds(7))),
    CHRONO_EXAMPLE(gives("01.234"), format("{:.3%S}", duration<double>(1.23456))),

    // Time points
    CHRONO_EXAMPLE(gives("1970-01-01 00:00:00"), format("{}", sys_seconds(seconds(0)))),
    CHRONO_EXAMPLE(gives("Wed Dec 31 23:59:59 1969"),
                   format("{:%c}", sys_seconds(seconds(-1)))),
    CHRONO_EXAMPLE(gives("-0001"), format("{:%Y}", sys_seconds(seconds(-62198755200)))),
    CHRONO_EXAMPLE(gives("292277026596-12-04 15:30:07"),
                   format("{}", sys_seconds(seconds(LLONG_MAX)))),
    CHRONO_EXAMPLE(gives("UTC +0000"), format("{:%Z %z}", sys_seconds(seconds(0)))),

    // Errors
    CHRONO_EXAMPLE(fails("unknown chrono conversion"), format("{:%k}", seconds(1))),
    CHRONO_EXAMPLE(fails("invalid chrono modifier"),
                   format("{:%Ed}", sys_seconds(seconds(0)))),
    CHRONO_EXAMPLE(fails("chrono conversion not applicable to this type"),
                   format("{:%Y}", seconds(1))),
    CHRONO_EXAMPLE(fails("missing chrono conversion after '%'"),
                   format("{:%H%}", seconds(1))),
    CHRONO_EXAMPLE(fails("invalid chrono specifier"), format("{:x}", seconds(1))),
    CHRONO_EXAMPLE(fails("precision not allowed for this argument type"),
                   format("{:.2%S}", seconds(1))),
    CHRONO_EXAMPLE(fails("chrono value out of range"),
                   format("{:%T}", duration<double>(1e30))),
};

#if ZANT_HAS_CHRONO_CALENDAR
// The rows of docs/chrono.md for the types of C++20.
const example chrono_calendar_examples[] = {
    // Calendar types
    CHRONO_EXAMPLE(gives("2024-02-29"), format("{}", 2024y / February / 29d)),
    CHRONO_EXAMPLE(gives("2023-02-29 is not a valid date"),
                   format("{}", 2023y / February / 29d)),
    CHRONO_EXAMPLE(gives("13 is not a valid month"), format("{}", month(13))),
    CHRONO_EXAMPLE(gives("Feb/Mon[last]"), format("{}", February / Monday[last])),
    CHRONO_EXAMPLE(gives("Thursday, day 060, week 09"),
                   format("{:%A, day %j, week %V}", 2024y / February / 29d)),
    CHRONO_EXAMPLE(gives("2024-11-28"), format("{:%F}", 2024y / November / Thursday[4])),
    CHRONO_EXAMPLE(gives("[   Feb/29]"), format("[{:>9}]", February / 29d)),
    CHRONO_EXAMPLE(fails("chrono conversion not applicable to this type"),
                   format("{:%Y}", February / 29d)),
    CHRONO_EXAMPLE(fails("chrono value out of range"),
                   format("{:%A}", 2023y / February / 29d)),

    // Times of day
    CHRONO_EXAMPLE(gives("01:11:02.042"),
                   format("{}", hh_mm_ss<milliseconds>(milliseconds(4262042)))),
    CHRONO_EXAMPLE(gives("-30:00:00"), format("{}", hh_mm_ss<seconds>(hours(-30)))),
    CHRONO_EXAMPLE(gives("01:11 AM"),
                   format("{:%I:%M %p}", hh_mm_ss<seconds>(seconds(4262)))),

    // Local time and the other clocks
    CHRONO_EXAMPLE(gives("2024-02-29 00:00:00"),
                   format("{}", local_days(2024y / February / 29d))),
    CHRONO_EXAMPLE(gives("Thu 12:00"),
                   format("{:%a %R}", local_days(2024y / February / 29d) + hours(12))),
    CHRONO_EXAMPLE(fails("chrono conversion not applicable to this type"),
                   format("{:%Z}", local_seconds(seconds(0)))),
    CHRONO_EXAMPLE(
        gives("2009-02-13 23:31:30 UTC"),
        format("{:%F %T %Z}", file_clock::from_sys(sys_seconds(seconds(1234567890))))),
};
#endif

// The rows of docs/api.md on prepared format strings.
const example prepared_examples[] = {
    EXAMPLE(gives("0xff"), format(ZANT_PREPARED("{:#x}"), 255)),
    EXAMPLE(gives(L"   7"), format(ZANT_PREPARED(L"{:>4}"), 7)),
    EXAMPLE(gives("   3.14"), format(ZANT_PREPARED("{0:{1}.{2}}"), 3.14159, 7, 3)),
    EXAMPLE(gives("1/1"), format(ZANT_PREPARED("{n}/{}"), arg("n", 1), 2)),
    EXAMPLE(fails("negative width"), format(ZANT_PREPARED("{:{}}"), 1, -1)),
};

// ----- Running the rows
// -------------------------------------------------------------------

std::vector<const example*> all_examples() {
  // A new table has to be added here, or its rows are neither run nor matched with the docs. The
  // pointers stay valid because the tables are constants at namespace scope.
  std::vector<const example*> all;
  for (const example& e : syntax_examples) all.push_back(&e);
  for (const example& e : api_examples) all.push_back(&e);
  for (const example& e : chrono_examples) all.push_back(&e);
  for (const example& e : prepared_examples) all.push_back(&e);
#if ZANT_HAS_CHRONO_CALENDAR
  // The same condition encloses the table, and EveryDocumentedCallIsARowHere uses its opposite to
  // pass over the C++20 rows of the docs. The three must change together.
  for (const example& e : chrono_calendar_examples) all.push_back(&e);
#endif
  return all;
}

// This test shows that the library gives what the rows say; EveryDocumentedCallIsARowHere shows
// that the rows say what the docs say. Only both together prove a documented result.
TEST(DocExamplesTest, EveryCallGivesItsDocumentedResult) {
  for (const example* e : all_examples()) {
    // One loop runs all the rows, so a failure inside it would name only this spot. The trace adds
    // the row's own line and its call to the message.
    SCOPED_TRACE(testing::Message() << "example at line " << e->line << ": " << e->call);
    EXPECT_EQ(e->run(), e->expected);
  }
}

// ----- Code blocks of docs/syntax.md
// -----------------------------------------------------

// The example at the top of the README.
TEST(DocExamplesTest, ReadmeExample) {
  std::string s = zant::format("{:>8}|{:#x}|{name}", "left", 255, zant::arg("name", 42));
  EXPECT_EQ(s, "    left|0xff|42");
}

#if ZANT_LOCALE  // a std::locale passed to the library
// The grouping string holds group sizes as character values, so "\3" is the number three and not
// the digit. "{:010n}" on 1234567 has the nine characters 1,234,567 and gets one zero in front;
// padding zeros get no separators. The locale owns the facet made with new and deletes it, so
// there is no delete here.
TEST(DocExamplesTest, LocaleGrouping) {
  struct comma_thousands : std::numpunct<char> {
    char do_thousands_sep() const override { return ','; }
    std::string do_grouping() const override { return "\3"; }
  };

  std::locale loc(std::locale::classic(), new comma_thousands);
  std::string s = zant::format(loc, "{:n} {:n} {:010n}", 1234567, -1234, 1234567);
  // s == "1,234,567 -1,234 01,234,567"
  EXPECT_EQ(s, "1,234,567 -1,234 01,234,567");
}

TEST(DocExamplesTest, LocaleGroupSizes) {
  // The grouping strings of the text after the locale example.
  struct grouping : std::numpunct<char> {
    // The facet takes its grouping from outside, so one type serves the three cases below.
    explicit grouping(std::string g) : g_(std::move(g)) {}
    char do_thousands_sep() const override { return ','; }
    std::string do_grouping() const override { return g_; }
    std::string g_;
  };
  // The size is passed along with the pointer because "\3\0" contains a zero byte, at which a
  // string built from the pointer alone would end. The locale reaches vformat_to as a
  // locale_handle.
  auto grouped = [](const char* g, size_t size) {
    std::locale loc(std::locale::classic(), new grouping(std::string(g, size)));
    zant::memory_buffer buf;
    zant::vformat_to(buf, "{:n}", zant::make_format_args(1234567),
                     zant::locale_handle(loc));
    return zant::to_string(buf);
  };
  // Sizes count from the right and the last one repeats: "\3\2" makes 567, then 34, then 12. A
  // size of 0 or CHAR_MAX ends the grouping instead, so in the next two cases everything left of
  // 567 stays in one piece.
  EXPECT_EQ(grouped("\3\2", 2), "12,34,567");
  EXPECT_EQ(grouped("\3\0", 2), "1234,567");
  EXPECT_EQ(grouped("\3\x7f", 2), "1234,567");
  // This ties the "\x7f" above to CHAR_MAX. Where plain char is unsigned, CHAR_MAX is 255 and the
  // build stops here rather than test a group size of 127.
  static_assert(CHAR_MAX == 0x7f, "CHAR_MAX is the largest signed char here");
}

// The facet overrides the separator, the decimal point, the grouping and the word for true, and
// the 'L' option takes all of them from it. The word for false is left alone, so the last field
// gives "false", padded to 6. In "{:#Lx}" only the digits are grouped: 12345 turns into 12 345 and
// the prefix 0x is not counted.
TEST(DocExamplesTest, LocaleOption) {
  struct french : std::numpunct<char> {
    char do_thousands_sep() const override { return ' '; }
    char do_decimal_point() const override { return ','; }
    std::string do_grouping() const override { return "\3"; }
    std::string do_truename() const override { return "vrai"; }
  };

  std::locale loc(std::locale::classic(), new french);
  std::string s = zant::format(loc, "{:L}|{:L.2f}|{:#Lx}|{:L}|{:>6L}", 1234567, 1234567.891,
                               0x12345, true, false);
  // s == "1 234 567|1 234 567,89|0x12 345|vrai| false"
  EXPECT_EQ(s, "1 234 567|1 234 567,89|0x12 345|vrai| false");
}

// Only the decimal point is overridden. The grouping inherited from std::numpunct is empty, so
// 1234.5 gets a comma for its point and no thousands separator. The plain "{}" beside it shows
// that a locale passed to format does not touch fields that do not ask for it.
TEST(DocExamplesTest, LocaleDecimalPoint) {
  struct comma_point : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
  };

  std::locale loc(std::locale::classic(), new comma_point);
  std::string s = zant::format(loc, "{:n} {}", 1234.5, 1234.5);  // s == "1234,5 1234.5"
  EXPECT_EQ(s, "1234,5 1234.5");
}
#endif  // ZANT_LOCALE

// ----- Code blocks of docs/api.md
// --------------------------------------------------------

TEST(DocExamplesTest, FormatToAppends) {
  // Both calls write to one buffer, and the second goes on where the first stopped: "42", then "|"
  // and "ab" padded to four.
  zant::memory_buffer buf;
  zant::format_to(buf, "{}", 42);
  zant::format_to(buf, "|{:>4}", "ab");
  std::string s = zant::to_string(buf);  // s == "42|  ab"
  EXPECT_EQ(s, "42|  ab");
}

// The arguments view the very buffer that the call appends to. The view was taken when the buffer
// held "abc" and keeps its length of 3, so each field writes those three characters and not what
// has been added since.
TEST(DocExamplesTest, FormatToReadsAViewOfItsOwnBuffer) {
  zant::memory_buffer buf;
  zant::format_to(buf, "abc");
  zant::string_view abc(buf.data(), buf.size());
  zant::format_to(buf, "|{}|{}", abc, abc);
  std::string s = zant::to_string(buf);  // s == "abc|abc|abc"
  EXPECT_EQ(s, "abc|abc|abc");
}

// A literal can be checked while the program compiles, but the text of a std::string is known only
// at run time. It has to go through runtime_format, or to vformat with an argument store, and a
// fault in it shows up as a format_error.
TEST(DocExamplesTest, CheckedAndRunTimeStrings) {
  std::string s = zant::format(ZANT_CHECKED("{:>6.2f}"), 3.14159);  // s == "  3.14"
  std::string pattern = "{}/{}";
  std::string t = zant::format(zant::runtime_format(pattern), 1, 2);     // t == "1/2"
  std::string u = zant::vformat(pattern, zant::make_format_args(3, 4));  // u == "3/4"
  EXPECT_EQ(s, "  3.14");
  EXPECT_EQ(t, "1/2");
  EXPECT_EQ(u, "3/4");
}

// ZANT_PREPARED gives an object that can be kept in a variable, here line, or be passed straight
// to a call. It goes where a format string goes, in format as well as in format_to.
TEST(DocExamplesTest, PreparedFormatStrings) {
  auto line = ZANT_PREPARED("{:>8}|{:.2f}|{}\n");
  std::string s = zant::format(line, "id", 2.5, 42);  // s == "      id|2.50|42\n"
  zant::memory_buffer buf;
  zant::format_to(buf, ZANT_PREPARED("{}:{}"), 1, 2);
  std::string t = zant::to_string(buf);  // t == "1:2"
  EXPECT_EQ(s, "      id|2.50|42\n");
  EXPECT_EQ(t, "1:2");
}

// The calls pass log_checked a literal, a ZANT_CHECKED string and a runtime_format string, the
// forms that its format_string parameter has to accept. The argument types come from the values
// after the string, and the wrapper adds the newline itself, which is why the patterns have none.
TEST(DocExamplesTest, CheckedWrapper) {
  zant::memory_buffer log;
  log_checked(log, "{} of {}", 1, 2);
  log_checked(log, ZANT_CHECKED("{:>4}"), 3);
  log_checked(log, zant::runtime_format(std::string("[{}]")), "run time");
  std::string text = zant::to_string(log);  // text == "1 of 2\n   3\n[run time]\n"
  EXPECT_EQ(text, "1 of 2\n   3\n[run time]\n");
}

// A back_inserter appends to what is there, so "id=" is kept. Through a plain pointer the caller
// must provide the room and gets the end back. format_to_n stops writing at its limit but goes on
// counting: 123456789 leaves "1234" in the array and reports 9. The two large cases count output
// far bigger than the array; the last size is 100000002, the "0." and 100000000 decimals.
TEST(DocExamplesTest, OutputIterators) {
  std::string s = "id=";
  zant::format_to(std::back_inserter(s), "{:04}", 42);  // s == "id=0042"
  std::vector<char> v;
  zant::format_to(std::back_inserter(v), "{}|{}", 'a', 2.5);
  std::string text(v.begin(), v.end());  // text == "a|2.5"
  char array[8];
  char* end = zant::format_to(array, "{}", -7);
  size_t written = end - array;  // written == 2
  auto r = zant::format_to_n(array, 4, "{}", 123456789);
  std::string cut(array, r.out);  // cut == "1234"
  ptrdiff_t whole = r.size;       // whole == 9
  size_t size = zant::formatted_size("{:>10}", "right");  // size == 10
  char line[16];
  auto huge = zant::format_to_n(line, sizeof line, "{:>1000000000}", 42);
  ptrdiff_t counted = huge.size;                                // counted == 1000000000
  size_t kept = huge.out - line;                                // kept == 16
  size_t digits = zant::formatted_size("{:.100000000f}", 0.5);  // digits == 100000002
  EXPECT_EQ(s, "id=0042");
  EXPECT_EQ(text, "a|2.5");
  EXPECT_EQ(written, 2);
  EXPECT_EQ(cut, "1234");
  EXPECT_EQ(whole, 9);
  EXPECT_EQ(size, 10);
  EXPECT_EQ(counted, 1000000000);
  EXPECT_EQ(kept, 16);
  // This goes beyond the documented values: a number is aligned to the right by default, so the
  // first 16 of 1000000000 characters are all padding and the digits 42 are never reached.
  EXPECT_EQ(std::string(line, 16), std::string(16, ' '));
  EXPECT_EQ(digits, 100000002);
}

#if ZANT_LOCALE  // a std::locale passed to the library
// formatted_size takes the locale as format does, and the separators count: seven digits and two
// commas make 9.
TEST(DocExamplesTest, LocaleFrontEnds) {
  struct comma_thousands : std::numpunct<char> {
    char do_thousands_sep() const override { return ','; }
    std::string do_grouping() const override { return "\3"; }
  };
  std::locale loc(std::locale::classic(), new comma_thousands);
  std::string s = zant::format(loc, "{:n} bytes", 1234567);  // s == "1,234,567 bytes"
  size_t size = zant::formatted_size(loc, "{:n}", 1234567);  // size == 9
  EXPECT_EQ(s, "1,234,567 bytes");
  EXPECT_EQ(size, 9);
}
#endif  // ZANT_LOCALE

// The expected text is the same with and without ZANT_LOCALE. The call that takes a std::locale
// exists only in builds with locales, so both its declaration and its expectation are under the
// condition. In those builds the first line uses the global locale, so a test that changes it has
// to put it back.
TEST(DocExamplesTest, BuiltWithoutLocales) {
  // Without locales, whatever std::locale::global has set:
  auto s = zant::format("{:L} {:L} {:L}", 1234567, 0.5, true);  // s == "1234567 0.5 true"
#if ZANT_LOCALE
  auto t = zant::format(std::locale::classic(), "{:L}", 1234567);  // t == "1234567"
#endif
#if ZANT_LOCALE
  EXPECT_EQ(t, "1234567");
#endif
  EXPECT_EQ(s, "1234567 0.5 true");
}

// to_string returns a string of its own, so text survives the clear() below it. After clear() the
// next write starts at the beginning of the buffer, and "again" does not follow "[007]". The size
// of 5 counts the two brackets and the three digits.
TEST(DocExamplesTest, MemoryBuffer) {
  zant::memory_buffer out;
  out.push_back('[');
  zant::format_to(out, "{:03}", 7);
  out.push_back(']');
  std::string text = zant::to_string(out);  // text == "[007]"
  size_t size = out.size();                 // size == 5
  out.clear();
  zant::format_to(out, "{}", "again");
  std::string again = zant::to_string(out);  // again == "again"
  EXPECT_EQ(text, "[007]");
  EXPECT_EQ(size, 5);
  EXPECT_EQ(again, "again");
}

// The explicit indices pick the arguments in reverse, 'c', "two" and 1, which gives "ctwo1". The
// store is a named object that lives as long as the format_args made from it.
TEST(DocExamplesTest, ArgumentStore) {
  auto store = zant::make_format_args(1, "two", 'c');
  zant::format_args args(store);
  std::string s = zant::vformat("{2}{1}{0}", args);  // s == "ctwo1"
  EXPECT_EQ(s, "ctwo1");
}

// log_line makes its argument store inside the call of vformat_to, so the temporary lives until
// that call has returned. It takes its pattern as a string_view, so a fault in it is found at run
// time; log_checked is the form checked at compile time.
TEST(DocExamplesTest, ForwardingFunction) {
  zant::memory_buffer log;
  log_line(log, "{} files", 3);
  log_line(log, "{:>5}", "done");
  std::string text = zant::to_string(log);  // text == "3 files\n done\n"
  EXPECT_EQ(text, "3 files\n done\n");
}

// The visitor is a generic lambda because it is instantiated for each type that an argument can
// hold, and it must return the same type for all of them. The string literal arrives as a C
// string, hence not integral. Asking for index 2 of two arguments is allowed and gives an argument
// that tests false.
TEST(DocExamplesTest, VisitingArguments) {
  auto store = zant::make_format_args(42, "text");
  zant::format_args args(store);
  auto is_integer = [](auto v) { return std::is_integral<decltype(v)>::value; };
  bool first = zant::visit_format_arg(is_integer, args.get(0));   // first == true
  bool second = zant::visit_format_arg(is_integer, args.get(1));  // second == false
  bool kind = args.get(1).kind() == zant::cstring_kind;           // kind == true
  bool absent = !args.get(2);                                     // absent == true
  bool member = args.get(0).visit(is_integer);                    // member == true
  EXPECT_EQ(member, true);
  EXPECT_EQ(first, true);
  EXPECT_EQ(second, false);
  EXPECT_EQ(kind, true);
  EXPECT_EQ(absent, true);
}

// Positions count named arguments too: 42 is argument 0, "apples" 1 and who 2. The two "{}" fields
// take 0 and 1 in turn, and "{who}" does not move that count.
TEST(DocExamplesTest, DynamicArgs) {
  zant::dynamic_args args;
  args.push_back(42);
  args.push_back(std::string("apples"));
  args.push_back(zant::arg("who", "Ann"));
  std::string s = zant::vformat("{who} has {} {}", args);  // s == "Ann has 42 apples"
  EXPECT_EQ(s, "Ann has 42 apples");
}

// The inner scope destroys both strings before vformat runs, so the test passes only if push_back
// copied the name, the text and the characters behind the C string pointer. The named argument has
// index 0, which makes the C string {1}; ".6" cuts it to "copied".
TEST(DocExamplesTest, DynamicArgsOwnTheirCopies) {
  zant::dynamic_args args;
  {
    std::string name = "total";
    std::string text = "copied text";
    args.push_back(zant::arg(name, text));
    args.push_back(text.c_str());
  }
  std::string s = zant::vformat("{total}|{1:.6}", args);  // s == "copied text|copied"
  EXPECT_EQ(s, "copied text|copied");
}

// std::cref stores a reference instead of a copy, so the value is read when formatting takes place
// and the later assignment of 2 shows. The variable has to outlive the formatting.
TEST(DocExamplesTest, DynamicArgsReferences) {
  int count = 1;
  zant::dynamic_args args;
  args.push_back(std::cref(count));
  count = 2;
  std::string s = zant::vformat("count: {}", args);  // s == "count: 2"
  EXPECT_EQ(s, "count: 2");
}

// Argument 0 refers to width and argument 1 is a copy of it. Both can be written as values, but
// only the copy can serve as a width: with the indices swapped the same number fails with "width
// is not integer".
TEST(DocExamplesTest, DynamicArgsReferredWidth) {
  int width = 8;
  zant::dynamic_args args;
  args.push_back(std::cref(width));
  args.push_back(width);
  std::string s = zant::vformat("[{0:>{1}}]", args);  // s == "[       8]"
  std::string message;
  try {
    zant::vformat("[{1:>{0}}]", args);
  } catch (const zant::format_error& e) {
    message = e.what();  // message == "width is not integer"
  }
  EXPECT_EQ(s, "[       8]");
  EXPECT_EQ(message, "width is not integer");
}

// render gives reserve the number of fields twice, since each field adds one argument and that
// argument is named. Because the pattern picks its values by name, the order in which the map
// yields them does not matter.
TEST(DocExamplesTest, DynamicArgsTemplate) {
  std::map<std::string, std::string> fields{{"user", "ann"}, {"count", "3"}};
  std::string s = render("{user} has {count} new messages", fields);
  // s == "ann has 3 new messages"
  EXPECT_EQ(s, "ann has 3 new messages");
}

// print adds nothing to its text and println adds one newline, so the two calls make a single
// line.
TEST(DocExamplesTest, PrintToAStream) {
  std::ostringstream out;
  zant::print(out, "{} + {} = ", 1, 2);
  zant::println(out, "{}", 3);
  std::string text = out.str();  // text == "1 + 2 = 3\n"
  EXPECT_EQ(text, "1 + 2 = 3\n");
}

// The codes come out in a fixed order, effects before colours, whichever side of '|' they stand
// on: deep names its colour first and still starts with 1 for bold. The text ends with the reset
// code.
TEST(DocExamplesTest, TextStyles) {
  auto warning = zant::text_effect::bold | zant::foreground(zant::ansi_color::yellow);
  std::string s = zant::format(warning, "{} left", 3);  // s == "\x1b[1;33m3 left\x1b[0m"
  auto deep = zant::foreground(zant::rgb_color(1, 2, 3)) | zant::text_effect::bold;
  std::string t = zant::format(deep, "x");  // t == "\x1b[1;38;2;1;2;3mx\x1b[0m"
  EXPECT_EQ(s, "\x1b[1;33m3 left\x1b[0m");
  EXPECT_EQ(t, "\x1b[1;38;2;1;2;3mx\x1b[0m");
}

// The width counts the visible text and not the escape codes, so 42 is padded to four. The padding
// lies between the codes and gets the background as well, while the brackets, which belong to the
// outer format string, stay plain.
TEST(DocExamplesTest, WithStyle) {
  auto blue = zant::background(zant::ansi_color::blue);
  std::string cell = zant::format("[{:>4}]", zant::with_style(42, blue));
  // cell == "[\x1b[44m  42\x1b[0m]"
  EXPECT_EQ(cell, "[\x1b[44m  42\x1b[0m]");
}

// The captured text is read while the redirection is still in place, and it is compared after the
// scope has ended. GoogleTest reports to stdout itself, so a failure found inside the scope would
// be written into the captured output.
TEST(DocExamplesTest, StyledPrint) {
  std::string printed;
  {
    file_testing::redirect out(stdout, 1, "doc_styled_stdout");
    zant::print(zant::foreground(zant::ansi_color::green), "{} passed", 12);
    zant::print("\n");  // prints "\x1b[32m12 passed\x1b[0m\n"
    printed = out.text();
  }
  EXPECT_EQ(printed, "\x1b[32m12 passed\x1b[0m\n");
}

// The error-returning forms (docs/api.md, "Without exceptions").
TEST(DocExamplesTest, TryFormatToLeavesTheBufferOnAFault) {
  // The first field is good and the fault is in the second, so this shows more than an early
  // refusal: nothing of the failed call stays behind, and "log: " from the call before is kept.
  // The throwing format_to differs, as OutputBeforeAnErrorIsKept shows.
  std::string pattern = "{:>6}|{:d}";
  zant::memory_buffer buf;
  zant::format_to(buf, "log: ");
  auto args = zant::make_format_args(1, "x");
  zant::format_result<> r = zant::try_vformat_to(buf, pattern, args);
  bool ok = r.has_value();  // ok == false
  std::string message = r.error();  // message == "invalid type specifier"
  std::string kept = zant::to_string(buf);  // kept == "log: "
  EXPECT_EQ(ok, false);
  EXPECT_EQ(message, "invalid type specifier");
  EXPECT_EQ(kept, "log: ");
}

// A format_result holds either a value or an error, so each object is read only through the
// accessor that fits it. The second pattern lacks the brace that closes its field.
TEST(DocExamplesTest, TryFormatGivesTheTextOrTheMessage) {
  zant::dynamic_args args;
  args.push_back(42);
  zant::format_result<std::string> good = zant::try_vformat("[{:^6}]", args);
  zant::format_result<std::string> bad = zant::try_vformat("[{:^6]", args);
  std::string text = good.value();  // text == "[  42  ]"
  std::string why = bad.error();  // why == "missing '}' in format string"
  EXPECT_EQ(text, "[  42  ]");
  EXPECT_EQ(why, "missing '}' in format string");
}

// The second pattern has two faults: 'x' does not suit a double, and there is no argument for the
// second field. The message is about the first of them, which shows that the specification of the
// user type was checked in its turn.
TEST(DocExamplesTest, AFormatterThatOptsInHasItsSpecChecked) {
  celsius warm{21.5};
  auto temps = zant::make_format_args(warm);
  std::string shown = zant::try_vformat("{:.2f}", temps).value();  // shown == "21.50 C"
  auto refused = zant::try_vformat("{:x} {}", temps);
  std::string why = refused.error();  // why == "invalid type specifier"
  EXPECT_EQ(shown, "21.50 C");
  EXPECT_EQ(why, "invalid type specifier");
}

// ----- Code blocks of docs/chrono.md
// -----------------------------------------------------

TEST(DocExamplesTest, BrokenDownTime) {
  // tm_year counts from 1900 and tm_mon from 0, so 1 is February. tm_wday stays 0, which would
  // mean Sunday, yet the result is Thursday: the weekday is worked out from the date. The 30th
  // does not exist in February, and the default form refuses it instead of moving on to March.
  std::tm t{};
  t.tm_year = 2024 - 1900;
  t.tm_mon = 1;
  t.tm_mday = 29;
  t.tm_hour = 13;
  std::string s = zant::format("{:%A %d %b %H:%M}", t);  // s == "Thursday 29 Feb 13:00"
  t.tm_mday = 30;
  std::string message;
  try {
    zant::format("{}", t);
  } catch (const zant::format_error& e) {
    message = e.what();  // message == "chrono value out of range"
  }
  EXPECT_EQ(s, "Thursday 29 Feb 13:00");
  EXPECT_EQ(message, "chrono value out of range");
}

// The context starts with five characters, so four are left once 'x' is passed. next_arg_id hands
// out 0 and 1, and that settles automatic indexing: check_arg_id, which stands for an explicit
// index, then throws although 0 is a valid index.
TEST(DocExamplesTest, ParseContext) {
  zant::format_parse_context ctx("x}|{}");
  bool at_x = *ctx.begin() == 'x';  // at_x == true
  ctx.advance_to(ctx.begin() + 1);
  bool at_brace = *ctx.begin() == '}';  // at_brace == true
  auto rest = ctx.end() - ctx.begin();  // rest == 4
  int first = ctx.next_arg_id();        // first == 0
  int second = ctx.next_arg_id();       // second == 1
  std::string what;
  try {
    ctx.check_arg_id(0);
  } catch (const zant::format_error& e) {
    what = e.what();
  }
  // what == "cannot switch from automatic to manual argument indexing"
  EXPECT_EQ(at_x, true);
  EXPECT_EQ(at_brace, true);
  EXPECT_EQ(rest, 4);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(what, "cannot switch from automatic to manual argument indexing");
}

// runtime_format is what lets this compile where literals are checked at compile time. The fault
// is then thrown at run time and can be caught.
TEST(DocExamplesTest, CatchingFormatError) {
  std::string message;
  try {
    zant::format(zant::runtime_format("{:d}"), "text");
  } catch (const zant::format_error& e) {
    message = e.what();  // message == "invalid type specifier"
  }
  EXPECT_EQ(message, "invalid type specifier");
}

// Formatting writes as it goes, so the text before the failing field is already in the buffer when
// the exception leaves: "ok ", the 1 and the space after it. A caller that must not keep half a
// text can use try_vformat_to instead.
TEST(DocExamplesTest, OutputBeforeAnErrorIsKept) {
  zant::memory_buffer buf;
  try {
    zant::format_to(buf, zant::runtime_format("ok {} {:x}"), 1, "text");
  } catch (const zant::format_error&) {
  }
  std::string kept = zant::to_string(buf);  // kept == "ok 1 "
  EXPECT_EQ(kept, "ok 1 ");
}

// The text for ENOENT is copied into a std::string at once, because strerror may reuse its storage
// on a later call. Opening a file in a directory that does not exist gives ENOENT, and the
// exception carries both the number and a message built from the path and the system's text.
TEST(DocExamplesTest, SystemError) {
  std::string enoent_text = std::strerror(ENOENT);
  int code = 0;
  std::string what;
  try {
    zant::stream_handle f("nowhere/x.txt", "r");
  } catch (const zant::system_error& e) {
    code = e.error_code();  // code == ENOENT
    what = e.what();        // what == "cannot open file nowhere/x.txt: " + enoent_text
  }
  EXPECT_EQ(code, ENOENT);
  EXPECT_EQ(what, "cannot open file nowhere/x.txt: " + enoent_text);
  // The text that the docs quote for both platforms.
  EXPECT_EQ(enoent_text, "No such file or directory");
}

// write_error_code_message is used in two ways: called directly it writes into a buffer, and given
// to print_error_report it is the writer of the line that goes to stderr. The report adds the
// newline that the writer leaves out.
TEST(DocExamplesTest, MessageWritersAndReports) {
  std::string reported;
  file_testing::redirect err(stderr, 2, "doc_reports");
  zant::memory_buffer out;
  zant::write_error_code_message(out, 42, "cannot sync");
  std::string line = zant::to_string(out);  // line == "cannot sync: error 42"
  zant::print_error_report(zant::write_error_code_message, -7, "cannot flush");
  // reports "cannot flush: error -7\n"
  reported = err.text();
  EXPECT_EQ(line, "cannot sync: error 42");
  EXPECT_EQ(reported, "cannot flush: error -7\n");
}

// The text is 6 bytes in UTF-8 but 5 units in UTF-16, as é takes two bytes and one unit. The byte
// 0xff cannot occur in UTF-8, so the conversion throws, with the code 1113 on all platforms. A hex
// escape takes in all hex digits that follow it; "\xa9llo" works because 'l' is not one.
TEST(DocExamplesTest, Utf) {
  zant::utf16_text wide("h\xc3\xa9llo");  // "héllo" in UTF-8
  size_t units = wide.size();             // units == 5
  zant::utf8_text narrow(zant::utf16_string_view(wide.c_str(), wide.size()));
  std::string back = narrow.c_str();  // back == "h\xc3\xa9llo"
  int code = 0;
  try {
    zant::utf16_text bad("\xff");
  } catch (const zant::windows_error& e) {
    code = e.error_code();  // code == 1113
  }
  EXPECT_EQ(units, 5);
  EXPECT_EQ(back, "h\xc3\xa9llo");
  EXPECT_EQ(code, 1113);
  // The unit after 'h' is é itself, which shows that the text was decoded and not just widened
  // byte by byte.
  EXPECT_EQ(wide.c_str()[1], 0xe9);
}

// Both streams are redirected at once, each under a name of its own, to show that print without a
// stream goes to stdout and that the stderr line does not end up there.
TEST(DocExamplesTest, Printing) {
  std::string printed, reported;
  {
    file_testing::redirect out(stdout, 1, "doc_print_stdout");
    file_testing::redirect err(stderr, 2, "doc_print_stderr");
    zant::print("{} of {} done\n", 3, 4);  // prints "3 of 4 done\n"
    zant::print(stderr, "warning: {}\n", "disk almost full");
    // reports "warning: disk almost full\n"
    reported = err.text();
    printed = out.text();
  }
  EXPECT_EQ(printed, "3 of 4 done\n");
  EXPECT_EQ(reported, "warning: disk almost full\n");
}

// The pattern has no newline; the one expected at the end comes from println.
TEST(DocExamplesTest, Println) {
  std::string printed;
  {
    file_testing::redirect out(stdout, 1, "doc_println_stdout");
    zant::println("{} of {} done", 4, 4);  // prints "4 of 4 done\n"
    printed = out.text();
  }
  EXPECT_EQ(printed, "4 of 4 done\n");
}

// Without arguments println still ends the line, so the output is one newline.
TEST(DocExamplesTest, PrintlnAlone) {
  std::string printed;
  {
    file_testing::redirect out(stdout, 1, "doc_println_alone");
    zant::println();  // prints "\n"
    printed = out.text();
  }
  EXPECT_EQ(printed, "\n");
}

// These are answers at compile time, so a type without a formatter gives false and not an error.
// pixel has a formatter for char only, hence false for wchar_t. An int* is refused while void
// pointers can be formatted, as the pointer rows above show.
TEST(DocExamplesTest, Formattable) {
  bool numbers = zant::formattable_v<double>;              // numbers == true
  bool pixels = zant::formattable_v<pixel>;                // pixels == true
  bool wide_pixels = zant::formattable_v<pixel, wchar_t>;  // wide_pixels == false
  bool pointers = zant::formattable_v<int*>;               // pointers == false
  EXPECT_EQ(numbers, true);
  EXPECT_EQ(pixels, true);
  EXPECT_EQ(wide_pixels, false);
  EXPECT_EQ(pointers, false);
}

// The stream is closed before the file is read, so that its buffered text has reached the file.
// Mode "wb" keeps '\n' a single byte on Windows as well, which the size of 8 depends on. The
// descriptor is closed before the removal, since Windows does not remove a file that is open in
// this way.
TEST(DocExamplesTest, FileHandles) {
  {
    zant::stream_handle out("zant_example.txt", "wb");
    zant::print(out.get(), "{} lines\n", 2);
    out.close_stream();
  }
  zant::descriptor_handle in("zant_example.txt", O_RDONLY);
  char data[64];
  size_t n = in.read_bytes(data, sizeof data);
  std::string text(data, n);        // text == "2 lines\n"
  long long size = in.byte_size();  // size == 8
  EXPECT_EQ(text, "2 lines\n");
  EXPECT_EQ(size, 8);
  in.close_descriptor();
  std::remove("zant_example.txt");
}

// The name is a char16_t literal, which std::filesystem::path converts to the encoding of the
// platform, so é does not depend on the narrow character set. Here the end of the scope closes the
// stream. read_bytes is an argument of the string's constructor and so has filled data before the
// constructor copies from it.
TEST(DocExamplesTest, FilesystemPaths) {
  std::filesystem::path name(u"caf\u00e9.txt");
  {
    zant::stream_handle out(name, "wb");
    zant::print(out.get(), "cr\xC3\xA8me");
  }
  zant::descriptor_handle in(name, O_RDONLY);
  char data[16];
  std::string text(data, in.read_bytes(data, sizeof data));  // text == "cr\xC3\xA8me"
  bool there = std::filesystem::exists(name);               // there == true
  EXPECT_EQ(text, "cr\xC3\xA8me");
  EXPECT_EQ(there, true);
  in.close_descriptor();
  std::filesystem::remove(name);
}

}  // namespace

namespace shop {
enum class size { small, large };
inline const char* to_formattable(size s) { return s == size::small ? "S" : "L"; }
enum class code : unsigned { ok = 200 };
inline auto to_formattable(code c) { return zant::to_underlying(c); }
}  // namespace shop

namespace {

// to_formattable is found through the namespace of its argument, so it stands in shop beside the
// enums; these are defined outside the unnamed namespace. The specification applies to what it
// returns: large gives "L", padded as a string, and code::ok gives the unsigned number 200, which
// also takes "#x" and shows 0xc8.
TEST(DocExamplesTest, ToFormattable) {
  std::string a = zant::format("[{:>3}]", shop::size::large);  // a == "[  L]"
  std::string b = zant::format("{0} {0:#x}", shop::code::ok);  // b == "200 0xc8"
  EXPECT_EQ(a, "[  L]");
  EXPECT_EQ(b, "200 0xc8");
}

// 'm' writes a range of pairs like a map, with braces and colons. For join the specification goes
// to each element and not to the joined text, so with an empty separator 7 and 42 make two columns
// of width 4.
TEST(DocExamplesTest, RangesAndJoin) {
  std::vector<std::pair<std::string, int>> scores{{"ann", 3}, {"bo", 5}};
  std::string table = zant::format("{:m}", scores);  // table == "{\"ann\": 3, \"bo\": 5}"
  std::string line = zant::format("{:>4}", zant::join(std::vector<int>{7, 42}, ""));
  // line == "   7  42"
  EXPECT_EQ(table, "{\"ann\": 3, \"bo\": 5}");
  EXPECT_EQ(line, "   7  42");
}

// The same matrix is written with its defaults, with an option for the numbers, and with options
// for the row and the numbers. In the last one the rows lose their bars and 30 shows as 1e; the
// line break between rows remains, as it belongs to the matrix.
TEST(DocExamplesTest, RangeFormatter) {
  matrix m{{{1, 2}, {30, 4}}};
  std::string plain = zant::format("{}", m);        // plain == "|1 2|\n|30 4|"
  std::string padded = zant::format("{:::>2}", m);  // padded == "| 1  2|\n|30  4|"
  std::string hex = zant::format("{::n:x}", m);     // hex == "1 2\n1e 4"
  EXPECT_EQ(plain, "|1 2|\n|30 4|");
  EXPECT_EQ(padded, "| 1  2|\n|30  4|");
  EXPECT_EQ(hex, "1 2\n1e 4");
}

// All three fields treat the word as a string: plain, padded as a whole to four, and quoted with
// the tab escaped.
TEST(DocExamplesTest, RangeFormatKind) {
  std::string text = zant::format("{} {:>4}|{:?}", word{{'h', 'i'}}, word{{'h', 'i'}},
                                  word{{'\t'}});  // text == "hi   hi|\"\\t\""
  EXPECT_EQ(text, "hi   hi|\"\\t\"");
}

// attach_stream hands the descriptor over to the stream, which leaves write_end at -1, so that the
// two do not both close it. Closing the writer pushes its buffered text into the pipe before the
// read. One thread can do both ends because four bytes fit into the pipe; a text larger than its
// capacity would block the write.
TEST(DocExamplesTest, Pipe) {
  zant::descriptor_handle read_end, write_end;
  zant::descriptor_handle::create_pipe(read_end, write_end);
  zant::stream_handle writer = write_end.attach_stream("wb");
  bool moved = write_end.get() == -1;  // moved == true
  zant::print(writer.get(), "ping");
  writer.close_stream();
  char got[8];
  size_t n = read_end.read_bytes(got, sizeof got);
  std::string message(got, n);  // message == "ping"
  EXPECT_EQ(moved, true);
  EXPECT_EQ(message, "ping");
}

// ----- Code blocks of docs/platforms.md
// --------------------------------------------------

TEST(DocExamplesTest, WideWidthsCountCodeUnits) {
  // The expected text depends on the size of wchar_t: U+1F600 takes two units on Windows, which
  // leaves room for one fill character of the three, and one unit elsewhere, which leaves room for
  // two.
  std::wstring s = zant::format(L"[{:*<3}]", L"\U0001F600");
#ifdef _WIN32
  bool as_documented = s == L"[\U0001F600*]";  // two UTF-16 units and one fill
#else
  bool as_documented = s == L"[\U0001F600**]";  // one UTF-32 unit and two fills
#endif
  // as_documented == true
  EXPECT_EQ(as_documented, true);
}

// A long has no kind of its own and is stored as the integer type of the same size: 32 bits on
// Windows make it an int, 64 bits elsewhere a long long.
TEST(DocExamplesTest, LongFollowsItsWidth) {
  auto store = zant::make_format_args(1L);
  zant::format_args args(store);
#ifdef _WIN32
  bool as_documented = args.get(0).kind() == zant::int_kind;
#else
  bool as_documented = args.get(0).kind() == zant::long_long_kind;
#endif
  // as_documented == true
  EXPECT_EQ(as_documented, true);
}

// ----- Keeping the docs and this file in step
// --------------------------------------------

std::string read_file(const std::filesystem::path& path) {
  // The file is read as binary, so the bytes are the same on each platform, and a carriage return
  // before a line end is left for trim to remove. A file that cannot be opened gives an empty
  // string, not an error.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::filesystem::path docs_dir() {
  return std::filesystem::path(ZANT_TEST_DATA_DIR) / ".." / ".." / "docs";
}

// A call with the blanks outside literals removed, so that line breaks and spacing
// that clang-format or the preprocessor's stringizing change do not matter.
std::string squeeze(std::string_view call) {
  // Text inside quotes is copied as it is, because a blank there is part of the example: format(
  // "a b", 1 ) turns into format("a b",1).
  std::string out;
  char quote = 0;
  for (size_t i = 0; i < call.size(); ++i) {
    char c = call[i];
    if (quote) {
      out += c;
      // The character after a backslash is copied without a look at it, so an escaped quote does
      // not end the literal. Without this, '\'' would seem to close at its second quote and the
      // blanks after it would be judged wrongly.
      if (c == '\\' && i + 1 < call.size()) {
        out += call[++i];
      } else if (c == quote) {
        quote = 0;
      }
    } else if (c == '"' || c == '\'') {
      quote = c;
      out += c;
    } else if (c != ' ' && c != '\t' && c != '\n' && c != '\r') {
      out += c;
    }
  }
  return out;
}

std::string trim(std::string_view s) {
  size_t b = s.find_first_not_of(" \t\r");
  // A line of blanks has no first character to keep, and npos must not go into the length computed
  // below.
  if (b == std::string_view::npos) return "";
  size_t e = s.find_last_not_of(" \t\r");
  return std::string(s.substr(b, e - b + 1));
}

// The cells of a table row, split at the '|' that are not escaped, with "\|" turned
// into '|'.
std::vector<std::string> cells_of(const std::string& line) {
  std::vector<std::string> cells;
  std::string cell;
  // The loop starts at 1 to pass over the bar that opens the row. A cell is stored when the bar
  // after it is met, so "| a \| b | c |" gives "a | b" and "c", and text after the last bar is
  // dropped.
  for (size_t i = 1; i < line.size(); ++i) {
    if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == '|') {
      cell += '|';
      ++i;
    } else if (line[i] == '|') {
      cells.push_back(trim(cell));
      cell.clear();
    } else {
      cell += line[i];
    }
  }
  return cells;
}

// The text of a cell that is one code span, or "" if it is not.
std::string code_span(const std::string& cell) {
  // The size is tested first because a single backquote would otherwise count as both the opening
  // and the closing one.
  if (cell.size() < 2 || cell.front() != '`' || cell.back() != '`') return "";
  return cell.substr(1, cell.size() - 2);
}

// Reads a documented result: "text", L"text" or format_error("message").
bool parse_outcome(const std::string& s, outcome& result) {
  std::string_view v = s;
  outcome::kind_type kind = outcome::narrow;
  // rfind with position 0 can match only at the start, so it serves as a prefix test. It fails for
  // an empty string, so back() is not reached there.
  if (v.rfind("format_error(", 0) == 0 && v.back() == ')') {
    kind = outcome::error;
    // "format_error(" has 13 characters, and with the closing parenthesis 14 are taken off, which
    // leaves the quoted message.
    v = v.substr(13, v.size() - 14);
  } else if (v.rfind("L\"", 0) == 0) {
    kind = outcome::wide;
    v = v.substr(1);
  }
  // What remains must be one quoted literal. Otherwise false is returned with result untouched,
  // and read_doc reports the row.
  if (v.size() < 2 || v.front() != '"' || v.back() != '"') return false;
  std::string text;
  for (size_t i = 1; i + 1 < v.size(); ++i) {
    if (v[i] == '\\' && i + 2 < v.size()) ++i;
    text += v[i];
  }
  result = {kind, text};
  return true;
}

struct doc_example {
  std::string where;  // file:line
  std::string call;
  outcome expected;
  bool needs_cxx20 = false;  // a row of a table headed "call (C++20)"
};

// One C++ code block of a doc. Its lines are trimmed in the same way as those of this source file,
// so the different indentation here does not matter when the two are compared.
struct doc_block {
  std::string where;
  std::vector<std::string> lines;  // trimmed, blank lines left out
};

// The example tables (header "| call | result |") and the C++ code blocks of a doc.
void read_doc(const std::filesystem::path& path, std::vector<doc_example>& examples,
              std::vector<doc_block>& blocks) {
  std::istringstream in(read_file(path));
  std::string line;
  int number = 0;
  // The reader is always in one of four states: inside a C++ block, inside another fence, inside
  // an example table, or in other text. The fences come first below, so a bar inside a code block
  // is not read as a table row.
  bool in_table = false, cxx20_table = false;
  bool in_cpp = false, in_other_fence = false;
  doc_block block;
  std::string name = path.filename().string();
  while (std::getline(in, line)) {
    ++number;
    std::string where = name + ":" + std::to_string(number);
    std::string t = trim(line);
    if (in_cpp || in_other_fence) {
      if (t.rfind("```", 0) == 0) {
        // A block is stored at its closing fence, and blocks in other languages end here without
        // being kept.
        if (in_cpp) blocks.push_back(block);
        in_cpp = in_other_fence = false;
      } else if (in_cpp && !t.empty()) {
        block.lines.push_back(t);
      }
      continue;
    }
    if (t.rfind("```", 0) == 0) {
      // The text after the fence must be exactly cpp or c++ for the block to be checked. Another
      // fence is still followed to its end, so that its lines are not read as tables.
      in_cpp = t == "```cpp" || t == "```c++";
      in_other_fence = !in_cpp;
      block = doc_block{where, {}};
      continue;
    }
    // A line that does not begin with a bar ends the table, so the next table needs a header of
    // its own to count as examples.
    if (t.rfind("|", 0) != 0) {
      in_table = false;
      continue;
    }
    std::vector<std::string> cells = cells_of(t);
    if (cells.size() >= 2 && (cells[0] == "call" || cells[0] == "call (C++20)") &&
        cells[1] == "result") {
      in_table = true;
      // The header decides for the whole table whether its rows need the C++20 types.
      cxx20_table = cells[0] != "call";
      continue;
    }
    // Rows of tables without the call and result header are passed over, and so is the line of
    // dashes under a header, which has to start with "|---".
    if (!in_table || t.rfind("|---", 0) == 0) continue;
    doc_example e{where, code_span(cells.size() >= 2 ? cells[0] : ""), {}, cxx20_table};
    // A fatal assertion returns from the function it stands in, which is why read_doc returns
    // void. A malformed row thus ends the reading of this doc, while read_docs goes on with the
    // next one.
    ASSERT_FALSE(e.call.empty()) << where << ": the call is not one code span";
    ASSERT_TRUE(cells.size() >= 2 && parse_outcome(code_span(cells[1]), e.expected))
        << where << ": the result is not \"text\", L\"text\" or format_error(\"...\")";
    examples.push_back(e);
  }
}

void read_docs(std::vector<doc_example>& examples, std::vector<doc_block>& blocks) {
  std::vector<std::filesystem::path> docs;
  // Only the files directly in the directory are taken, not those in subdirectories. A new .md
  // file there is checked without being registered here.
  for (const auto& entry : std::filesystem::directory_iterator(docs_dir()))
    if (entry.path().extension() == ".md") docs.push_back(entry.path());
  // Without this a wrong directory would leave nothing to compare, and the check of the code
  // blocks would pass without having read a line.
  ASSERT_FALSE(docs.empty()) << "no docs found in " << docs_dir();
  for (const auto& path : docs) read_doc(path, examples, blocks);
}

TEST(DocExamplesTest, EveryDocumentedCallIsARowHere) {
  std::vector<doc_example> examples;
  std::vector<doc_block> blocks;
  read_docs(examples, blocks);
  // This catches a change of the table header in the docs, after which no row would be recognised.
  ASSERT_FALSE(examples.empty());
  std::vector<const example*> rows = all_examples();
  // The comparison goes one way: each call in the docs needs a row with the same text and the same
  // result, while a row here may exist without being in the docs.
  for (const doc_example& d : examples) {
#if !ZANT_HAS_CHRONO_CALENDAR
    if (d.needs_cxx20) continue;  // the C++20 types' rows, which this build leaves out
#endif
    // Both calls are squeezed, since the row's text comes from the preprocessor and the other from
    // Markdown. The outcome must agree too, so a result changed only in the docs is found.
    bool found = false;
    for (const example* r : rows)
      if (squeeze(r->call) == squeeze(d.call) && r->expected == d.expected) found = true;
    EXPECT_TRUE(found) << d.where << ": `" << d.call << "` giving " << d.expected
                       << " is not an example row of " << __FILE__;
  }
}

TEST(DocExamplesTest, EveryDocumentedCodeBlockIsCheckedHere) {
  std::vector<doc_example> examples;
  std::vector<doc_block> blocks;
  read_docs(examples, blocks);
  // This file's own lines, trimmed, blank lines left out.
  std::vector<std::string> source;
  {
    // The test reads its own source through __FILE__ while it runs, so it needs the source tree at
    // the path that the compiler was given.
    std::istringstream in(read_file(__FILE__));
    std::string line;
    while (std::getline(in, line))
      if (!trim(line).empty()) source.push_back(trim(line));
  }
  for (const doc_block& b : blocks) {
    if (b.lines.empty()) continue;
    // source.size() stands for "not found", as no block with lines can begin there.
    size_t at = source.size();
    // The first place where all lines of the block follow each other wins. The bound on i +
    // b.lines.size() keeps source[i + k] inside the vector, and a block longer than the file is
    // simply not found.
    for (size_t i = 0; i + b.lines.size() <= source.size() && at == source.size(); ++i) {
      size_t k = 0;
      while (k < b.lines.size() && source[i + k] == b.lines[k]) ++k;
      if (k == b.lines.size()) at = i;
    }
    ASSERT_NE(at, source.size())
        << b.where << ": this code block is not copied into " << __FILE__;
    // Each documented result is checked by an EXPECT_EQ after the block: "// NAME ==
    // VALUE" by EXPECT_EQ(NAME, VALUE), "// prints VALUE" (stdout) by
    // EXPECT_EQ(printed, VALUE), "// reports VALUE" (stderr) by EXPECT_EQ(reported,
    // VALUE).
    for (const std::string& line : b.lines) {
      // The comment is taken from the first "// " of the line, so it may follow code or have the
      // line to itself.
      size_t c = line.find("// ");
      if (c == std::string::npos) continue;
      std::string comment = line.substr(c + 3);
      std::string expect;
      // For a line ending in // size == 5 this splits the comment into size and 5, and the line to
      // look for is EXPECT_EQ(size, 5); with that exact spacing.
      size_t eq = comment.find(" == ");
      // The words prints and reports are tested before " == ", so that output which itself
      // contains " == " is not split into a name and a value.
      if (comment.rfind("prints ", 0) == 0)
        expect = "EXPECT_EQ(printed, " + comment.substr(7) + ");";
      else if (comment.rfind("reports ", 0) == 0)
        expect = "EXPECT_EQ(reported, " + comment.substr(8) + ");";
      else if (eq != std::string::npos)
        expect =
            "EXPECT_EQ(" + comment.substr(0, eq) + ", " + comment.substr(eq + 4) + ");";
      else
        continue;
      // The search starts after the block and compares whole trimmed lines. An EXPECT_EQ that is
      // wrapped over two lines, or has a comment behind it, does not match and makes the test
      // fail.
      bool found = false;
      for (size_t i = at + b.lines.size(); i < source.size() && !found; ++i)
        found = source[i] == expect;
      EXPECT_TRUE(found) << b.where << ": the documented result `" << comment
                         << "` is not checked by `" << expect << "`";
    }
  }
}

}  // namespace
