// zant-bench: zant against std::to_chars, std::to_string, snprintf, iostreams, absl,
// double-conversion, Boost.Format, strftime and fwrite on the same pre-generated inputs.
//
// Every benchmark is named CASE/IMPL. Each impl is a small class: `put(value)` formats
// one value into storage that the object reuses from call to call (the `_string`
// cases instead return a fresh std::string from `make(value)`), and `text()` hands
// back what the last call wrote (the `print_` cases write to a FILE* instead, which is
// read back from a temporary file for the check). Before a benchmark is timed, every
// input goes through the impl once and its output is checked, so a broken impl is
// reported as an error instead of being timed. Peers that are not installed are left
// out, and so is the zant impl of a case whose header is not there yet (range16 needs
// <zant/ranges.h>).
#include <benchmark/benchmark.h>

#include <time.h>  // gmtime_r (POSIX)
#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iomanip>
#include <iterator>
#include <map>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "zant/chrono.h"
#include "zant/format.h"
#include "zant/prepared.h"
#if __has_include(<zant/ranges.h>)
#include "zant/ranges.h"
#define ZANT_BENCH_HAVE_RANGES 1
#endif

#if ZANT_BENCH_HAVE_ABSL
#include <absl/strings/str_format.h>
#endif
#if ZANT_BENCH_HAVE_DOUBLE_CONVERSION
#include <double-conversion/double-conversion.h>
#endif
#if ZANT_BENCH_HAVE_BOOST
#include <boost/format.hpp>
#endif

