// A short tour of zant: run it first to see the format-string language at work.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <map>
#include <optional>
#include <ostream>
#include <stack>
#include <string>
#include <system_error>
#include <vector>

#include "zant/args.h"
#include "zant/chrono.h"
#include "zant/color.h"
#include "zant/file_handles.h"
#include "zant/format.h"
#include "zant/ostream.h"
#include "zant/prepared.h"
#include "zant/ranges.h"
#include "zant/std_types.h"

// A user type: specialise zant::formatter to make it formattable. parse() reads the
// field's own spec (here an optional 'r' for reversed order) and returns the position
// of the closing '}'; format() writes through the context, here with a nested call.
struct point {
  int x, y;
};

template <>
struct zant::formatter<point> {
  bool reversed = false;
  const char* parse(zant::format_parse_context& ctx) {
    auto it = ctx.begin();
    if (it != ctx.end() && *it == 'r') reversed = true, ++it;
    return it;
  }
  void format(const point& p, zant::format_context& ctx) {
    if (reversed)
      zant::format_to(ctx.out(), "({}, {})", p.y, p.x);
    else
      zant::format_to(ctx.out(), "({}, {})", p.x, p.y);
  }
};

// A formatter that derives from a built-in one takes its spec, its checks and nested
// widths and precisions: "{:.1f}" applies to the temperature's value. ctx.out() is an
// output iterator that appends to the call's output; format returns where it ends, as
// the formatter of std::format does.
struct celsius {
  double degrees;
};

template <>
struct zant::formatter<celsius> : zant::formatter<double> {
  auto format(const celsius& c, zant::format_context& ctx) const {
    ctx.advance_to(zant::formatter<double>::format(c.degrees, ctx));
    auto out = ctx.out();
    *out++ = ' ';
    *out++ = 'C';
    return out;
  }
};

// A scoped enum is formattable through a to_formattable in its namespace, which
// returns what to write: here its name.
namespace traffic {
enum class light { red, amber, green };
inline const char* to_formattable(light l) {
  return l == light::red ? "red" : l == light::amber ? "amber" : "green";
}
}  // namespace traffic

// A type that only has an operator<<: via_ostream formats it through that.
struct thermometer {
  double degrees;
};

static std::ostream& operator<<(std::ostream& os, const thermometer& t) {
  return os << t.degrees << " C";
}

static void show(const char* what, const std::string& text) {
  std::printf("%-26s %s\n", what, text.c_str());
}

