// The allocation cap of the fuzz targets: replacement global operator new and delete.
#include <cstdlib>
#include <new>

#include "fuzz/fuzz_support.h"

namespace fuzz {
bool cap_active = false;
bool cap_hit = false;
}  // namespace fuzz

namespace {

// Needs nothing; returns storage of at least size bytes or throws std::bad_alloc, also
// when the cap is on and size exceeds it.
void* allocate(size_t size) {
  if (fuzz::cap_active && size > fuzz::allocation_cap) {
    fuzz::cap_hit = true;
    throw std::bad_alloc();
  }
  void* p = std::malloc(size != 0 ? size : 1);
  if (!p) throw std::bad_alloc();
  return p;
}

}  // namespace

void* operator new(size_t size) { return allocate(size); }
void* operator new[](size_t size) { return allocate(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  try {
    return allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
  try {
    return allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