namespace {

// ===== Inputs
// ===============================================================================

// Inputs per case; a power of two so that the benchmark loops wrap with a mask. Large
// enough that branch predictors cannot learn the sequence, small enough to stay in L1.
constexpr size_t input_count = 1024;
static_assert((input_count & (input_count - 1)) == 0,
              "input_count must be a power of two");

// The fields of the `mixed` line. Held in a run-time object so that no compiler can
// fold a call whose arguments are all constants.
struct mixed_fields {
  double fixed10;  // {:.10f}
  int zero4;       // {:04}
  double plus;     // {:+}
  std::string text;
  const void* pointer;
  char ch;
};

// A time point of whole seconds: its default text and `%S` have no sub-second digits,
// so its `%Y-%m-%d %H:%M:%S` is strftime's.
using sys_seconds =
    std::chrono::time_point<std::chrono::system_clock, std::chrono::seconds>;

// The ints of one `range16` input.
using int_array16 = std::array<int, 16>;

// The value of the `user_derived` case: a user's type whose formatter derives from
// formatter<int> and applies the field's spec to each coordinate.
struct bench_point {
  int x, y;
};

struct input_set {
  std::vector<int32_t> int32s;        // uniformly random bits, so negatives included
  std::vector<int64_t> int64s;        // uniformly random bits
  std::vector<double> any_doubles;    // finite doubles from uniformly random bit patterns
  std::vector<double> short_doubles;  // at most 6 significant digits, like prices
  std::vector<double> fixed_doubles;  // magnitudes spread over [1e-3, 1e6), both signs
  std::vector<float> any_floats;      // finite floats from uniformly random bit patterns
  std::vector<std::string> short_strings;  // 1 to 12 letters
  std::vector<sys_seconds> times;          // 1970-01-01 to 2099-12-31, UTC
  std::vector<int_array16> int_arrays;     // 16 random ints of 1 to 10 digits, both signs
  std::vector<std::vector<int>> int_vectors;  // the same ints, in vectors
  std::vector<bench_point> points;            // two random 16-bit values, both signs
  mixed_fields mixed;
};

// Builds every input from one fixed seed. std::mt19937_64's output sequence is fixed by
// the standard (unlike the distributions), so the inputs are the same everywhere.
input_set make_inputs() {
  std::mt19937_64 rng(20240611);
  input_set in;
  for (size_t i = 0; i < input_count; ++i) {
    in.int32s.push_back(static_cast<int32_t>(static_cast<uint32_t>(rng())));
    in.int64s.push_back(static_cast<int64_t>(rng()));
  }
  while (in.any_doubles.size() < input_count) {
    uint64_t bits = rng();
    double d;
    std::memcpy(&d, &bits, sizeof d);
    if (std::isfinite(d)) in.any_doubles.push_back(d);
  }
  while (in.any_floats.size() < input_count) {
    uint32_t bits = static_cast<uint32_t>(rng());
    float f;
    std::memcpy(&f, &bits, sizeof f);
    if (std::isfinite(f)) in.any_floats.push_back(f);
  }
  // m / 10^k with m in [1, 999999] and k in [0, 4]: from 0.0001 to 999999, so every
  // impl that prints 6 significant digits prints them all without an exponent.
  static const double scale[] = {1, 10, 100, 1000, 10000};
  for (size_t i = 0; i < input_count; ++i) {
    uint64_t r = rng();
    double m = static_cast<double>(1 + (r >> 32) % 999999);
    in.short_doubles.push_back(m / scale[(r & 0xffffffff) % 5]);
  }
  // A fraction in [0, 1) with 53 random bits, times 10^e for e in [-3, 5].
  for (size_t i = 0; i < input_count; ++i) {
    uint64_t r = rng();
    double frac = static_cast<double>(r >> 11) * 0x1p-53;
    int e = static_cast<int>(r & 0xff) % 9 - 3;
    double d = frac * std::pow(10.0, e + 1);
    in.fixed_doubles.push_back((r & 0x100) ? -d : d);
  }
  for (size_t i = 0; i < input_count; ++i) {
    uint64_t r = rng();
    std::string s(1 + r % 12, 'a');
    for (size_t j = 0; j < s.size(); ++j)
      s[j] = static_cast<char>('a' + (r >> (8 + 2 * j)) % 26);
    in.short_strings.push_back(s);
  }
  // 4102444800 is 2100-01-01T00:00:00Z.
  for (size_t i = 0; i < input_count; ++i)
    in.times.push_back(sys_seconds(std::chrono::seconds(rng() % 4102444800)));
  // Lengths spread evenly over 1 to 10 digits (random bits alone are nearly all 10
  // digits long), so that each array mixes short and long numbers as real data does.
  static const int64_t digit_limit[] = {
      10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000, 2147483648};
  for (size_t i = 0; i < input_count; ++i) {
    int_array16 a;
    for (int& v : a) {
      uint64_t r = rng();
      int64_t magnitude = static_cast<int64_t>((r >> 8) % digit_limit[(r & 0xff) % 10]);
      v = static_cast<int>((r & 0x100000000000000) ? -magnitude : magnitude);
    }
    in.int_arrays.push_back(a);
    in.int_vectors.emplace_back(a.begin(), a.end());
  }
  for (size_t i = 0; i < input_count; ++i) {
    uint64_t r = rng();
    in.points.push_back({static_cast<int16_t>(r), static_cast<int16_t>(r >> 16)});
  }
  static const int pointee = 0;
  in.mixed = {1.234, 42, 3.13, "hello", &pointee, 'x'};
  return in;
}

const input_set& inputs() {
  static const input_set in = make_inputs();
  return in;
}

// ===== Output checks
// ========================================================================
//
// Each returns an empty string when `out` is right for `v`, else a description.

std::string describe(std::string_view what, std::string_view out,
                     std::string_view expected) {
  std::string s(what);
  s += ": got \"";
  s += out;
  s += "\", expected \"";
  s += expected;
  s += "\"";
  return s;
}

template <typename Int>
std::string check_integer(Int v, std::string_view out) {
  char ref[32];
  auto r = std::to_chars(ref, ref + sizeof ref, v);
  std::string_view expected(ref, static_cast<size_t>(r.ptr - ref));
  return out == expected ? std::string() : describe("integer", out, expected);
}

// The significant digits of a decimal text: the mantissa's digits without leading or
// trailing zeros ("0.00120e+5" gives "12").
std::string significant_digits(std::string_view text) {
  std::string digits;
  for (char c : text) {
    if (c == 'e' || c == 'E') break;
    if (c >= '0' && c <= '9') digits += c;
  }
  size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return "0";
  size_t last = digits.find_last_not_of('0');
  return digits.substr(first, last - first + 1);
}

// Reads `out` back (it must be all number) and compares the value bit for bit.
template <typename Float>
bool reads_back_as(std::string_view out, Float v) {
  std::string s(out);
  char* end = nullptr;
  Float back;
  if constexpr (std::is_same<Float, float>::value) {
    back = std::strtof(s.c_str(), &end);
  } else {
    back = std::strtod(s.c_str(), &end);
  }
  return end == s.c_str() + s.size() && std::memcmp(&back, &v, sizeof v) == 0;
}

// Shortest output: reads back exactly, with no more significant digits than the
// shortest text std::to_chars finds. Without a floating-point std::to_chars, only the
// read-back is checked.
template <typename Float>
std::string check_shortest(Float v, std::string_view out) {
  if (!reads_back_as(out, v)) return describe("does not read back", out, "");
#if ZANT_BENCH_HAVE_TO_CHARS_FLOAT
  char ref[64];
  auto r = std::to_chars(ref, ref + sizeof ref, v);
  std::string_view expected(ref, static_cast<size_t>(r.ptr - ref));
  if (significant_digits(out).size() > significant_digits(expected).size())
    return describe("not the shortest", out, expected);
#endif
  return std::string();
}

// Any round-trip output (the `double_short` inputs have at most 6 significant digits,
// so 6-digit %g output reads back too).
template <typename Float>
std::string check_reads_back(Float v, std::string_view out) {
  return reads_back_as(out, v) ? std::string() : describe("does not read back", out, "");
}

// The length alone: formatted_size's result, shown as that many blanks (see
// zant_formatted_size).
template <typename Int>
std::string check_integer_size(Int v, std::string_view out) {
  char ref[32];
  auto r = std::to_chars(ref, ref + sizeof ref, v);
  size_t expected = static_cast<size_t>(r.ptr - ref);
  if (out.size() == expected) return std::string();
  return "formatted_size: got " + std::to_string(out.size()) + ", expected " +
         std::to_string(expected);
}

// `%Y-%m-%d %H:%M:%S` of a time point, worked out here from the day count with the
// proleptic Gregorian calendar (days since 1970-01-01 to year, month, day through
// 400-year eras of 146097 days, years starting in March), independent of both the C
// library and zant.
std::string check_timestamp(sys_seconds t, std::string_view out) {
  int64_t secs = t.time_since_epoch().count();
  int64_t days = secs / 86400, rem = secs % 86400;
  if (rem < 0) {
    rem += 86400;
    --days;
  }
  int64_t z = days + 719468;
  int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  int64_t doe = z - era * 146097;                                       // [0, 146096]
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;  // [0, 399]
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);                // [0, 365]
  int64_t mp = (5 * doy + 2) / 153;                                     // March is 0
  int64_t day = doy - (153 * mp + 2) / 5 + 1;
  int64_t month = mp < 10 ? mp + 3 : mp - 9;
  int64_t year = yoe + era * 400 + (month <= 2);
  char ref[64];
  int n = std::snprintf(ref, sizeof ref, "%04lld-%02lld-%02lld %02lld:%02lld:%02lld",
                        static_cast<long long>(year), static_cast<long long>(month),
                        static_cast<long long>(day), static_cast<long long>(rem / 3600),
                        static_cast<long long>(rem / 60 % 60),
                        static_cast<long long>(rem % 60));
  std::string_view expected(ref, static_cast<size_t>(n));
  return out == expected ? std::string() : describe("timestamp", out, expected);
}

