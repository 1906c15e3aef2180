// Proves that the float fast paths and the exact shortest fallback never touch the
// heap: the digits live in the 500-character inline buffer, the bignums in their
// inline bigits.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <random>

#include "src/float/grisu.h"
#include "zant/format.h"

namespace {
std::size_t allocations = 0;
}

void* operator new(std::size_t size) {
  ++allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

TEST(FloatAllocTest, shortest_and_fast_precision_output_allocates_nothing) {
  std::mt19937_64 rng(8);
  zant::memory_buffer out;
  std::size_t fallbacks = 0;
  for (int i = 0; i < 20000; ++i) {
    uint64_t bits = rng();
    double v;
    std::memcpy(&v, &bits, sizeof v);
    if (!std::isfinite(v)) continue;
    char digits[zant::internal::grisu_max_digits];
    int count = 0, exp10 = 0, first = 0;
    if (!zant::internal::grisu_shortest(std::fabs(v), false, digits, count, exp10, first))
      ++fallbacks;  // these go through the bignums
    float f = static_cast<float>(v);
    std::size_t before = allocations;
    out.clear();
    zant::format_to(out, "{} {} {:e} {:.3f} {:10.5g} {:+.17e}", v, f, v, 1.0 / (i + 1), v,
                    v);
    ASSERT_EQ(allocations, before) << std::string(out.data(), out.size());
  }
  EXPECT_GT(fallbacks, 0u) << "the sweep never reached the exact fallback";
  // Values the fast path declines, named.
  std::size_t before = allocations;
  out.clear();
  zant::format_to(out, "{} {} {}", 1e23, std::ldexp(1.0, 81), std::ldexp(1.0, 91));
  EXPECT_EQ(allocations, before);
  EXPECT_EQ(std::string(out.data(), out.size()),
            "1e+23 2.4178516392292583e+24 2.4758800785707605e+27");
  // The counter does see a float output that outgrows the inline storage.
  before = allocations;
  out.clear();
  zant::format_to(out, "{:.600f}", 1.0);
  EXPECT_GT(allocations, before);
}

}  // namespace
