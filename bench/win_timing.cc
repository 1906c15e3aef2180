// zant-win-timing: a self-timing comparison of zant with the C runtime's formatting and
// std::to_chars, for builds that have no Google Benchmark (the mingw-w64 build, run
// under wine); it builds and runs natively too.
//
// On Windows the peers are the C runtime's own `_snprintf` (msvcrt.dll's: mingw-w64's
// headers map that name straight to the DLL), mingw-w64's C99 `__mingw_snprintf` (what
// `snprintf` is in C++ code built with mingw-w64's libstdc++), std::to_chars and
// std::to_string; elsewhere the C library's `snprintf` stands for both printf peers.
//
// zant's impls are its run-time call (`zant`) and the same call with the format string
// prepared at compile time (`zant_prepared`, <zant/prepared.h>).
//
// Every impl formats the same pre-generated inputs (one fixed seed, 1024 values cycled)
// into storage it reuses, and each impl's output for every input is checked before any
// timing; an impl that fails is reported and left out. Timing is in rounds: each round
// times one batch of every impl of every case, in an order rotated from round to round
// so that no impl always follows the same neighbour, and each impl keeps its best and
// its median batch. The table is Markdown, ready for bench/README.md.
//
//   zant-win-timing [--rounds=N] [--batch-ms=M] [--filter=TEXT]
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "zant/format.h"
#include "zant/prepared.h"