int main() {
  // Alignment and fill: left, right, centre, with any fill code unit.
  show("alignment and fill",
       zant::format("[{:<8}] [{:>8}] [{:*^8}]", "left", "right", "mid"));

  // Integers in every base, with and without the '#' prefix, and zero padding.
  show("integers in every base", zant::format("{0:d} {0:x} {0:#X} {0:#o} {0:#b}", 2024));
  show("signs and zero padding", zant::format("{:+} {:06} {:#010x}", 42, -42, 255));

  // Positional and named arguments.
  show("positional arguments", zant::format("{1} before {0}", "second", "first"));
  show("named arguments", zant::format("{greeting}, {who}!", zant::arg("who", "world"),
                                       zant::arg("greeting", "hello")));

  // Width (and precision) taken from arguments.
  show("dynamic width", zant::format("[{:>{}}] [{:.{}}]", "right", 10, "truncated", 5));

  // Characters, booleans and pointers.
  show("chars, bools, pointers", zant::format("{} {:d} {} {}", 'z', 'z', true, nullptr));
  show("std::format's forms",
       zant::format("{:c}{:c} {:s} {:P} {:018p} {:\xe2\x98\x85^9}", 104, 105, false,
                    reinterpret_cast<const void*>(0xbeef), nullptr, "star"));

  // Floating point: the shortest text that reads back, or a given precision.
  show("floating point",
       zant::format("{} {:.3f} {:e} {:>8}", 0.1, 3.14159, 12345.0, -1.5));

  // 'L' (and 'n') take the locale's digit groups and decimal point: the global locale's,
  // or a std::locale passed first, format(loc, ...). A library built with ZANT_LOCALE
  // off has no std::locale at all and writes the C locale's.
  show("the locale option", zant::format("{:L} {:.2Lf} {}", 1234567, 0.5,
                                         ZANT_LOCALE ? "(with locales)" : "(C locale)"));

  // A user type, with and without its own spec.
  show("a user type", zant::format("{} reversed is {:r}", point{1, 2}, point{1, 2}));
  show("a built-in spec reused",
       zant::format("{:.1f}, {:>{}.2e}", celsius{21.5}, celsius{-40}, 10));

  // A constant format string is checked when the program compiles (every one under
  // C++20, one written ZANT_CHECKED under C++17): ZANT_CHECKED("{:d}") with a string
  // argument does not compile, and the compiler's message says "invalid type specifier".
  show("a checked format string", zant::format(ZANT_CHECKED("{:>6}|{:#o}"), "ok", 8));
  // ZANT_PREPARED goes further: the string is parsed into steps as the program
  // compiles, each spec decoded and checked, and a call runs the steps.
  show("a prepared format string",
       zant::format(ZANT_PREPARED("{:>6}|{:#o}|{}"), "ready", 8, point{1, 2}));
  // A string known only at run time goes in through runtime_format (or a v function)
  // and is checked as the call runs.
  std::string pattern = "{} + {} = {}";
  show("a run-time format string", zant::format(zant::runtime_format(pattern), 1, 2, 3));
  // dynamic_format is the same, under the name the standard gave it; formattable_v
  // (a concept, formattable, in C++20) says whether format takes a type.
  show("formattable types",
       zant::format(zant::dynamic_format("{} {}"), zant::formattable_v<celsius>,
                    zant::formattable_v<thermometer>));
  // Arguments chosen at run time too (<zant/args.h>): a dynamic_args list owns copies
  // of what is pushed into it, named ones included, and every v function takes it.
  zant::dynamic_args args;
  for (int i = 1; i <= 3; ++i) args.push_back(i * i);
  args.push_back(zant::arg("what", std::string("squares")));
  show("arguments built at run time", zant::vformat("{what}: {}, {}, {}", args));

  // A timestamp (<zant/chrono.h>): system_clock time points are written in UTC.
  std::chrono::time_point<std::chrono::system_clock, std::chrono::seconds> launch(
      std::chrono::seconds(1234567890));
  show("a timestamp", zant::format("{} or {:%a %d %b %Y, %H:%M}", launch, launch));
#if ZANT_HAS_CHRONO_CALENDAR
  // C++20's calendar types and times of day: a date, and the time since midnight.
  using namespace std::chrono_literals;
  std::chrono::year_month_day leap_day = 2024y / std::chrono::February / 29d;
  std::chrono::hh_mm_ss<std::chrono::milliseconds> lap(
      std::chrono::milliseconds(4262042));
  show("a date and a time of day",
       zant::format("{} is a {:%A}; {} since midnight", leap_day, leap_day, lap));
#endif

  // Containers (<zant/ranges.h>): strings inside them are quoted and escaped; an element
  // spec follows a second ':'.
  std::map<std::string, std::vector<int>> sizes{{"small", {1, 2}}, {"tab\t", {255}}};
  show("a container", zant::format("{} {::#x}", sizes, std::vector<int>{10, 255}));
  show("debug strings", zant::format("{:?} {:?}", "line\n", '\''));
  // A stack is written as its container, bottom first; 'm' writes a pair as a map's
  // entry. A formatter of a container-like type of your own can be written through
  // zant::range_formatter, with brackets and separators of its own (docs/api.md).
  std::stack<int> stack;
  for (int i : {1, 2, 3}) stack.push(i);
  show("a stack and a pair", zant::format("{} {:m}", stack, std::make_pair("key", 7)));

  // The standard library's types (<zant/std_types.h>): optionals, paths, error codes;
  // and an enum through its to_formattable.
  std::optional<int> answer = 42;
  show("an optional", zant::format("{} {:>4} {}", answer, answer, std::optional<int>()));
  show("a path", zant::format("{} {:?}", std::filesystem::path("docs/api.md"),
                              std::filesystem::path("a b")));
  show("an enum", zant::format("{} [{:^7}]", traffic::light::green, traffic::light::red));
  show("an error code", zant::format("{}", std::make_error_code(std::errc::timed_out)));

  // Appending to a memory buffer: the first 500 code units stay on the stack.
  zant::memory_buffer buf;
  zant::format_to(buf, "{}-", "appended");
  zant::format_to(buf, "{}", 7);
  show("format_to a buffer", to_string(buf));

  // Any output iterator: a back_insert_iterator appends to a string (or a vector), a
  // pointer writes into an array, and format_to_n stops at a count of code units.
  std::string line = "appended:";
  zant::format_to(std::back_inserter(line), " {} and {:.2f}", 42, 2.5);
  show("format_to a back_inserter", line);
  char field[8];
  auto cut = zant::format_to_n(field, sizeof field, "{:*^12}", "cut");
  show("format_to_n into char[8]",
       std::string(field, cut.out) + "  (" + std::to_string(cut.size) + " in all)");
  // The bound holds for memory too: a field of a billion code units is counted, not held.
  auto counted = zant::format_to_n(field, sizeof field, "{:*>1000000000}", 7);
  show("format_to_n of a huge field", std::string(field, counted.out) + "  (" +
                                          std::to_string(counted.size) + " in all)");

  // Wide output: a wide format string gives a std::wstring.
  std::wstring wide = zant::format(L"{:>6}|{:#x}", L"wide", 255);
  std::string shown;
  for (wchar_t c : wide) shown += static_cast<char>(c);  // ASCII only, for display
  show("wide output", shown + "  (" + std::to_string(wide.size()) + " wchar_t)");

  // A malformed format string read at run time throws zant::format_error with the
  // message a checked one would not compile with.
  try {
    zant::format(zant::runtime_format("{:d}"), "text");
  } catch (const zant::format_error& e) {
    show("a caught format_error", e.what());
  }
  try {
    zant::format(zant::runtime_format("{0} {}"), 1, 2);
  } catch (const zant::format_error& e) {
    show("another one", e.what());
  }
  // The error-returning form returns the fault instead (also without exceptions).
  zant::format_result<std::string> tried =
      zant::try_vformat("{:>4}|{:x}", zant::make_format_args(7, "seven"));
  show("try_vformat's error", tried ? tried.value() : tried.error());

  // A value with an operator<< (and no formatter) formats through it, with a string's
  // spec: here right-aligned in 10.
  show("through operator<<",
       zant::format("[{:>10}]", zant::via_ostream(thermometer{21.5})));

  // A terminal style (effects and colours, one escape sequence before the text and a
  // reset after it); with_style styles one value, padded inside the sequences. Written
  // to a file or a pipe, the sequences are text like any other.
  zant::print("{:<26} ", "a styled line");
  zant::print(zant::text_effect::bold | zant::foreground(zant::ansi_color::green), "{}",
              "bold and green");
  zant::print(" {}\n",
              zant::with_style("[  on blue ]", zant::background(zant::ansi_color::blue)));

  // File handles own a stream or a descriptor, and throw system_error when a call
  // fails. A std::filesystem::path reaches any name, on Windows through the wide calls
  // (a narrow path there is read in the ANSI code page).
  {
    std::filesystem::path name(u"zant_tour_caf\u00e9.txt");
    {
      zant::stream_handle out(name, "wb");
      zant::print(out.get(), "{} bytes", 7);
    }
    zant::descriptor_handle in(name, 0);  // 0 is O_RDONLY
    char text[16];
    size_t n = in.read_bytes(text, sizeof text);
    show("a file named by a path", std::string(text, n));
    in.close_descriptor();
    std::filesystem::remove(name);
  }

  // println writes the text and a line break in one piece, to stdout or any FILE*;
  // println() a line break alone.
  zant::println("{:<26} {}", "println", "and that is the tour");
  zant::println();
}