// "[a, b, ...]": the range's elements by std::to_string, built by concatenation.
template <typename Range>
std::string check_int_range(const Range& v, std::string_view out) {
  std::string expected = "[";
  for (int x : v) {
    if (expected.size() > 1) expected += ", ";
    expected += std::to_string(x);
  }
  expected += "]";
  return out == expected ? std::string() : describe("range", out, expected);
}

std::string check_fixed2(double v, std::string_view out) {
  char ref[64];
  int n = std::snprintf(ref, sizeof ref, "%.2f", v);
  std::string_view expected(ref, static_cast<size_t>(n));
  return out == expected ? std::string() : describe("{:.2f}", out, expected);
}

std::string check_padded(const std::string& v, std::string_view out) {
  char ref[64];
  int n = std::snprintf(ref, sizeof ref, "%20s", v.c_str());
  std::string_view expected(ref, static_cast<size_t>(n));
  return out == expected ? std::string() : describe("{:>20}", out, expected);
}

std::string check_point(const bench_point& p, std::string_view out) {
  char ref[64];
  int n = std::snprintf(ref, sizeof ref, "(%6d, %6d)", p.x, p.y);
  std::string_view expected(ref, static_cast<size_t>(n));
  return out == expected ? std::string() : describe("{:>6} of a point", out, expected);
}

std::string check_mixed(const mixed_fields& f, std::string_view out) {
  char ref[256];
  int n = std::snprintf(ref, sizeof ref, "%0.10f:%04d:%+g:%s:%p:%c:%%\n", f.fixed10,
                        f.zero4, f.plus, f.text.c_str(), f.pointer, f.ch);
  std::string_view expected(ref, static_cast<size_t>(n));
  return out == expected ? std::string() : describe("mixed", out, expected);
}

// ===== Benchmark loops
// ======================================================================

// Runs `impl` over every input once and returns the first failed check (empty when all
// pass). An exception from the impl counts as a failure.
template <typename Impl, typename T, typename Check>
std::string verify_buffer_impl(Impl& impl, const std::vector<T>& in, Check check) {
  try {
    for (const T& v : in) {
      impl.put(v);
      std::string problem = check(v, impl.text());
      if (!problem.empty()) return problem;
    }
  } catch (const std::exception& e) {
    return std::string("exception: ") + e.what();
  }
  return std::string();
}

template <typename Impl, typename T, typename Check>
std::string verify_string_impl(Impl& impl, const std::vector<T>& in, Check check) {
  try {
    for (const T& v : in) {
      std::string problem = check(v, impl.make(v));
      if (!problem.empty()) return problem;
    }
  } catch (const std::exception& e) {
    return std::string("exception: ") + e.what();
  }
  return std::string();
}

