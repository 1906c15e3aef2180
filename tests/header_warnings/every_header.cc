// A program that uses every public header, compiled under a user's strictest warnings.
//
// Its calls instantiate the headers' templates as a program's do. Compiled (not run)
// with the headers on a plain -I path, by g++ and clang++, as C++17 and C++20, and by
// clang++ with libc++, with -Werror, it proves that zant adds no warning to a user's
// build. Compiled once more without exceptions (-fno-exceptions), where its handlers
// are left out, and once as for a library built without locales (ZANT_LOCALE=0),
// where the std::locale forms are.
#include <zant/args.h>
#include <zant/chrono.h>
#include <zant/color.h>
#include <zant/core.h>
#include <zant/file_handles.h>
#include <zant/format.h>
#include <zant/memory_buffer.h>
#include <zant/ostream.h>
#include <zant/prepared.h>
#include <zant/ranges.h>
#include <zant/std_types.h>
#include <zant/system.h>

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <functional>
#include <iterator>
#include <list>
#if ZANT_LOCALE
#include <locale>
#endif
#include <map>
#include <memory>
#include <ostream>
#include <queue>
#include <set>
#include <sstream>
#include <stack>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace user {

struct point {
  double x, y;
};

struct reading {
  // The struct doesn't own this text, so it must stay alive until the reading has been formatted.
  const char* sensor;
  int value;
};

struct label {
  std::string text;
};

struct cell {
  int row, column;
};

// Writes a cell as r1c2 for row 1, column 2. The formatter for cell derives from ostream_formatter
// and so relies on a stream operator; the wide overload below serves the L"" format strings in
// main.
std::ostream& operator<<(std::ostream& os, const cell& c) {
  return os << 'r' << c.row << 'c' << c.column;
}
std::wostream& operator<<(std::wostream& os, const cell& c) {
  return os << L'r' << c.row << L'c' << c.column;
}

// A user type whose formatter takes a width from an argument.
struct cell_ref {
  int index;
};

// A user type with a specification of its own, for both character types.
struct money {
  // An amount in hundredths: the formatter splits it with / 100 and % 100, so 1234 is written as
  // 12.34.
  long long cents;
};

// A container-like type formatted through range_formatter, and a range marked string.
struct grid {
  std::vector<std::vector<int>> rows;
};
struct word {
  std::vector<char> letters;
  // These two members make word a range of characters. Its range_format_kind specialization below
  // then has it written as one string instead of a list of elements.
  auto begin() const { return letters.begin(); }
  auto end() const { return letters.end(); }
};
// A scoped enum written by its name (to_formattable, found by argument-dependent
// lookup).
enum class shade { dark, light };
// Must stay in the same namespace as shade, since the library finds it through the argument's
// type. Any value other than dark is written as "light".
inline const char* to_formattable(shade s) { return s == shade::dark ? "dark" : "light"; }

}  // namespace user

template <typename Char>
struct zant::formatter<user::grid, Char> : zant::range_formatter<std::vector<int>, Char> {
  // One code unit without a terminating NUL, so it has to be passed with its length, as {bar, 1}.
  // Static storage keeps it alive for as long as any formatter may refer to it.
  static constexpr Char bar[1] = {Char('|')};
  // Removes the brackets around the whole grid and puts a bar on both sides of each row instead.
  // underlying() is the formatter of one row, so the ints inside the row keep their own
  // formatting.
  constexpr formatter() {
    this->set_brackets({}, {});
    this->underlying().set_brackets({bar, 1}, {bar, 1});
  }
  template <typename Context>
  decltype(auto) format(const user::grid& g, Context& ctx) const {
    // A grid isn't a range itself, so its rows are handed over. The call has to name the base,
    // because the format declared here hides the inherited one. Parsing is inherited unchanged.
    return zant::range_formatter<std::vector<int>, Char>::format(g.rows, ctx);
  }
};

