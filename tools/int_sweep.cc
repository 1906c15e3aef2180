// Every 32-bit integer (and random 64-bit ones) through "{}" against std::to_chars.
//   int_sweep [-jN] [COUNT [SEED]]   on all hardware threads, or on N
// Each 32-bit pattern is formatted as unsigned and as int (so every negative int too),
// into char and wchar_t buffers; then every 8-digit piece of a 64-bit value in its
// two places, and COUNT random 64-bit values (a million unless given) as unsigned
// long long and long long, with random bit lengths. Prints how many values and how
// many mismatches, and exits with 1 on any.
#include <atomic>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "zant/format.h"

namespace {

std::atomic<unsigned long long> mismatches{0};
std::mutex report_lock;

template <typename T>
void check(T v, zant::memory_buffer& narrow, zant::wmemory_buffer& wide) {
  char expected[24];
  auto res = std::to_chars(expected, expected + sizeof expected, v);
  size_t n = static_cast<size_t>(res.ptr - expected);
  narrow.clear();
  wide.clear();
  zant::format_to(narrow, "{}", v);
  zant::format_to(wide, L"{}", v);
  bool same = narrow.size() == n && std::memcmp(narrow.data(), expected, n) == 0 &&
              wide.size() == n;
  for (size_t i = 0; same && i < n; ++i)
    same = wide.data()[i] == static_cast<wchar_t>(expected[i]);
  if (same) return;
  if (mismatches.fetch_add(1) >= 20) return;
  std::lock_guard<std::mutex> lock(report_lock);
  std::fprintf(stderr, "mismatch: expected %.*s, got %.*s\n", static_cast<int>(n),
               expected, static_cast<int>(narrow.size()), narrow.data());
}

}  // namespace

int main(int argc, char** argv) {
  unsigned threads = std::thread::hardware_concurrency();
  int arg = 1;
  if (arg < argc && std::strncmp(argv[arg], "-j", 2) == 0)
    threads = static_cast<unsigned>(std::atoi(argv[arg++] + 2));
  if (threads == 0) threads = 1;
  unsigned long long count =
      arg < argc ? std::strtoull(argv[arg++], nullptr, 10) : 1000000;
  unsigned long long seed = arg < argc ? std::strtoull(argv[arg++], nullptr, 10) : 1;

  std::vector<std::thread> workers;
  for (unsigned w = 0; w < threads; ++w) {
    workers.emplace_back([=] {
      zant::memory_buffer narrow;
      zant::wmemory_buffer wide;
      // Thread w takes the patterns w, w + threads, ... below 2^32.
      for (uint64_t x = w; x <= UINT32_MAX; x += threads) {
        auto u = static_cast<uint32_t>(x);
        check(static_cast<unsigned>(u), narrow, wide);
        check(static_cast<int>(u), narrow, wide);
      }
      // Every 8-digit piece, leading zeros included, as the low and as the middle
      // piece of a 64-bit value.
      for (uint64_t x = w; x < 100000000; x += threads) {
        check(static_cast<unsigned long long>(12345678ULL * 100000000 + x), narrow, wide);
        check(static_cast<long long>(0 - (10000000000000000ULL + x * 100000000 + 99)),
              narrow, wide);
      }
      std::mt19937_64 rng(seed * 1000003 + w);
      for (unsigned long long i = w; i < count; i += threads) {
        uint64_t v = rng() >> (rng() % 64);
        check(static_cast<unsigned long long>(v), narrow, wide);
        check(static_cast<long long>(v), narrow, wide);
        check(static_cast<long long>(0 - v), narrow, wide);
      }
    });
  }
  for (auto& t : workers) t.join();
  std::printf("%llu 32-bit patterns, %llu 64-bit values, %llu mismatches\n",
              static_cast<unsigned long long>(UINT32_MAX) + 1, count, mismatches.load());
  return mismatches.load() == 0 ? 0 : 1;
}