namespace {

// ===== Inputs
// ===============================================================================

constexpr size_t input_count = 1024;  // a power of two: the loops wrap with a mask
static_assert((input_count & (input_count - 1)) == 0, "input_count: a power of two");

// The fields of the `mixed` line, held at run time so that no call can be folded.
struct mixed_fields {
  double fixed10;  // {:.10f}
  int zero4;       // {:04}
  double plus;     // {:+}
  std::string text;
  const void* pointer;
  char ch;
};

// The inputs of zant-bench's cases of the same names (same seed, same generators), so
// that the two tables describe the same work.
struct input_set {
  std::vector<int32_t> int32s;
  std::vector<double> any_doubles;         // finite doubles from random bit patterns
  std::vector<double> short_doubles;       // m / 10^k, m < 10^6, k <= 4 (prices)
  std::vector<double> fixed_doubles;       // magnitudes 10^-3 to 10^6, both signs
  std::vector<std::string> short_strings;  // 1 to 12 letters
  std::vector<mixed_fields> mixed;         // one record, input_count times
};

input_set make_inputs() {
  std::mt19937_64 rng(20240611);
  input_set in;
  for (size_t i = 0; i < input_count; ++i) {
    in.int32s.push_back(static_cast<int32_t>(static_cast<uint32_t>(rng())));
    rng();  // zant-bench's int64 input
  }
  while (in.any_doubles.size() < input_count) {
    uint64_t bits = rng();
    double d;
    std::memcpy(&d, &bits, sizeof d);
    if (std::isfinite(d)) in.any_doubles.push_back(d);
  }
  size_t floats = 0;  // zant-bench's float inputs, drawn but not used here
  while (floats < input_count) {
    uint32_t bits = static_cast<uint32_t>(rng());
    float f;
    std::memcpy(&f, &bits, sizeof f);
    if (std::isfinite(f)) ++floats;
  }
  static const double scale[] = {1, 10, 100, 1000, 10000};
  for (size_t i = 0; i < input_count; ++i) {
    uint64_t r = rng();
    double m = static_cast<double>(1 + (r >> 32) % 999999);
    in.short_doubles.push_back(m / scale[(r & 0xffffffff) % 5]);
  }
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
  static const int pointee = 0;
  in.mixed.assign(input_count, mixed_fields{1.234, 42, 3.13, "hello", &pointee, 'x'});
  return in;
}

const input_set& inputs() {
  static const input_set in = make_inputs();
  return in;
}

// Keeps the compiler from dropping or merging stores whose results nothing reads.
inline void escape(const void* p) {
#if defined(__GNUC__)
  asm volatile("" : : "g"(p) : "memory");
#else
  static const void* volatile sink;
  sink = p;
#endif
}

// ===== Output checks
// ========================================================================
//
// The references are std::to_chars and text built here by hand, not the printf family,
// which is under test. Each returns an empty string when `out` is right for `v`.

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

std::string to_chars_text(int32_t v) {
  char ref[16];
  return std::string(ref, std::to_chars(ref, ref + sizeof ref, v).ptr);
}

std::string check_int32(int32_t v, std::string_view out) {
  std::string expected = to_chars_text(v);
  return out == expected ? std::string() : describe("integer", out, expected);
}

// A decimal text as its significant digits (no leading or trailing zeros) and the
// power of ten of the first one: "0.0120" and "1.2e-2" both give {"12", -2}. The sign
// is kept as a leading '-' of the digits.
struct decimal {
  std::string digits;
  int exponent = 0;
  bool operator==(const decimal& o) const {
    return digits == o.digits && exponent == o.exponent;
  }
};

decimal parse_decimal(std::string_view text) {
  decimal d;
  bool negative = !text.empty() && text[0] == '-';
  if (negative) text.remove_prefix(1);
  int point = -1, count = 0, first = -1;
  size_t i = 0;
  for (; i < text.size() && text[i] != 'e' && text[i] != 'E'; ++i) {
    if (text[i] == '.') {
      point = count;
      continue;
    }
    if (text[i] != '0' && first < 0) first = count;
    if (first >= 0) d.digits += text[i];
    ++count;
  }
  if (point < 0) point = count;
  int e = i < text.size() ? std::atoi(std::string(text.substr(i + 1)).c_str()) : 0;
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  if (d.digits.empty()) return decimal{negative ? "-0" : "0", 0};
  d.exponent = point - first - 1 + e;
  if (negative) d.digits.insert(0, 1, '-');
  return d;
}

// The same digits and decimal exponent as std::to_chars's shortest round-trip text in
// scientific form: the layout (exponent or not, "1.0") may differ, the number may not.
// std::to_chars's own plain form is taken as it is: where that is no longer than the
// scientific one it writes a large integer's every digit ("1018231673103374848").
std::string check_shortest(double v, std::string_view out) {
  char ref[64];
  std::string_view expected(
      ref,
      std::to_chars(ref, ref + sizeof ref, v, std::chars_format::scientific).ptr - ref);
  if (parse_decimal(out) == parse_decimal(expected)) return std::string();
  char plain[64];
  if (out ==
      std::string_view(plain, std::to_chars(plain, plain + sizeof plain, v).ptr - plain))
    return std::string();
  return describe("shortest", out, expected);
}

// The value of `%g`, which prints the 6 significant digits the `double_short` inputs
// have: the same decimal as the shortest text.
std::string check_short(double v, std::string_view out) { return check_shortest(v, out); }

std::string check_fixed2(double v, std::string_view out) {
  char ref[64];
  std::string_view expected(
      ref,
      std::to_chars(ref, ref + sizeof ref, v, std::chars_format::fixed, 2).ptr - ref);
  return out == expected ? std::string() : describe("{:.2f}", out, expected);
}

std::string check_padded(const std::string& v, std::string_view out) {
  std::string expected = v.size() < 20 ? std::string(20 - v.size(), ' ') + v : v;
  return out == expected ? std::string() : describe("{:>20}", out, expected);
}

// "1.2340000000:0042:+3.13:hello:POINTER:x:%\n", field by field. The pointer's form
// differs between C runtimes (msvcrt writes 16 upper-case hex digits, glibc and zant
// "0x" and lower-case ones), so it is read back as hex and compared as a value.
std::string check_mixed(const mixed_fields& f, std::string_view out) {
  char ref[64];
  std::string expected(
      ref,
      std::to_chars(ref, ref + sizeof ref, f.fixed10, std::chars_format::fixed, 10).ptr);
  std::string zero4 = to_chars_text(f.zero4);
  expected += ":" + std::string(zero4.size() < 4 ? 4 - zero4.size() : 0, '0') + zero4;
  expected += ":+" + std::string(ref, std::to_chars(ref, ref + sizeof ref, f.plus).ptr);
  expected += ":" + f.text + ":";
  std::string tail = ":" + std::string(1, f.ch) + ":%\n";
  if (out.size() < expected.size() + tail.size() ||
      out.substr(0, expected.size()) != expected ||
      out.substr(out.size() - tail.size()) != tail)
    return describe("mixed", out, expected + "POINTER" + tail);
  std::string pointer(
      out.substr(expected.size(), out.size() - expected.size() - tail.size()));
  std::string_view hex = pointer;
  if (hex.size() > 2 && hex[0] == '0' && (hex[1] == 'x' || hex[1] == 'X'))
    hex.remove_prefix(2);
  uint64_t value = 0;
  auto r = std::from_chars(hex.data(), hex.data() + hex.size(), value, 16);
  if (hex.empty() || r.ptr != hex.data() + hex.size() ||
      value != static_cast<uint64_t>(reinterpret_cast<uintptr_t>(f.pointer)))
    return describe("mixed: the pointer", pointer, "its value in hex");
  return std::string();
}

// ===== Impls
// ================================================================================
//
// Each writes the text of one input into storage it reuses: put(v), then text().

struct char_output {
  char data[256];
  size_t size = 0;
  std::string_view text() const { return std::string_view(data, size); }
  void set_size(int n) { size = n < 0 ? 0 : static_cast<size_t>(n); }
};

struct zant_output {
  zant::memory_buffer buf;
  std::string_view text() const { return std::string_view(buf.data(), buf.size()); }
};

// The printf peers, by the names the table shows.
#ifdef _WIN32
// msvcrt.dll's own; it does not count a terminating null when the text fills the
// buffer, which these texts never do.
#define ZANT_TIMING_CRT_SNPRINTF _snprintf
#define ZANT_TIMING_CRT_NAME "_snprintf"
// mingw-w64's C99 implementation, compiled into the program.
#define ZANT_TIMING_C99_SNPRINTF __mingw_snprintf
#define ZANT_TIMING_C99_NAME "mingw_snprintf"
#else
#define ZANT_TIMING_CRT_SNPRINTF std::snprintf
#define ZANT_TIMING_CRT_NAME "snprintf"
#endif

// The printf impls of one peer, in namespace NS, each calling the function F directly
// (a wrapper taking `...` would add a va_list hop that the peer's callers do not pay).
#define ZANT_TIMING_PRINTF_IMPLS(NS, F)                                                  \
  namespace NS {                                                                         \
  struct int32 : char_output {                                                           \
    void put(int32_t v) { set_size(F(data, sizeof data, "%d", v)); }                     \
  };                                                                                     \
  struct short_g : char_output {                                                         \
    void put(double v) { set_size(F(data, sizeof data, "%g", v)); }                      \
  };                                                                                     \
  struct fixed2 : char_output {                                                          \
    void put(double v) { set_size(F(data, sizeof data, "%.2f", v)); }                    \
  };                                                                                     \
  struct mixed : char_output {                                                           \
    void put(const mixed_fields& f) {                                                    \
      set_size(F(data, sizeof data, "%0.10f:%04d:%+g:%s:%p:%c:%%\n", f.fixed10, f.zero4, \
                 f.plus, f.text.c_str(), f.pointer, f.ch));                              \
    }                                                                                    \
  };                                                                                     \
  struct padded : char_output {                                                          \
    void put(const std::string& s) {                                                     \
      set_size(F(data, sizeof data, "%20s", s.c_str()));                                 \
    }                                                                                    \
  };                                                                                     \
  /* int32_string: the digits, then a new std::string of them. */                        \
  struct int32_string {                                                                  \
    std::string out;                                                                     \
    void put(int32_t v) {                                                                \
      char digits[16];                                                                   \
      int n = F(digits, sizeof digits, "%d", v);                                         \
      out = std::string(digits, n < 0 ? 0 : static_cast<size_t>(n));                     \
    }                                                                                    \
    std::string_view text() const { return out; }                                        \
  };                                                                                     \
  }

ZANT_TIMING_PRINTF_IMPLS(crt, ZANT_TIMING_CRT_SNPRINTF)
#ifdef _WIN32
ZANT_TIMING_PRINTF_IMPLS(c99, ZANT_TIMING_C99_SNPRINTF)
#endif
#undef ZANT_TIMING_PRINTF_IMPLS

struct zant_plain : zant_output {
  template <typename Number>
  void put(Number v) {
    buf.clear();
    zant::format_to(buf, "{}", v);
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
struct zant_padded : zant_output {
  void put(const std::string& s) {
    buf.clear();
    zant::format_to(buf, "{:>20}", s);
  }
};

// The same calls with the format string prepared at compile time (<zant/prepared.h>).
struct zant_prepared_plain : zant_output {
  template <typename Number>
  void put(Number v) {
    buf.clear();
    zant::format_to(buf, ZANT_PREPARED("{}"), v);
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
struct zant_prepared_padded : zant_output {
  void put(const std::string& s) {
    buf.clear();
    zant::format_to(buf, ZANT_PREPARED("{:>20}"), s);
  }
};

// The string cases return a new std::string per value, moved into `out` (the old
// string's storage is freed there).
struct zant_format_string {
  std::string out;
  void put(int32_t v) { out = zant::format("{}", v); }
  std::string_view text() const { return out; }
};
struct zant_to_string {
  std::string out;
  void put(int32_t v) { out = zant::to_string(v); }
  std::string_view text() const { return out; }
};
struct std_to_string {
  std::string out;
  void put(int32_t v) { out = std::to_string(v); }
  std::string_view text() const { return out; }
};

struct to_chars_plain : char_output {
  template <typename Number>
  void put(Number v) {
    size = static_cast<size_t>(std::to_chars(data, data + sizeof data, v).ptr - data);
  }
};
struct to_chars_fixed2 : char_output {
  void put(double v) {
    auto r = std::to_chars(data, data + sizeof data, v, std::chars_format::fixed, 2);
    size = static_cast<size_t>(r.ptr - data);
  }
};

// ===== Registration and timing
// ==============================================================

struct entry {
  std::string case_name;
  std::string impl;
  std::function<std::string()> verify;  // the first failed check, or empty
  std::function<void(size_t calls)> run;
  std::vector<double> ns_per_call;  // one per round
  std::string problem;
};

std::vector<entry>& entries() {
  static std::vector<entry> all;
  return all;
}

template <typename Impl, typename T, typename Check>
void add(const char* case_name, const char* impl_name, const std::vector<T>& in,
         Check check) {
  // One impl object per entry, alive for the whole run, as a caller's storage would be.
  auto impl = std::make_shared<Impl>();
  entry e;
  e.case_name = case_name;
  e.impl = impl_name;
  e.verify = [impl, &in, check]() -> std::string {
    try {
      for (const T& v : in) {
        impl->put(v);
        std::string problem = check(v, impl->text());
        if (!problem.empty()) return problem;
      }
    } catch (const std::exception& ex) {
      return std::string("exception: ") + ex.what();
    }
    return std::string();
  };
  e.run = [impl, &in](size_t calls) {
    Impl& object = *impl;
    for (size_t i = 0; i < calls; ++i) {
      object.put(in[i & (input_count - 1)]);
      escape(&object);
    }
  };
  entries().push_back(std::move(e));
}

void register_all() {
  const input_set& in = inputs();
#ifdef _WIN32
#define ZANT_TIMING_C99(case_name, impl, values, check) \
  add<c99::impl>(case_name, ZANT_TIMING_C99_NAME, values, check)
#else
#define ZANT_TIMING_C99(case_name, impl, values, check)
#endif
#define ZANT_TIMING_PREPARED(case_name, impl, values, check) \
  add<impl>(case_name, "zant_prepared", values, check)

  add<zant_plain>("int32", "zant", in.int32s, check_int32);
  ZANT_TIMING_PREPARED("int32", zant_prepared_plain, in.int32s, check_int32);
  add<to_chars_plain>("int32", "to_chars", in.int32s, check_int32);
  add<crt::int32>("int32", ZANT_TIMING_CRT_NAME, in.int32s, check_int32);
  ZANT_TIMING_C99("int32", int32, in.int32s, check_int32);

  add<zant_format_string>("int32_string", "zant", in.int32s, check_int32);
  add<zant_to_string>("int32_string", "zant_to_string", in.int32s, check_int32);
  add<std_to_string>("int32_string", "to_string", in.int32s, check_int32);
  add<crt::int32_string>("int32_string", ZANT_TIMING_CRT_NAME, in.int32s, check_int32);
  ZANT_TIMING_C99("int32_string", int32_string, in.int32s, check_int32);

  add<zant_plain>("double_shortest", "zant", in.any_doubles, check_shortest);
  ZANT_TIMING_PREPARED("double_shortest", zant_prepared_plain, in.any_doubles,
                       check_shortest);
  add<to_chars_plain>("double_shortest", "to_chars", in.any_doubles, check_shortest);

  add<zant_plain>("double_short", "zant", in.short_doubles, check_shortest);
  ZANT_TIMING_PREPARED("double_short", zant_prepared_plain, in.short_doubles,
                       check_shortest);
  add<to_chars_plain>("double_short", "to_chars", in.short_doubles, check_shortest);
  add<crt::short_g>("double_short", ZANT_TIMING_CRT_NAME, in.short_doubles, check_short);
  ZANT_TIMING_C99("double_short", short_g, in.short_doubles, check_short);

  add<zant_fixed2>("double_fixed2", "zant", in.fixed_doubles, check_fixed2);
  ZANT_TIMING_PREPARED("double_fixed2", zant_prepared_fixed2, in.fixed_doubles,
                       check_fixed2);
  add<to_chars_fixed2>("double_fixed2", "to_chars", in.fixed_doubles, check_fixed2);
  add<crt::fixed2>("double_fixed2", ZANT_TIMING_CRT_NAME, in.fixed_doubles, check_fixed2);
  ZANT_TIMING_C99("double_fixed2", fixed2, in.fixed_doubles, check_fixed2);

  add<zant_mixed>("mixed", "zant", in.mixed, check_mixed);
  ZANT_TIMING_PREPARED("mixed", zant_prepared_mixed, in.mixed, check_mixed);
  add<crt::mixed>("mixed", ZANT_TIMING_CRT_NAME, in.mixed, check_mixed);
  ZANT_TIMING_C99("mixed", mixed, in.mixed, check_mixed);

  add<zant_padded>("padded_string", "zant", in.short_strings, check_padded);
  ZANT_TIMING_PREPARED("padded_string", zant_prepared_padded, in.short_strings,
                       check_padded);
  add<crt::padded>("padded_string", ZANT_TIMING_CRT_NAME, in.short_strings, check_padded);
  ZANT_TIMING_C99("padded_string", padded, in.short_strings, check_padded);
#undef ZANT_TIMING_C99
#undef ZANT_TIMING_PREPARED
}

// (case, zant impl, peer) -> the ratio to reach. The impl "zant" stands for every zant
// impl of the case that has no entry of its own (zant_to_string): the run-time format
// string's target; zant_prepared, whose format string is prepared at compile time, has
// its own where it should do better. The printf peer is the C runtime's (msvcrt's
// _snprintf on Windows).
struct target {
  const char* case_name;
  const char* impl;
  const char* peer;
  double ratio;
};
const target targets[] = {
    {"int32", "zant", "to_chars", 0.75},
    {"int32", "zant_prepared", "to_chars", 0.6},
    {"int32_string", "zant", "to_string", 1.1},
    {"double_shortest", "zant", "to_chars", 1.25},
    {"double_shortest", "zant_prepared", "to_chars", 1.25},
    {"double_fixed2", "zant", "to_chars", 1.0},
#ifdef _WIN32
    // msvcrt's %.2f is the printf a Windows program would otherwise call.
    {"double_fixed2", "zant", ZANT_TIMING_CRT_NAME, 0.25},
#endif
    {"double_short", "zant", "to_chars", 0.6},
    {"double_short", "zant_prepared", "to_chars", 0.6},
    {"mixed", "zant", ZANT_TIMING_CRT_NAME, 0.33},
    {"mixed", "zant_prepared", ZANT_TIMING_CRT_NAME, 0.25},
    {"padded_string", "zant", ZANT_TIMING_CRT_NAME, 0.3},
    {"padded_string", "zant_prepared", ZANT_TIMING_CRT_NAME, 0.2},
};

// The target of `impl` of the case against `peer`, or 0 where there is none.
double target_of(const std::string& case_name, const std::string& impl,
                 const std::string& peer) {
  double fallback = 0;
  for (const target& t : targets) {
    if (case_name != t.case_name || peer != t.peer) continue;
    if (impl == t.impl) return t.ratio;
    if (std::string_view(t.impl) == "zant") fallback = t.ratio;
  }
  return fallback;
}

double now_ns() {
  using clock = std::chrono::steady_clock;
  return std::chrono::duration<double, std::nano>(clock::now().time_since_epoch())
      .count();
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 15;
  double batch_ms = 5;
  std::string filter;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg(argv[i]);
    if (arg.substr(0, 9) == "--rounds=") {
      rounds = std::max(1, std::atoi(argv[i] + 9));
    } else if (arg.substr(0, 11) == "--batch-ms=") {
      batch_ms = std::max(0.01, std::atof(argv[i] + 11));
    } else if (arg.substr(0, 9) == "--filter=") {
      filter = std::string(arg.substr(9));
    } else {
      std::fprintf(stderr, "usage: %s [--rounds=N] [--batch-ms=M] [--filter=TEXT]\n",
                   argv[0]);
      return 2;
    }
  }
  register_all();
  std::vector<entry*> timed;
  for (entry& e : entries()) {
    if (!filter.empty() && (e.case_name + "/" + e.impl).find(filter) == std::string::npos)
      continue;
    e.problem = e.verify();
    if (!e.problem.empty()) {
      std::fprintf(stderr, "%s/%s: check failed: %s\n", e.case_name.c_str(),
                   e.impl.c_str(), e.problem.c_str());
      continue;
    }
    timed.push_back(&e);
  }

  // Calls per batch: what takes about batch_ms, from a warm-up that doubles the count
  // until a batch takes a tenth of that.
  std::vector<size_t> calls(timed.size());
  for (size_t k = 0; k < timed.size(); ++k) {
    size_t n = 64;
    for (;;) {
      double start = now_ns();
      timed[k]->run(n);
      double took = now_ns() - start;
      if (took >= batch_ms * 1e5 || n >= (size_t(1) << 32)) {
        calls[k] = std::max<size_t>(1, static_cast<size_t>(n * (batch_ms * 1e6 / took)));
        break;
      }
      n *= 2;
    }
  }
  for (int r = 0; r < rounds; ++r) {
    for (size_t j = 0; j < timed.size(); ++j) {
      size_t k = (j + static_cast<size_t>(r) * 7) % timed.size();  // rotated order
      double start = now_ns();
      timed[k]->run(calls[k]);
      timed[k]->ns_per_call.push_back((now_ns() - start) / static_cast<double>(calls[k]));
    }
  }

#ifdef _WIN32
  const char* platform = "Windows build (mingw-w64)";
#else
  const char* platform = "native build";
#endif
  char date[32];
  std::time_t t = std::time(nullptr);
  std::strftime(date, sizeof date, "%Y-%m-%d", std::localtime(&t));
  std::printf(
      "Measured %s, %s; zant time / peer time, best and median of %d interleaved "
      "rounds of ~%g ms per impl; lower is better.\n\n",
      date, platform, rounds, batch_ms);
  std::printf(
      "| case | zant impl | peer | zant ns | peer ns | best | median | target | |\n");
  std::printf("|---|---|---|---|---|---|---|---|---|\n");
  int met = 0;
  std::vector<std::string> missed;  // a line for each target missed
  for (const entry& z : entries()) {
    if (z.impl.compare(0, 4, "zant") != 0) continue;
    if (!filter.empty() && (z.case_name + "/" + z.impl).find(filter) == std::string::npos)
      continue;
    if (z.ns_per_call.empty()) {
      std::printf("| %s | %s | all | | | n/a (%s) | | | |\n", z.case_name.c_str(),
                  z.impl.c_str(), z.problem.empty() ? "not run" : z.problem.c_str());
      continue;
    }
    double z_best = *std::min_element(z.ns_per_call.begin(), z.ns_per_call.end());
    double z_median = median(z.ns_per_call);
    for (const entry& p : entries()) {
      if (p.case_name != z.case_name || p.impl.compare(0, 4, "zant") == 0) continue;
      double goal = target_of(p.case_name, z.impl, p.impl);
      char goal_text[16] = "";
      if (goal > 0) std::snprintf(goal_text, sizeof goal_text, "<= %.2f", goal);
      if (p.ns_per_call.empty()) {
        std::printf("| %s | %s | %s | | | n/a (%s) | | %s | |\n", z.case_name.c_str(),
                    z.impl.c_str(), p.impl.c_str(),
                    p.problem.empty() ? "not run" : p.problem.c_str(), goal_text);
        continue;
      }
      double p_best = *std::min_element(p.ns_per_call.begin(), p.ns_per_call.end());
      double best = z_best / p_best;
      double med = z_median / median(p.ns_per_call);
      const char* verdict = "";
      if (goal > 0) {
        verdict = best <= goal ? "met" : "missed";
        if (best <= goal) {
          ++met;
        } else {
          char line[160];
          std::snprintf(line, sizeof line,
                        "- missed: %s/%s against %s: %.2f (target <= %.2f)",
                        z.case_name.c_str(), z.impl.c_str(), p.impl.c_str(), best, goal);
          missed.push_back(line);
        }
      }
      std::printf("| %s | %s | %s | %.1f | %.1f | %.2f | %.2f | %s | %s |\n",
                  z.case_name.c_str(), z.impl.c_str(), p.impl.c_str(), z_best, p_best,
                  best, med, goal_text, verdict);
    }
  }
  std::printf("\nTargets (on the best ratio): %d of %d met.\n", met,
              met + static_cast<int>(missed.size()));
  for (const std::string& line : missed) std::printf("%s\n", line.c_str());
  return 0;
}