// Selects string output for word in both character types; as a plain range of char it would be
// written element by element.
template <typename Char>
struct zant::range_format_kind<user::word, Char>
    : std::integral_constant<zant::range_format, zant::range_format::debug_string> {};

// A formatter that derives from a built-in one and applies its spec to each part.
template <typename Char>
struct zant::formatter<user::point, Char> : zant::formatter<double, Char> {
  // The inherited parse reads the spec once into the double formatter, and both calls below use
  // that state. With {:.2f}, the coordinates 1 and 2.5 come out as 1.00 and 2.50.
  template <typename Context>
  decltype(auto) format(const user::point& p, Context& ctx) {
    ctx.out().push_back(Char('('));
    zant::formatter<double, Char>::format(p.x, ctx);
    ctx.out().push_back(Char(','));
    return zant::formatter<double, Char>::format(p.y, ctx);
  }
};

// A formatter written as for std::format: through the output iterator, returning it,
// with a width taken from an argument whose type check_dynamic_spec checks.
template <typename Char>
struct zant::formatter<user::cell_ref, Char> {
  // Index of the argument that holds the width; -1 means the spec had no '*', and format then
  // writes no padding.
  int width_id = -1;
  constexpr const Char* parse(zant::basic_format_parse_context<Char>& ctx) {
    auto it = ctx.begin();
    // The end test has to come first, since an empty spec may leave nothing to read. Anything
    // other than '*' is left unread for the caller to judge.
    if (it != ctx.end() && *it == Char('*')) {
      // Takes the next automatic index. In "{:*}|{}" the cell_ref itself is argument 0, so the
      // width is argument 1 and the second field moves on to argument 2.
      width_id = ctx.next_arg_id();
      ctx.check_dynamic_spec_integral(static_cast<size_t>(width_id));
      // Narrower than the check above: a long is integral but isn't in this list. The template
      // keyword is needed because the type of ctx depends on Char.
      ctx.template check_dynamic_spec<int, bool, Char>(static_cast<size_t>(width_id));
      ++it;
    }
    return it;
  }
  auto format(const user::cell_ref& c, zant::buffer_context<Char>& ctx) const {
    auto out = ctx.out();
    *out++ = Char('#');
    // Only an int argument supplies a width; every other type counts as 0. The if constexpr keeps
    // "return v" from being compiled for types such as strings, and both branches return int, so
    // the visitor has one result type.
    int width = width_id < 0 ? 0 : ctx.arg(width_id).visit([](auto v) {
      if constexpr (std::is_same<decltype(v), int>::value)
        return v;
      else
        return 0;
    });
    // A zero or negative width skips the loop, so nothing is written between '#' and the index.
    for (int i = 0; i < width; ++i) *out++ = Char(' ');
    // Spelled unit by unit so that the same code serves char and wchar_t; a "{}" literal would be
    // narrow only. The final 0 ends the string.
    const Char f[] = {'{', '}', 0};
    return zant::format_to(out, zant::runtime_format(f), c.index);
  }
};

// A formatter that holds a built-in one and forwards its parse, which may run under
// the try forms' check.
template <>
struct zant::formatter<user::reading> {
  using trap_safe_parse = formatter;
  // Holds the parsed spec between parse and format. The spec applies to the value alone, not to
  // the sensor name.
  zant::formatter<int> value_;

  constexpr const char* parse(zant::format_parse_context& ctx) {
    return value_.parse(ctx);
  }
  void format(const user::reading& r, zant::format_context& ctx) const {
    // The name goes out first with its own format string, then value_ appends the number under the
    // user's spec: {:>4x} on {"id", 255} gives "id=  ff".
    zant::format_to(ctx.out(), "{}=", r.sensor);
    value_.format(r.value, ctx);
  }
};

