// Large float sweeps on demand, on all hardware threads or on N with -jN first:
//   float_sweep [-jN] floats                   every 32-bit pattern
//   float_sweep [-jN] doubles COUNT [SEED] [P] COUNT random 64-bit patterns
// Shortest output ("{}" and the digit generator) is checked against std::to_chars
// (digits and exponent) and read back through strtof/strtod; for doubles one random
// precision request per value (e, f or g, precision 0..P, 40 unless given, half of
// them with '#') is checked against snprintf. Prints how many values, how many
// mismatches, and how often the Grisu fast paths declined.
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "src/float/grisu.h"
#include "zant/format.h"

namespace {

using zant::internal::float_spec;
using zant::internal::float_style;

// One instance is shared by all workers, so the fields are atomic. The two fallback counts are
// statistics only: main bases the exit code on the mismatch and round-trip counts.
struct counters {
  std::atomic<unsigned long long> values{0}, shortest_mismatches{0},
      round_trip_failures{0}, shortest_fallbacks{0}, precision_checks{0},
      precision_mismatches{0}, precision_fallbacks{0};
};

std::mutex report_lock;
std::atomic<int> reports{0};

void report(const char* what, const std::string& detail) {
  // All threads and all kinds of failure share one budget of 20 printed lines. The budget is taken
  // before the lock, so further failures skip the mutex; callers have already counted them.
  if (reports.fetch_add(1) >= 20) return;
  std::lock_guard<std::mutex> lock(report_lock);
  std::fprintf(stderr, "%s: %s\n", what, detail.c_str());
}

// Digits and exponent of a scientific text "d.ddde+XX".
void parse_scientific(const char* first, const char* last, std::string& digits,
                      int& exp10) {
  digits.clear();
  const char* p = first;
  for (; p != last && *p != 'e'; ++p)
    if (*p != '.') digits += *p;
  // Rescales the exponent so that the digits read as an integer: "1.234e+05" gives "1234" and 5 -
  // 3 = 2, that is 1234 * 10^2. The text must contain an 'e', since p + 1 is read without a check.
  exp10 =
      std::atoi(std::string(p + 1, last).c_str()) - static_cast<int>(digits.size() - 1);
}

// Expects a finite v above zero; both callers filter out zero and pass no negative value.
// expected_digits is the caller's string, reused to avoid an allocation per value.
template <typename T>
void check_shortest(T v, bool single, counters& c, std::string& expected_digits) {
  char text[64];
  auto res = std::to_chars(text, text + sizeof text, v, std::chars_format::scientific);
  int expected_exp = 0;
  parse_scientific(text, res.ptr, expected_digits, expected_exp);

  char out[zant::internal::grisu_max_digits];
  int count = 0, exp10 = 0, first = 0;
  // Called only to learn whether the fast path declines. Its digits are not compared, and exp10 is
  // overwritten by the float_to_digits call below, whose result is the one checked.
  if (!zant::internal::grisu_shortest(static_cast<double>(v), single, out, count, exp10,
                                      first))
    ++c.shortest_fallbacks;
  float_spec spec{};
  spec.use_fast_path = true;
  spec.single_precision = single;
  zant::memory_buffer buf;
  exp10 = zant::internal::float_to_digits(static_cast<double>(v), -1, spec, buf);
  // The digit strings must match exactly, so a trailing zero counts as a mismatch even when the
  // value is equal: 1200 has to arrive as "12" with exponent 2.
  if (std::string(buf.data(), buf.size()) != expected_digits || exp10 != expected_exp) {
    ++c.shortest_mismatches;
    report("shortest", std::string(text, res.ptr) + " got " +
                           std::string(buf.data(), buf.size()) + "e" +
                           std::to_string(exp10));
  }
}

void sweep_floats(uint64_t begin, uint64_t end, counters& c) {
  std::string digits;
  zant::memory_buffer out;
  // The counter is 64 bits wide because end can be 2^32; a 32-bit counter would wrap to 0 and
  // never reach it.
  for (uint64_t bits = begin; bits < end; ++bits) {
    uint32_t b = static_cast<uint32_t>(bits);
    float v;
    std::memcpy(&v, &b, sizeof v);
    if (!std::isfinite(v)) continue;
    ++c.values;
    out.clear();
    zant::format_to(out, "{}", v);
    // strtof needs a terminated string, and the buffer holds only the formatted characters.
    out.push_back('\0');
    float back = std::strtof(out.data(), nullptr);
    // Compares bits, not values, so that losing the sign of -0.0 is a failure.
    if (std::memcmp(&back, &v, sizeof v) != 0) {
      ++c.round_trip_failures;
      report("round trip", out.data());
    }
    // Negative values repeat the magnitudes of the positive ones, so only their round trip is
    // checked.
    if (v > 0) check_shortest(v, true, c, digits);
  }
}

void sweep_doubles(uint64_t count, uint64_t seed, int max_precision, counters& c) {
  std::mt19937_64 rng(seed);
  std::string digits;
  zant::memory_buffer out;
  std::vector<char> expected(2000);
  const char styles[] = {'e', 'f', 'g'};
  for (uint64_t i = 0; i < count; ++i) {
    // Non-finite patterns are drawn but skipped, so the number of values tested can be a little
    // below count.
    uint64_t bits = rng();
    double v;
    std::memcpy(&v, &bits, sizeof v);
    if (!std::isfinite(v)) continue;
    ++c.values;
    out.clear();
    zant::format_to(out, "{}", v);
    out.push_back('\0');
    double back = std::strtod(out.data(), nullptr);
    if (std::memcmp(&back, &v, sizeof v) != 0) {
      ++c.round_trip_failures;
      report("round trip", out.data());
    }
    double a = std::fabs(v);
    if (a != 0) check_shortest(a, false, c, digits);

    // One precision request: fixed only where its text stays short.
    char style = styles[rng() % 3];
    // Below 1e30 a fixed text has at most 30 integer digits, so with a sign, the point and 40
    // decimals it stays within 72 characters.
    if (style == 'f' && !(a < 1e30)) style = 'e';
    int precision = static_cast<int>(rng() % static_cast<unsigned>(max_precision + 1));
    const char* alternate = rng() % 2 ? "#" : "";
    char conversion[16];
    // Builds the same request in both notations: '#', 7 and 'g' give "%#.7g" here and "{:#.7g}"
    // for field.
    std::snprintf(conversion, sizeof conversion, "%%%s.%d%c", alternate, precision, style);
    int n = std::snprintf(expected.data(), expected.size(), conversion, v);
    out.clear();
    char field[16];
    std::snprintf(field, sizeof field, "{:%s.%d%c}", alternate, precision, style);
    zant::format_to(out, zant::runtime_format(field), v);
    ++c.precision_checks;
    if (std::string(out.data(), out.size()) !=
        std::string(expected.data(), static_cast<size_t>(n))) {
      ++c.precision_mismatches;
      report("precision", std::string(conversion) + " expected " + expected.data() +
                              " got " + std::string(out.data(), out.size()));
    }
    if (a != 0 && precision <= 17) {
      char d[zant::internal::grisu_max_digits];
      int dc = 0, de = 0;
      // Style e has one digit before the point, so precision 5 needs 6 significant digits; for f
      // the number passed counts decimals instead.
      int digits_wanted = style == 'e' ? precision + 1 : precision;
      if (!zant::internal::grisu_precision(a, digits_wanted, style == 'f', d, dc, de))
        ++c.precision_fallbacks;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  unsigned threads = std::thread::hardware_concurrency();
  if (threads == 0) threads = 4;
  if (argc > 1 && std::strncmp(argv[1], "-j", 2) == 0) {
    unsigned long n = std::strtoul(argv[1] + 2, nullptr, 10);
    // "-j0" or "-j" without a number keeps the default thread count.
    if (n != 0) threads = static_cast<unsigned>(n);
    --argc;
    ++argv;
  }
  if (argc < 2) {
    std::fprintf(stderr, "usage: float_sweep [-jN] floats | doubles COUNT [SEED] [P]\n");
    return 2;
  }
  counters c;
  std::vector<std::thread> pool;
  std::string mode = argv[1];
  if (mode == "floats") {
    const uint64_t total = uint64_t(1) << 32;
    // Each slice ends where the next begins, so no pattern is missed or repeated when threads does
    // not divide 2^32.
    for (unsigned t = 0; t < threads; ++t)
      pool.emplace_back(sweep_floats, total * t / threads, total * (t + 1) / threads,
                        std::ref(c));
  } else if (mode == "doubles" && argc > 2) {
    uint64_t count = std::strtoull(argv[2], nullptr, 10);
    uint64_t seed = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 1;
    int max_precision = argc > 4 ? std::atoi(argv[4]) : 40;
    // A P outside 0..40 becomes 40, which also keeps the conversion and field texts within their
    // 16 characters.
    if (max_precision < 0 || max_precision > 40) max_precision = 40;
    // The shares add up to count exactly: 10 values on 3 threads split into 3, 3 and 4. Both share
    // and seed depend on the thread index, so repeating a run needs the same -j as well as the
    // same SEED.
    for (unsigned t = 0; t < threads; ++t)
      pool.emplace_back(sweep_doubles, count * (t + 1) / threads - count * t / threads,
                        seed * 1000 + t, max_precision, std::ref(c));
  } else {
    std::fprintf(stderr, "usage: float_sweep [-jN] floats | doubles COUNT [SEED] [P]\n");
    return 2;
  }
  // The totals are final only after every worker has been joined.
  for (std::thread& t : pool) t.join();
  std::printf(
      "%s: %llu finite values on %u threads\n"
      "  shortest mismatches against to_chars: %llu\n"
      "  round-trip failures of {}: %llu\n"
      "  Grisu shortest fallbacks to the exact algorithm: %llu (%.4f%%)\n",
      mode.c_str(), c.values.load(), threads, c.shortest_mismatches.load(),
      c.round_trip_failures.load(), c.shortest_fallbacks.load(),
      c.values ? 100.0 * static_cast<double>(c.shortest_fallbacks.load()) /
                     static_cast<double>(c.values.load())
               : 0.0);
  // The floats mode makes no precision requests, so this part is printed only for doubles.
  if (c.precision_checks != 0)
    std::printf(
        "  precision requests against snprintf: %llu, mismatches: %llu\n"
        "  Grisu precision declines (precision <= 17, to printf): %llu\n",
        c.precision_checks.load(), c.precision_mismatches.load(),
        c.precision_fallbacks.load());
  bool ok = c.shortest_mismatches == 0 && c.round_trip_failures == 0 &&
            c.precision_mismatches == 0;
  return ok ? 0 : 1;
}