// Times `put` of one input per iteration, cycling through the inputs. The impl's
// storage escapes after every call, so the output cannot be optimised away.
template <typename Impl, typename T, typename Check>
void run_buffer_case(benchmark::State& state, const std::vector<T>& in, Check check) {
  Impl impl;
  std::string problem = verify_buffer_impl(impl, in, check);
  if (!problem.empty()) {
    state.SkipWithError(problem.c_str());
    return;
  }
  size_t i = 0;
  for (auto _ : state) {
    impl.put(in[i]);
    benchmark::DoNotOptimize(impl);
    benchmark::ClobberMemory();
    i = (i + 1) & (input_count - 1);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

// Times `make` of one input per iteration; the string is built and destroyed each time.
template <typename Impl, typename T, typename Check>
void run_string_case(benchmark::State& state, const std::vector<T>& in, Check check) {
  Impl impl;
  std::string problem = verify_string_impl(impl, in, check);
  if (!problem.empty()) {
    state.SkipWithError(problem.c_str());
    return;
  }
  size_t i = 0;
  for (auto _ : state) {
    std::string s = impl.make(in[i]);
    benchmark::DoNotOptimize(s);
    i = (i + 1) & (input_count - 1);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

// Prints every input once to a temporary file, reads the file back and checks it line
// by line (each output ends with '\n', and nothing may follow the last one).
template <typename Impl, typename T, typename Check>
std::string verify_file_impl(Impl& impl, const std::vector<T>& in, Check check) {
  std::FILE* f = std::tmpfile();
  if (f == nullptr) return "cannot open a temporary file";
  std::string problem;
  try {
    impl.out = f;
    for (const T& v : in) impl.put(v);
    std::string text;
    char chunk[4096];
    if (std::fflush(f) != 0 || std::fseek(f, 0, SEEK_SET) != 0) problem = "cannot reread";
    size_t n;
    while (problem.empty() && (n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
      text.append(chunk, n);
    size_t pos = 0;
    for (size_t i = 0; problem.empty() && i < in.size(); ++i) {
      size_t end = text.find('\n', pos);
      end = end == std::string::npos ? text.size() : end + 1;
      problem = check(in[i], std::string_view(text).substr(pos, end - pos));
      pos = end;
    }
    if (problem.empty() && pos != text.size()) problem = "text after the last output";
    // A line break missing from the output runs the "line" on to the end of the file.
    if (problem.size() > 300) problem = problem.substr(0, 300) + "...";
  } catch (const std::exception& e) {
    problem = std::string("exception: ") + e.what();
  }
  impl.out = nullptr;
  std::fclose(f);
  return problem;
}

// Opens the null device for the timed runs of a `print_` impl.
std::FILE* open_null_output() { return std::fopen("/dev/null", "w"); }

// Times `put` of one input per iteration to the null device, through the C library's
// buffer of that FILE*, as a program's output to a file goes.
template <typename Impl, typename T, typename Check>
void run_file_case(benchmark::State& state, const std::vector<T>& in, Check check) {
  Impl impl;
  std::string problem = verify_file_impl(impl, in, check);
  if (!problem.empty()) {
    state.SkipWithError(problem.c_str());
    return;
  }
  impl.out = open_null_output();
  if (impl.out == nullptr) {
    state.SkipWithError("cannot open /dev/null");
    return;
  }
  size_t i = 0;
  for (auto _ : state) {
    impl.put(in[i]);
    benchmark::ClobberMemory();
    i = (i + 1) & (input_count - 1);
  }
  std::fclose(impl.out);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

// The `mixed` case formats the same line every time; its "inputs" are one record.
const std::vector<mixed_fields>& mixed_inputs() {
  static const std::vector<mixed_fields> v(input_count, inputs().mixed);
  return v;
}

// ===== Impls writing into reused storage
// ====================================================

// Storage for impls that write into a character array.
struct char_output {
  char data[256];
  size_t size = 0;
  std::string_view text() const { return std::string_view(data, size); }
  void set_size(int n) { size = n < 0 ? 0 : static_cast<size_t>(n); }
};

// zant::format_to into one memory buffer, cleared before each call.
struct zant_output {
  zant::memory_buffer buf;
  std::string_view text() const { return std::string_view(buf.data(), buf.size()); }
};

// `{}` of a number: an integer's digits, a float's shortest round-trip text.
struct zant_plain : zant_output {
  template <typename Number>
  void put(Number v) {
    buf.clear();
    zant::format_to(buf, "{}", v);
  }
};
// `{}` of an int appended to a reused std::string through a back_insert_iterator.
struct zant_back_inserter {
  std::string out;
  void put(int32_t v) {
    out.clear();
    zant::format_to(std::back_inserter(out), "{}", v);
  }
  std::string_view text() const { return out; }
};
// `{}` of an int into a character array through format_to_n, which never writes past
// the array; the result's size must be the whole text's.
struct zant_format_to_n : char_output {
  void put(int32_t v) {
    auto r = zant::format_to_n(data, static_cast<ptrdiff_t>(sizeof data), "{}", v);
    size = static_cast<size_t>(r.out - data);
    if (r.size != static_cast<ptrdiff_t>(size)) size = 0;  // fails the check
  }
};
// formatted_size of `{}` of an int. Its text is that many blanks, so that the check
// compares the length with std::to_chars's.
struct zant_formatted_size {
  size_t size = 0;
  void put(int32_t v) { size = zant::formatted_size("{}", v); }
  std::string_view text() const {
    static const std::string blanks(32, ' ');
    return std::string_view(blanks.data(), size < blanks.size() ? size : blanks.size());
  }
};

struct zant_padded : zant_output {
  void put(const std::string& s) {
    buf.clear();
    zant::format_to(buf, "{:>20}", s);
  }
};
struct zant_fixed2 : zant_output {
  void put(double v) {
    buf.clear();
    zant::format_to(buf, "{:.2f}", v);
  }
};
struct zant_mixed : zant_output {
  void put(const mixed_fields& f) {
    buf.clear();
    zant::format_to(buf, "{:.10f}:{:04}:{:+}:{}:{}:{}:%\n", f.fixed10, f.zero4, f.plus,
                    f.text, f.pointer, f.ch);
  }
};

// `%Y-%m-%d %H:%M:%S` of a time point, in UTC.
struct zant_timestamp : zant_output {
  void put(sys_seconds t) {
    buf.clear();
    zant::format_to(buf, "{:%Y-%m-%d %H:%M:%S}", t);
  }
};
// The C library's way: the calendar fields by gmtime_r, then strftime.
struct strftime_timestamp : char_output {
  void put(sys_seconds t) {
    std::time_t tt = static_cast<std::time_t>(t.time_since_epoch().count());
    std::tm fields;
    gmtime_r(&tt, &fields);
    size = std::strftime(data, sizeof data, "%Y-%m-%d %H:%M:%S", &fields);
  }
};

#if ZANT_BENCH_HAVE_RANGES
// `{}` of a range of ints: "[1, -2, 3]".
struct zant_range : zant_output {
  template <typename Range>
  void put(const Range& v) {
    buf.clear();
    zant::format_to(buf, "{}", v);
  }
};
#endif
}  // namespace

// The formatter of the `user_derived` case, as users write one: formatter<int>'s spec
// (here "{:>6}") applies to each coordinate, and the text around them goes through
// format_to(ctx.out(), ...).
template <>
struct zant::formatter<bench_point> : zant::formatter<int> {
  auto format(const bench_point& p, zant::format_context& ctx) const {
    zant::format_to(ctx.out(), "(");
    zant::formatter<int>::format(p.x, ctx);
    zant::format_to(ctx.out(), ", ");
    zant::formatter<int>::format(p.y, ctx);
    return zant::format_to(ctx.out(), ")");
  }
};

namespace {

// `{:>6}` of a bench_point through its derived formatter: "(    12,   -345)".
struct zant_user_derived : zant_output {
  void put(const bench_point& p) {
    buf.clear();
    zant::format_to(buf, "{:>6}", p);
  }
};
// The same text through snprintf.
struct snprintf_point : char_output {
  void put(const bench_point& p) {
    set_size(std::snprintf(data, sizeof data, "(%6d, %6d)", p.x, p.y));
  }
};

// The same text by hand: brackets, separators and std::to_chars for each element.
struct to_chars_range : char_output {
  template <typename Range>
  void put(const Range& v) {
    char* p = data;
    char* end = data + sizeof data;
    *p++ = '[';
    bool first = true;
    for (int x : v) {
      if (!first) {
        p[0] = ',';
        p[1] = ' ';
        p += 2;
      }
      first = false;
      p = std::to_chars(p, end, x).ptr;
    }
    *p++ = ']';
    size = static_cast<size_t>(p - data);
  }
};

struct to_chars_shortest : char_output {
  template <typename Number>
  void put(Number v) {
    auto r = std::to_chars(data, data + sizeof data, v);
    size = static_cast<size_t>(r.ptr - data);
  }
};
#if ZANT_BENCH_HAVE_TO_CHARS_FLOAT
struct to_chars_fixed2 : char_output {
  void put(double v) {
    auto r = std::to_chars(data, data + sizeof data, v, std::chars_format::fixed, 2);
    size = static_cast<size_t>(r.ptr - data);
  }
};
#endif

struct snprintf_int32 : char_output {
  void put(int32_t v) { set_size(std::snprintf(data, sizeof data, "%d", v)); }
};
struct snprintf_int64 : char_output {
  void put(int64_t v) {
    set_size(std::snprintf(data, sizeof data, "%lld", static_cast<long long>(v)));
  }
};
// %g prints 6 significant digits, all that the `double_short` inputs have.
struct snprintf_short : char_output {
  void put(double v) { set_size(std::snprintf(data, sizeof data, "%g", v)); }
};
struct snprintf_fixed2 : char_output {
  void put(double v) { set_size(std::snprintf(data, sizeof data, "%.2f", v)); }
};
struct snprintf_mixed : char_output {
  void put(const mixed_fields& f) {
    set_size(std::snprintf(data, sizeof data, "%0.10f:%04d:%+g:%s:%p:%c:%%\n", f.fixed10,
                           f.zero4, f.plus, f.text.c_str(), f.pointer, f.ch));
  }
};
struct snprintf_padded : char_output {
  void put(const std::string& s) {
    set_size(std::snprintf(data, sizeof data, "%20s", s.c_str()));
  }
};

// Impls that print to a FILE*: `out` is /dev/null while timed, a temporary file while
// checked (see run_file_case).
struct file_output {
  std::FILE* out = nullptr;
};
// The mixed line through zant::print.
struct zant_print_mixed : file_output {
  void put(const mixed_fields& f) {
    zant::print(out, "{:.10f}:{:04}:{:+}:{}:{}:{}:%\n", f.fixed10, f.zero4, f.plus,
                f.text, f.pointer, f.ch);
  }
};
// The same line through fprintf.
struct fprintf_mixed : file_output {
  void put(const mixed_fields& f) {
    std::fprintf(out, "%0.10f:%04d:%+g:%s:%p:%c:%%\n", f.fixed10, f.zero4, f.plus,
                 f.text.c_str(), f.pointer, f.ch);
  }
};
// The floor: fwrite of the finished line, formatted once beforehand (every mixed input
// is the same record, so its text is too).
struct fwrite_mixed : file_output {
  std::string line;
  fwrite_mixed() {
    const mixed_fields& f = inputs().mixed;
    char text[256];
    int n = std::snprintf(text, sizeof text, "%0.10f:%04d:%+g:%s:%p:%c:%%\n", f.fixed10,
                          f.zero4, f.plus, f.text.c_str(), f.pointer, f.ch);
    line.assign(text, n < 0 ? 0 : static_cast<size_t>(n));
  }
  void put(const mixed_fields&) { std::fwrite(line.data(), 1, line.size(), out); }
};

// One ostringstream, emptied (keeping its storage) and reset to default flags before
// each call.
struct stream_output {
  std::ostringstream os;
  std::string empty;
  void reset() {
    os.str(empty);
    os.flags(std::ios_base::dec | std::ios_base::skipws);
    os.precision(6);
    os.fill(' ');
  }
  std::string text() const { return os.str(); }
};
struct ostringstream_number : stream_output {
  template <typename Number>
  void put(Number v) {
    reset();
    os << v;
  }
};
struct ostringstream_fixed2 : stream_output {
  void put(double v) {
    reset();
    os << std::fixed << std::setprecision(2) << v;
  }
};
struct ostringstream_mixed : stream_output {
  void put(const mixed_fields& f) {
    reset();
    os << std::fixed << std::setprecision(10) << f.fixed10 << ':' << std::setfill('0')
       << std::setw(4) << f.zero4 << ':' << std::defaultfloat << std::setprecision(6)
       << std::showpos << f.plus << std::noshowpos << ':' << f.text << ':' << f.pointer
       << ':' << f.ch << ":%\n";
  }
};
struct ostringstream_padded : stream_output {
  void put(const std::string& s) {
    reset();
    os << std::setw(20) << s;
  }
};

#if ZANT_BENCH_HAVE_ABSL
struct absl_int32 : char_output {
  void put(int32_t v) { set_size(absl::SNPrintF(data, sizeof data, "%d", v)); }
};
struct absl_int64 : char_output {
  void put(int64_t v) { set_size(absl::SNPrintF(data, sizeof data, "%d", v)); }
};
struct absl_short : char_output {
  void put(double v) { set_size(absl::SNPrintF(data, sizeof data, "%g", v)); }
};
struct absl_fixed2 : char_output {
  void put(double v) { set_size(absl::SNPrintF(data, sizeof data, "%.2f", v)); }
};
struct absl_mixed : char_output {
  void put(const mixed_fields& f) {
    set_size(absl::SNPrintF(data, sizeof data, "%0.10f:%04d:%+g:%s:%p:%c:%%\n", f.fixed10,
                            f.zero4, f.plus, f.text, f.pointer, f.ch));
  }
};
struct absl_padded : char_output {
  void put(const std::string& s) {
    set_size(absl::SNPrintF(data, sizeof data, "%20s", s));
  }
};
#endif  // ZANT_BENCH_HAVE_ABSL

#if ZANT_BENCH_HAVE_DOUBLE_CONVERSION
// A converter laid out like zant's default output: "1.0", "1e+16", "1e-05", fixed from
// 1e-4 up to (not including) 1e16.
const double_conversion::DoubleToStringConverter& zant_like_converter() {
  using dc = double_conversion::DoubleToStringConverter;
  static const dc converter(dc::EMIT_POSITIVE_EXPONENT_SIGN |
                                dc::EMIT_TRAILING_DECIMAL_POINT |
                                dc::EMIT_TRAILING_ZERO_AFTER_POINT,
                            "inf", "nan", 'e', -4, 16, 0, 0, 2);
  return converter;
}
struct double_conversion_shortest : char_output {
  void put(double v) {
    double_conversion::StringBuilder sb(data, sizeof data);
    zant_like_converter().ToShortest(v, &sb);
    size = static_cast<size_t>(sb.position());
  }
  void put(float v) {
    double_conversion::StringBuilder sb(data, sizeof data);
    zant_like_converter().ToShortestSingle(v, &sb);
    size = static_cast<size_t>(sb.position());
  }
};
struct double_conversion_fixed2 : char_output {
  void put(double v) {
    double_conversion::StringBuilder sb(data, sizeof data);
    zant_like_converter().ToFixed(v, 2, &sb);
    size = static_cast<size_t>(sb.position());
  }
};
#endif  // ZANT_BENCH_HAVE_DOUBLE_CONVERSION

#if ZANT_BENCH_HAVE_BOOST
// Boost.Format's only output is a std::string; it is assigned into one reused string.
// The format object is built per call, as users write it, so that the format string
// is parsed on every call as it is for zant and printf.
struct boost_output {
  std::string out;
  std::string_view text() const { return out; }
};
struct boost_int : boost_output {
  template <typename Int>
  void put(Int v) {
    out = boost::str(boost::format("%d") % v);
  }
};
struct boost_short : boost_output {
  void put(double v) { out = boost::str(boost::format("%g") % v); }
};
struct boost_fixed2 : boost_output {
  void put(double v) { out = boost::str(boost::format("%.2f") % v); }
};
struct boost_mixed : boost_output {
  void put(const mixed_fields& f) {
    out = boost::str(boost::format("%0.10f:%04d:%+g:%s:%p:%c:%%\n") % f.fixed10 %
                     f.zero4 % f.plus % f.text % f.pointer % f.ch);
  }
};
struct boost_padded : boost_output {
  void put(const std::string& s) { out = boost::str(boost::format("%20s") % s); }
};
#endif  // ZANT_BENCH_HAVE_BOOST

// ===== Impls returning a new std::string (int32_string)
// =====================================

struct zant_string {
  std::string make(int32_t v) const { return zant::format("{}", v); }
};
struct zant_to_string_string {
  std::string make(int32_t v) const { return zant::to_string(v); }
};
struct to_string_string {
  std::string make(int32_t v) const { return std::to_string(v); }
};
struct ostringstream_string {
  std::string make(int32_t v) const {
    std::ostringstream os;
    os << v;
    return os.str();
  }
};
#if ZANT_BENCH_HAVE_ABSL
struct absl_string {
  std::string make(int32_t v) const { return absl::StrFormat("%d", v); }
};
#endif
#if ZANT_BENCH_HAVE_BOOST
struct boost_string {
  std::string make(int32_t v) const { return boost::str(boost::format("%d") % v); }
};
#endif

// ===== Registration
// =========================================================================

// CASE/IMPL -> a loop that runs the impl `calls` times over the inputs, for profiling
// under valgrind without the benchmark machinery (see --zant_profile in main).
std::map<std::string, std::function<void(size_t calls)>>& profile_loops() {
  static std::map<std::string, std::function<void(size_t)>> loops;
  return loops;
}

template <typename Impl, typename T, typename Check>
void add_buffer(const char* name, const std::vector<T>& in, Check check) {
  benchmark::RegisterBenchmark(name, [&in, check](benchmark::State& state) {
    run_buffer_case<Impl>(state, in, check);
  });
  profile_loops()[name] = [&in](size_t calls) {
    Impl impl;
    for (size_t i = 0; i < calls; ++i) {
      impl.put(in[i & (input_count - 1)]);
      benchmark::DoNotOptimize(impl);
      benchmark::ClobberMemory();
    }
  };
}
template <typename Impl, typename T, typename Check>
void add_string(const char* name, const std::vector<T>& in, Check check) {
  benchmark::RegisterBenchmark(name, [&in, check](benchmark::State& state) {
    run_string_case<Impl>(state, in, check);
  });
  profile_loops()[name] = [&in](size_t calls) {
    Impl impl;
    for (size_t i = 0; i < calls; ++i) {
      std::string s = impl.make(in[i & (input_count - 1)]);
      benchmark::DoNotOptimize(s);
    }
  };
}

template <typename Impl, typename T, typename Check>
void add_file(const char* name, const std::vector<T>& in, Check check) {
  benchmark::RegisterBenchmark(name, [&in, check](benchmark::State& state) {
    run_file_case<Impl>(state, in, check);
  });
  profile_loops()[name] = [&in](size_t calls) {
    Impl impl;
    impl.out = open_null_output();
    if (impl.out == nullptr) throw std::runtime_error("cannot open /dev/null");
    for (size_t i = 0; i < calls; ++i) {
      impl.put(in[i & (input_count - 1)]);
      benchmark::ClobberMemory();
    }
    std::fclose(impl.out);
  };
}

// ----- Prepared format strings (ZANT_PREPARED): the zant_prepared impls of the cases
// whose format string is a constant, each the zant impl's call with its string prepared
// at compile time.
struct zant_prepared_plain : zant_output {
  template <typename Number>
  void put(Number v) {
    buf.clear();
    zant::format_to(buf, ZANT_PREPARED("{}"), v);
  }
};
struct zant_prepared_padded : zant_output {
  void put(const std::string& s) {
    buf.clear();
    zant::format_to(buf, ZANT_PREPARED("{:>20}"), s);
  }
};
struct zant_prepared_fixed2 : zant_output {
  void put(double v) {
    buf.clear();
    zant::format_to(buf, ZANT_PREPARED("{:.2f}"), v);
  }
};
struct zant_prepared_mixed : zant_output {
  void put(const mixed_fields& f) {
    buf.clear();
    zant::format_to(buf, ZANT_PREPARED("{:.10f}:{:04}:{:+}:{}:{}:{}:%\n"), f.fixed10,
                    f.zero4, f.plus, f.text, f.pointer, f.ch);
  }
};

void register_prepared(const input_set& in) {
  add_buffer<zant_prepared_plain>("int32/zant_prepared", in.int32s,
                                  check_integer<int32_t>);
  add_buffer<zant_prepared_plain>("double_shortest/zant_prepared", in.any_doubles,
                                  check_shortest<double>);
  add_buffer<zant_prepared_plain>("double_short/zant_prepared", in.short_doubles,
                                  check_shortest<double>);
  add_buffer<zant_prepared_fixed2>("double_fixed2/zant_prepared", in.fixed_doubles,
                                   check_fixed2);
  add_buffer<zant_prepared_mixed>("mixed/zant_prepared", mixed_inputs(), check_mixed);
  add_buffer<zant_prepared_padded>("padded_string/zant_prepared", in.short_strings,
                                   check_padded);
}
// ----- (end of the prepared impls)

// Registers every CASE/IMPL pair whose impl is compiled in, zant first in each case.
void register_all() {
  const input_set& in = inputs();
  auto int32_check = check_integer<int32_t>;
  auto int64_check = check_integer<int64_t>;

  add_buffer<zant_plain>("int32/zant", in.int32s, int32_check);
  add_buffer<to_chars_shortest>("int32/to_chars", in.int32s, int32_check);
  add_buffer<snprintf_int32>("int32/snprintf", in.int32s, int32_check);
  add_buffer<ostringstream_number>("int32/ostringstream", in.int32s, int32_check);
#if ZANT_BENCH_HAVE_ABSL
  add_buffer<absl_int32>("int32/absl", in.int32s, int32_check);
#endif
#if ZANT_BENCH_HAVE_BOOST
  add_buffer<boost_int>("int32/boost", in.int32s, int32_check);
#endif

  add_buffer<zant_plain>("int64/zant", in.int64s, int64_check);
  add_buffer<to_chars_shortest>("int64/to_chars", in.int64s, int64_check);
  add_buffer<snprintf_int64>("int64/snprintf", in.int64s, int64_check);
  add_buffer<ostringstream_number>("int64/ostringstream", in.int64s, int64_check);
#if ZANT_BENCH_HAVE_ABSL
  add_buffer<absl_int64>("int64/absl", in.int64s, int64_check);
#endif
#if ZANT_BENCH_HAVE_BOOST
  add_buffer<boost_int>("int64/boost", in.int64s, int64_check);
#endif

  add_string<zant_string>("int32_string/zant", in.int32s, int32_check);
  add_string<zant_to_string_string>("int32_string/zant_to_string", in.int32s,
                                    int32_check);
  add_string<to_string_string>("int32_string/to_string", in.int32s, int32_check);
  add_string<ostringstream_string>("int32_string/ostringstream", in.int32s, int32_check);
#if ZANT_BENCH_HAVE_ABSL
  add_string<absl_string>("int32_string/absl", in.int32s, int32_check);
#endif
#if ZANT_BENCH_HAVE_BOOST
  add_string<boost_string>("int32_string/boost", in.int32s, int32_check);
#endif

  // The other ways out of zant, beside int32/zant's memory buffer: a std::string through
  // a back_insert_iterator, a bounded array, and the length alone.
  add_buffer<zant_back_inserter>("int32_back_inserter/zant", in.int32s, int32_check);
  add_buffer<zant_format_to_n>("int32_format_to_n/zant", in.int32s, int32_check);
  add_buffer<zant_formatted_size>("int32_formatted_size/zant", in.int32s,
                                  check_integer_size<int32_t>);

  // Shortest round-trip text: printf, iostreams, absl and Boost.Format have no such
  // conversion (%.17g is longer, different work), so only the shortest-capable impls.
  auto double_shortest_check = check_shortest<double>;
  add_buffer<zant_plain>("double_shortest/zant", in.any_doubles, double_shortest_check);
#if ZANT_BENCH_HAVE_TO_CHARS_FLOAT
  add_buffer<to_chars_shortest>("double_shortest/to_chars", in.any_doubles,
                                double_shortest_check);
#endif
#if ZANT_BENCH_HAVE_DOUBLE_CONVERSION
  add_buffer<double_conversion_shortest>("double_shortest/double_conversion",
                                         in.any_doubles, double_shortest_check);
#endif

  // At most 6 significant digits: shortest output and %g print the same digits.
  add_buffer<zant_plain>("double_short/zant", in.short_doubles, check_shortest<double>);
#if ZANT_BENCH_HAVE_TO_CHARS_FLOAT
  add_buffer<to_chars_shortest>("double_short/to_chars", in.short_doubles,
                                check_shortest<double>);
#endif
  add_buffer<snprintf_short>("double_short/snprintf", in.short_doubles,
                             check_reads_back<double>);
  add_buffer<ostringstream_number>("double_short/ostringstream", in.short_doubles,
                                   check_reads_back<double>);
#if ZANT_BENCH_HAVE_ABSL
  add_buffer<absl_short>("double_short/absl", in.short_doubles, check_reads_back<double>);
#endif
#if ZANT_BENCH_HAVE_DOUBLE_CONVERSION
  add_buffer<double_conversion_shortest>("double_short/double_conversion",
                                         in.short_doubles, check_shortest<double>);
#endif
#if ZANT_BENCH_HAVE_BOOST
  add_buffer<boost_short>("double_short/boost", in.short_doubles,
                          check_reads_back<double>);
#endif

  add_buffer<zant_fixed2>("double_fixed2/zant", in.fixed_doubles, check_fixed2);
#if ZANT_BENCH_HAVE_TO_CHARS_FLOAT
  add_buffer<to_chars_fixed2>("double_fixed2/to_chars", in.fixed_doubles, check_fixed2);
#endif
  add_buffer<snprintf_fixed2>("double_fixed2/snprintf", in.fixed_doubles, check_fixed2);
  add_buffer<ostringstream_fixed2>("double_fixed2/ostringstream", in.fixed_doubles,
                                   check_fixed2);
#if ZANT_BENCH_HAVE_ABSL
  add_buffer<absl_fixed2>("double_fixed2/absl", in.fixed_doubles, check_fixed2);
#endif
#if ZANT_BENCH_HAVE_DOUBLE_CONVERSION
  add_buffer<double_conversion_fixed2>("double_fixed2/double_conversion",
                                       in.fixed_doubles, check_fixed2);
#endif
#if ZANT_BENCH_HAVE_BOOST
  add_buffer<boost_fixed2>("double_fixed2/boost", in.fixed_doubles, check_fixed2);
#endif

  auto float_shortest_check = check_shortest<float>;
  add_buffer<zant_plain>("float_shortest/zant", in.any_floats, float_shortest_check);
#if ZANT_BENCH_HAVE_TO_CHARS_FLOAT
  add_buffer<to_chars_shortest>("float_shortest/to_chars", in.any_floats,
                                float_shortest_check);
#endif
#if ZANT_BENCH_HAVE_DOUBLE_CONVERSION
  add_buffer<double_conversion_shortest>("float_shortest/double_conversion",
                                         in.any_floats, float_shortest_check);
#endif

  add_buffer<zant_mixed>("mixed/zant", mixed_inputs(), check_mixed);
  add_buffer<snprintf_mixed>("mixed/snprintf", mixed_inputs(), check_mixed);
  add_buffer<ostringstream_mixed>("mixed/ostringstream", mixed_inputs(), check_mixed);
#if ZANT_BENCH_HAVE_ABSL
  add_buffer<absl_mixed>("mixed/absl", mixed_inputs(), check_mixed);
#endif
#if ZANT_BENCH_HAVE_BOOST
  add_buffer<boost_mixed>("mixed/boost", mixed_inputs(), check_mixed);
#endif

  // The mixed line printed to a FILE* (the null device): zant::print, fprintf, and
  // fwrite of the finished text, the least that any printing can cost.
  add_file<zant_print_mixed>("print_mixed/zant", mixed_inputs(), check_mixed);
  add_file<fprintf_mixed>("print_mixed/fprintf", mixed_inputs(), check_mixed);
  add_file<fwrite_mixed>("print_mixed/fwrite", mixed_inputs(), check_mixed);

  add_buffer<zant_timestamp>("timestamp/zant", in.times, check_timestamp);
  add_buffer<strftime_timestamp>("timestamp/strftime", in.times, check_timestamp);

  // 16 ints as "[a, b, ...]": zant formats the range itself (a std::array and a
  // std::vector); the peer writes the brackets and separators around std::to_chars.
#if ZANT_BENCH_HAVE_RANGES
  add_buffer<zant_range>("range16/zant", in.int_arrays, check_int_range<int_array16>);
  add_buffer<zant_range>("range16/zant_vector", in.int_vectors,
                         check_int_range<std::vector<int>>);
#endif
  add_buffer<to_chars_range>("range16/to_chars", in.int_arrays,
                             check_int_range<int_array16>);

  // A user's type whose formatter derives from formatter<int>.
  add_buffer<zant_user_derived>("user_derived/zant", in.points, check_point);
  add_buffer<snprintf_point>("user_derived/snprintf", in.points, check_point);

  add_buffer<zant_padded>("padded_string/zant", in.short_strings, check_padded);
  register_prepared(in);
  add_buffer<snprintf_padded>("padded_string/snprintf", in.short_strings, check_padded);
  add_buffer<ostringstream_padded>("padded_string/ostringstream", in.short_strings,
                                   check_padded);
#if ZANT_BENCH_HAVE_ABSL
  add_buffer<absl_padded>("padded_string/absl", in.short_strings, check_padded);
#endif
#if ZANT_BENCH_HAVE_BOOST
  add_buffer<boost_padded>("padded_string/boost", in.short_strings, check_padded);
#endif
}

}  // namespace

// Besides the benchmark flags, `--zant_profile=CASE/IMPL [--zant_profile_calls=N]` runs
// only that impl N times (default 1000000) with no timing, so that
// `valgrind --tool=callgrind` counts the instructions of the formatting calls and
// little else.
int main(int argc, char** argv) {
  register_all();
  std::string profile;
  size_t calls = 1000000;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg(argv[i]);
    if (arg.substr(0, 15) == "--zant_profile=") profile = std::string(arg.substr(15));
    if (arg.substr(0, 21) == "--zant_profile_calls=")
      calls = std::strtoull(argv[i] + 21, nullptr, 10);
  }
  if (!profile.empty()) {
    auto it = profile_loops().find(profile);
    if (it == profile_loops().end()) {
      std::fprintf(stderr, "zant-bench: no benchmark named %s\n", profile.c_str());
      return 1;
    }
    try {
      it->second(calls);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "zant-bench: %s failed: %s\n", profile.c_str(), e.what());
      return 1;
    }
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
