// Allocation counting for the test programs that check what allocates: replaces the
// global operator new and delete, so a program includes this header in one source
// file only.
#ifndef ZANT_TESTS_ALLOCATION_COUNTING_H_
#define ZANT_TESTS_ALLOCATION_COUNTING_H_

#include <cstddef>
#include <cstdlib>
#include <new>

namespace {
// Counted only while a test asks for it, so that GoogleTest's own allocations do not
// interfere.
bool counting = false;
int allocations = 0;
std::size_t allocated_bytes =
    0;  // the sum of the sizes asked, an upper bound of the peak

void* counted_alloc(std::size_t n) {
  if (counting) {
    ++allocations;
    allocated_bytes += n;
  }
  void* p = std::malloc(n ? n : 1);
  if (!p) throw std::bad_alloc();
  return p;
}

// Counts the allocations made while it lives.
class allocation_counter {
 public:
  allocation_counter() {
    allocations = 0;
    allocated_bytes = 0;
    counting = true;
  }
  ~allocation_counter() { counting = false; }
  int count() const { return allocations; }
  std::size_t bytes() const { return allocated_bytes; }
};
}  // namespace

void* operator new(std::size_t n) { return counted_alloc(n); }
void* operator new[](std::size_t n) { return counted_alloc(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

#endif  // ZANT_TESTS_ALLOCATION_COUNTING_H_
