// The allocation cap of the fuzz targets (replacement global operator new and
// delete) and their C runtime locales.
#include <locale.h>

#include <cstdio>
#include <cstdlib>
#include <new>

#include "fuzz/fuzz_support.h"

namespace fuzz {
bool cap_active = false;
bool cap_hit = false;

namespace {
locale_t loaded[c_locale_count];
}  // namespace

void load_c_locales() {
  static const char* const names[c_locale_count] = {"C", "de_DE.UTF-8", "ps_AF.UTF-8"};
  bool required = std::getenv("LOCPATH") != nullptr;
  for (int i = 0; i < c_locale_count; ++i) {
    loaded[i] = newlocale(LC_ALL_MASK, names[i], static_cast<locale_t>(0));
    if (loaded[i]) continue;
    if (required) fail("a C locale does not load from LOCPATH", names[i]);
    std::fprintf(stderr, "fuzz: C locale %s not found (LOCPATH unset); using \"C\"\n",
                 names[i]);
    loaded[i] = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  }
}

c_locale_scope::c_locale_scope(c_locale which)
    : previous_(uselocale(loaded[static_cast<int>(which)])) {}
c_locale_scope::~c_locale_scope() { uselocale(static_cast<locale_t>(previous_)); }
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
  if (!p) {
    fuzz::cap_hit = true;  // refused by the sanitizer's limit (see below)
    throw std::bad_alloc();
  }
  return p;
}

}  // namespace

// The C runtime allocates on its own: glibc's printf takes four bytes per digit of a
// requested precision, so a precision near 2^31 asks malloc for gigabytes. Such a
// request fails (malloc returns null, as a system out of memory would make it) instead
// of being reported as a crash; the library must then fail with bad_alloc or format.
// 64 MiB is far above what any output under the cap needs, and above the largest
// block libFuzzer allocates for itself (20 MiB).
extern "C" const char* __asan_default_options() {
  return "allocator_may_return_null=1:max_allocation_size_mb=64";
}

// glibc's newlocale keeps the split-up LOCPATH it builds for each call in memory it
// never frees; that is not ours to report.
extern "C" const char* __lsan_default_suppressions() { return "leak:argz_add_sep\n"; }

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