template <>
struct zant::formatter<user::label> : zant::formatter<zant::string_view> {
  // The inherited parse handles fill, alignment and width, so a label behaves like plain text:
  // {:*^7} on "abc" gives "**abc**".
  decltype(auto) format(const user::label& l, zant::format_context& ctx) const {
    return zant::formatter<zant::string_view>::format(l.text, ctx);
  }
};

template <typename Char>
struct zant::formatter<user::cell, Char> : zant::ostream_formatter<Char> {};

template <typename Char>
struct zant::formatter<user::money, Char> {
  bool dollar = false;
  constexpr const Char* parse(zant::basic_format_parse_context<Char>& ctx) {
    auto it = ctx.begin();
    // '$' sets the flag and is stepped over, both in the one if statement through the comma
    // operator. Any other character stays unread.
    if (it != ctx.end() && *it == Char('$')) dollar = true, ++it;
    return it;
  }
  void format(const user::money& m, zant::buffer_context<Char>& ctx) const {
    if (dollar) ctx.out().push_back(Char('$'));
    // Spells "{}.{:02}". The zero-padded width of 2 keeps the cents in place: 5 cents is 0 and 5,
    // written as 0.05, or $0.05 with the flag.
    const Char f[] = {'{', '}', '.', '{', ':', '0', '2', '}', 0};
    zant::format_to(ctx.out(), zant::runtime_format(f), m.cents / 100, m.cents % 100);
  }
};

namespace {

// A function of the program's own that passes its checked format string on.
template <typename... Args>
std::string bracketed(zant::format_string<Args...> format_str, const Args&... args) {
  // The format string was already checked against Args where bracketed was called, so it is passed
  // on as it is. The call in main with 1 and 'x' returns "[1-x]".
  zant::memory_buffer buf;
  buf.push_back('[');
  zant::format_to(buf, format_str, args...);
  buf.push_back(']');
  return zant::to_string(buf);
}

template <typename Char>
std::size_t every_argument_kind(zant::basic_memory_buffer<Char>& out) {
  const Char text[] = {'a', 'b', 0};
  std::basic_string<Char> string(text);
  std::basic_string_view<Char> view(text);
  signed char sc = -1;
  unsigned char uc = 200;
  short s = -2;
  unsigned short us = 3;
  long l = -4;
  unsigned long ul = 5;
  std::int64_t i64 = -6;
  std::uint64_t u64 = 7;
  int value = 8;
  // Nineteen {} fields for the nineteen arguments of the next call. Add a field whenever an
  // argument is added, or the new one goes unwritten; a field too many has no argument to read.
  const Char f[] = {'{', '}', '{', '}', '{', '}', '{', '}', '{', '}', '{', '}', '{',
                    '}', '{', '}', '{', '}', '{', '}', '{', '}', '{', '}', '{', '}',
                    '{', '}', '{', '}', '{', '}', '{', '}', '{', '}', '{', '}', 0};
  zant::format_to(out, zant::runtime_format(f), sc, uc, s, us, l, ul, i64, u64, Char('c'),
                  true, 1.5f, 2.5, 3.5L, text, string, view, static_cast<void*>(&value),
                  nullptr, static_cast<const void*>(text));
  // Spells "{:>{}.{}f}": the value takes argument 0, the width argument 1 and the precision
  // argument 2, so 3.25 is right-aligned in 10 columns with 2 decimals.
  const Char spec[] = {'{', ':', '>', '{', '}', '.', '{', '}', 'f', '}', 0};
  zant::format_to(out, zant::runtime_format(spec), 3.25, 10, 2);
  // Kept in a named variable so that the argument list built from it below refers to storage that
  // is still alive during the call. The two fields write 8 and -4.
  auto store = zant::make_format_args<zant::buffer_context<Char>>(value, l);
  const Char pair[] = {'{', '}', '{', '}', 0};
  zant::vformat_to(out, zant::basic_string_view<Char>(pair),
                   zant::basic_format_args<zant::buffer_context<Char>>(store));
  // Counts everything in the buffer, including whatever the caller had put there before the call.
  return out.size();
}

}  // namespace

int main() {
  std::string s;
  // core.h and format.h: the entry points, checked strings, named and dynamic fields.
  s += zant::format("{:>8}|{:#x}|{name}", "left", 255, zant::arg("name", 42));
  // The nested fields draw on the same automatic numbering as the outer ones: 3.14159 is argument
  // 0, the width 12 argument 1 and the precision 2 argument 2. The first field is therefore
  // "****3.14****", and -42 under {:+06} is "-00042".
  s += zant::format("{:*^{}.{}f}|{:+06}|{:b}|{:o}", 3.14159, 12, 2, -42, 5u, 8ull);
  s += zant::format(ZANT_CHECKED("{:e}|{:g}|{:a}|{:E}"), 1e-10, 0.5f, 2.0L, 0.25);
  // The fill is one character made of two UTF-8 bytes. The hexadecimal escape ends at '>' because
  // that isn't a hexadecimal digit.
  s += zant::format(ZANT_CHECKED("{:\xc3\xa9>6}|{:018P}|{:c}|{:s}|{:L}|{:.2Lf}"), 42, nullptr,
                    65, true, 1234, 2.5);
  s += zant::format("{} {:$}", user::money{1234}, user::money{5});
  s += zant::format("{:.2f}|{:>4x}|{:*^7}", user::point{1, 2.5}, user::reading{"id", 255},
                    user::label{"abc"});
  s += bracketed("{}-{}", 1, 'x');
  std::string runtime = "{:d}";
#if ZANT_HAS_EXCEPTIONS
  try {
    // The string is known only at run time, so the clash between 'd' and a text argument is
    // reported by a format_error instead of a compile error.
    s += zant::format(zant::runtime_format(runtime), "text");
  } catch (const zant::format_error& e) {
    s += e.what();
  }
#else
  s += zant::format(zant::runtime_format(runtime), "text");
#endif
  std::wstring w = zant::format(L"{:<5}|{}|{:.3}", L"ab", 18446744073709551615ULL, 1.0);
  w += zant::format(L"{} {:$}", user::money{1}, user::money{2});
  w += zant::to_wstring(42);

  zant::memory_buffer buf;
  zant::wmemory_buffer wbuf;
  std::size_t sizes = every_argument_kind(buf) + every_argument_kind(wbuf);
  zant::format_to(std::back_inserter(s), "{}", sizes);
  std::array<char, 8> bounded{};
  // The full result is 20 units, of which only the first 8 fit, all of them padding. cut.size
  // reports the untruncated 20, and no NUL is written after the text.
  auto cut = zant::format_to_n(bounded.data(), bounded.size(), "{:>20}", "long");
  s += std::to_string(cut.size) + std::to_string(zant::formatted_size("{:10}", 1));
  s += zant::vformat("{}/{}", zant::make_format_args(1, 2));
  s += zant::to_string(3.5) + zant::to_string(buf);

  // args.h: lists built at run time, of copies and of references.
  zant::dynamic_args list;
  list.reserve(4, 1);
  list.push_back(std::string("copied"));
  list.push_back(user::money{250});
  list.push_back(std::cref(s));
  list.push_back(zant::arg("n", 7u));
  s += zant::vformat("{}|{:$}|{n}|{2:.3}", list);
  list.clear();
  zant::wdynamic_args wlist;
  wlist.push_back(L"wide");
  wlist.push_back(zant::arg(L"m", user::money{3}));
  w += zant::vformat(L"{}{m}", wlist);
  // The error-returning forms.
  zant::format_result<std::string> tried = zant::try_vformat("{n:>{}}", list);
  s += tried ? tried.value() : tried.error();
  zant::wmemory_buffer tried_wide;
  if (!zant::try_vformat_to(tried_wide, L"{m:}", wlist)) w += L"?";
  user::reading sample{"id", 7};
  std::vector<int> tried_numbers{1, 2};
  // sample goes through the formatter for reading with 'x' applied to its value, so the first
  // field is id=7. In the second field the spec after the extra colon applies to each number.
  zant::format_result<std::string> tried_custom =
      zant::try_vformat("{:x}|{::#x}", zant::make_format_args(sample, tried_numbers));
  s += tried_custom ? tried_custom.value() : tried_custom.error();

  // ranges.h: containers, tuples, pairs and join.
  std::vector<int> numbers{1, 2, 3};
  std::map<std::string, int> scores{{"ann", 3}, {"bo", 5}};
  std::set<char> letters{'a', 'b'};
  std::list<std::pair<int, double>> pairs{{1, 0.5}};
  s += zant::format("{}|{:m}|{}|{}|{}|{}", numbers, scores, letters, pairs,
                    std::make_tuple(1, "two", 3.0), zant::join(numbers, ", "));
  // The first colon opens the range's own spec, here empty, and the second opens the spec of the
  // elements, so >4 pads each number and not the whole list. 'n' drops the outer brackets only.
  s += zant::format("{::>4}|{:n}", numbers, std::vector<std::vector<int>>{{1}, {2, 3}});
  w += zant::format(L"{}|{}", numbers, zant::join(numbers, L"-"));
  // range_formatter, range_format_kind, adaptors, bit references, 'm' of a pair.
  std::queue<int> queue;
  queue.push(1);
  std::stack<int> stack;
  stack.push(2);
  std::priority_queue<int> heap;
  heap.push(3);
  // bits[0] below yields a proxy object and not a bool, which is why it needs support of its own.
  std::vector<bool> bits{true};
  user::grid grid{{{1, 2}, {3}}};
  s += zant::format("{}|{::x}|{:n}|{:d}|{:m}|{:::>2}|{}", queue, stack, heap, bits[0],
                    std::make_pair(1, 'c'), grid, user::word{{'a'}});
  w += zant::format(L"{}|{:>3}|{}", queue, bits[0], grid);
  static_assert(zant::format_kind<std::set<int>> == zant::range_format::set, "");

  // chrono.h: durations, time points and std::tm.
  std::chrono::time_point<std::chrono::system_clock, std::chrono::milliseconds> t(
      std::chrono::milliseconds(1234567890123));
  std::tm tm{};
  // std::tm counts years from 1900, so 126 is 2026. The month stays 0 from the initializer, which
  // is January, and %Y-%m-%d gives 2026-01-21.
  tm.tm_year = 126;
  tm.tm_mday = 21;
  // The sign is written once, ahead of the whole time: -3723 seconds is 1 hour, 2 minutes and 3
  // seconds below zero, so %T gives -01:02:03.
  s += zant::format("{}|{:%a %j}|{:%T}|{:%Y-%m-%d}|{:.1%Q}", t, t,
                    std::chrono::seconds(-3723), tm, std::chrono::duration<double>(1.25));
  w += zant::format(L"{}|{:%H:%M}", std::chrono::microseconds(5), tm);
#if ZANT_HAS_CHRONO_CALENDAR
  // chrono.h under C++20: the calendar types, hh_mm_ss, local time, file_clock.
  {
    using namespace std::chrono;
    year_month_day ymd = 2024y / February / 29d;
    // month(13) is deliberately outside the calendar's range, while the date itself is valid
    // because 2024 is a leap year.
    s += zant::format("{}|{:%A %j}|{}|{}|{}|{}|{}|{}", ymd, ymd, day(3), month(13), 2024y,
                      Monday[2], Friday[last], February / 29d);
    s += zant::format("{}|{}|{}|{}|{}|{}|{}|{}", February / last, March / Tuesday[3],
                      March / Tuesday[last], 2024y / February, 2024y / February / last,
                      2024y / February / Monday[1], 2024y / February / Monday[last],
                      Sunday);
    s += zant::format("{}|{:%H}|{}|{:%c}", hh_mm_ss<milliseconds>(milliseconds(-1)),
                      hh_mm_ss<duration<double>>(duration<double>(2.5)), local_days(ymd),
                      file_clock::from_sys(sys_seconds(sys_days(ymd))));
    w += zant::format(L"{:%d %b}|{}", ymd, hh_mm_ss<seconds>(seconds(5)));
  }
#endif

  // ostream.h and color.h.
  s += zant::format("[{:>6}]|{}", zant::via_ostream(user::cell{1, 2}), user::cell{3, 4});
  w += zant::format(L"{}", user::cell{5, 6});
  std::ostringstream stream;
  zant::print(stream, "{}|", 1);
  zant::println(stream, "{}", zant::via_ostream(user::cell{7, 8}));
  auto style = zant::text_effect::bold | zant::foreground(zant::rgb_color(1, 2, 3));
  s += zant::format(style, "{}", 4) + stream.str();
  w += zant::format(L"[{:<3}]",
                    zant::with_style(5, zant::background(zant::ansi_color::red)));

  // std_types.h: the standard library's vocabulary types, and to_formattable.
  std::optional<int> maybe = 7;
  std::variant<std::monostate, int, std::string> choice = std::string("a");
  std::atomic<unsigned> counter{3};
  s += zant::format("{:>4}|{}|{}|{}|{:*^12}|{}|{:>8}|{}|{:#x}|{}", maybe,
                    std::optional<int>(), choice, std::filesystem::path("a/b"),
                    std::make_error_code(std::errc::invalid_argument),
                    std::this_thread::get_id(), std::bitset<4>(5),
                    std::runtime_error("e"), counter, std::monostate());
  s += zant::format("{:?g}|{}|{:>5}|{}", std::filesystem::path("c"), user::shade::dark,
                    user::shade::light, zant::as_pointer(std::make_unique<int>(1)));
  w += zant::format(L"{}|{}|{}|{}", maybe, std::filesystem::path("w"), std::error_code(),
                    zant::to_underlying(user::shade::dark));
#if ZANT_HAS_INT128
  // __int128 isn't standard C++, and __extension__ keeps pedantic warnings about it from failing a
  // -Werror build.
  __extension__ typedef __int128 huge;
  __extension__ typedef unsigned __int128 unsigned_huge;
  // 7 << 100 needs 103 bits, so its digits can't come from a 64-bit path.
  s += zant::format("{:+#x}|{:>40}|{}", static_cast<huge>(-5),
                    static_cast<unsigned_huge>(7) << 100, std::optional<huge>(3));
  w += zant::format(L"{:b}", static_cast<unsigned_huge>(9));
#endif
#if defined(__cpp_lib_expected)
  s += zant::format("{}|{}", std::expected<int, std::string>(1),
                    std::expected<void, int>());
#endif
#if defined(__cpp_lib_source_location)
  s += zant::format("{:>10}", std::source_location::current());
#endif
#if defined(__cpp_lib_atomic_flag_test)
  // The feature macro implies C++20, where a default-constructed flag starts clear and can be read
  // without being set.
  std::atomic_flag flag;
  s += zant::format("{}", flag);
#endif

  // OS errors, UTF conversion, printing and file handles.
#if ZANT_HAS_EXCEPTIONS
  try {
#endif
    // An exception from any of these three statements reaches the one handler below. Without
    // exceptions the try and its handler vanish and the statements stay as plain code.
    zant::stream_handle missing("missing/file.txt", "r");
    zant::descriptor_handle in("missing/file.txt", 0);
    s += zant::format("{}", in.byte_size());
#if ZANT_HAS_EXCEPTIONS
  } catch (const zant::system_error& e) {
    s += zant::format("{}: {}", e.error_code(), e.what());
  }
#endif
  // Three UTF-8 bytes that become two UTF-16 units. The next line converts them back, passing the
  // size explicitly.
  zant::utf16_text wide("h\xc3\xa9");
  zant::utf8_text back(zant::utf16_string_view(wide.c_str(), wide.size()));
  s += back.c_str();
  s += std::to_string(zant::system_page_size());
  zant::print("{}{}\n", s.size(), w.size());
  zant::println(stderr, "{}", zant::system_error(2, "cannot {} {}", "open", "x").what());

  // Formatters written as for std::format, and the standard's other names.
  std::string refs = zant::format("{:*}|{}", user::cell_ref{1}, 2, user::cell_ref{3});
  std::wstring wrefs = zant::format(L"{:*}", user::cell_ref{4}, 5);
  zant::memory_buffer appended;
  zant::format_context::iterator it(appended);
  *it++ = 'x';
  it = std::copy(refs.begin(), refs.end(), it);
  // Each step continues from the iterator the previous one returned. wrefs is '#', five spaces and
  // '4', so its size 7 is appended and the buffer ends up as "x#  1|#37".
  it = zant::format_to(it, "{}", wrefs.size());
  refs = zant::format(zant::dynamic_format(std::string("{}")),
                      zant::formattable_v<user::cell_ref>);
#if defined(__cpp_concepts) && __cpp_concepts >= 201907L
  static_assert(zant::formattable<user::cell_ref, wchar_t>);
#endif
  // Must outlive visited, which only refers to the arguments stored here.
  auto visited_store = zant::make_format_args(7);
  zant::format_args visited(visited_store);
  int seven = visited.get(0).visit([](auto v) {
    if constexpr (std::is_same<decltype(v), int>::value)
      return v;
    else
      return 0;
  });
  zant::vprint_unicode(stdout, "{}", visited);
  zant::vprint_nonunicode("{}", visited);
  zant::println();
  zant::println(stderr);
  // The locale-dependent presentations, and the forms that take a std::locale.
  std::string localized = zant::format("{:L}|{:Lf}|{:L}", 1234567, 0.5, true);
#if ZANT_LOCALE
  const std::locale& classic = std::locale::classic();
  localized += zant::format(classic, "{:n}", 1);
  localized +=
      std::string(1, zant::locale_decimal_point<char>(zant::locale_handle(classic)));
#endif
  if (localized.empty()) return 1;
  // Turns the visited value and the two outputs into the exit status, which also means these
  // variables are read and not merely set.
  if (seven != 7 || refs.empty() || appended.size() == 0) return 1;
  zant::print(stdout, zant::text_effect::italic, "{}\n", 8);

  // Prepared format strings, through every entry point that takes them.
  auto prepared = ZANT_PREPARED("{:>4}|{}|{:.{}f}|{:*}|{n}\n");
  zant::memory_buffer prepared_out;
  // The '*' takes the next index after the cell_ref at 4, which is 5: the named argument n. Its
  // value 4 is thus used twice, as the width and by {n}, giving "   1|a|2.50|#    3|4" and a
  // newline.
  zant::format_to(prepared_out, prepared, 1, "a", 2.5, 2, user::cell_ref{3},
                  zant::arg("n", 4));
  std::string prepared_text = zant::format(ZANT_PREPARED("{}"), 5);
  zant::format_to(std::back_inserter(prepared_text), ZANT_PREPARED("{:x}"), 255);
  wchar_t prepared_units[4];
  zant::format_to_n(prepared_units, 4, ZANT_PREPARED(L"{}"), 6);
  // Prints the size 1 followed by prepared_text, which is "5" and then "ff" from 255, so the line
  // reads 15ff.
  zant::print(ZANT_PREPARED("{}{}\n"), zant::formatted_size(ZANT_PREPARED("{}"), 7),
              prepared_text);
  std::wstring prepared_wide = zant::format(ZANT_PREPARED(L"{:>3}"), L'w');
  zant::print(stdout, ZANT_PREPARED("{}\n"), prepared_wide.size() + prepared_out.size());
  return 0;
}
