// A large region of zero bytes that costs address space but no memory, for tests of
// transfers above INT_MAX bytes.
#ifndef ZANT_TESTS_UNTOUCHED_MEMORY_H_
#define ZANT_TESTS_UNTOUCHED_MEMORY_H_

#include <cstddef>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <sys/mman.h>
#endif

namespace file_testing {

// `size` bytes of zeros, read-only or writable. The system backs a page only when it is
// touched: a write of the region to the null device reads none of it, so it costs no
// memory, while a read into it fills (and backs) the pages it reaches. data() is null
// when the system refuses the region (not enough address space or commit charge).
class untouched_memory {
 public:
  untouched_memory(size_t size, bool writable) : size_(size) {
#ifdef _WIN32
    data_ = VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT,
                         writable ? PAGE_READWRITE : PAGE_READONLY);
#else
    void* p = mmap(nullptr, size, writable ? PROT_READ | PROT_WRITE : PROT_READ,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    data_ = p == MAP_FAILED ? nullptr : p;
#endif
  }
  ~untouched_memory() {
    if (data_ == nullptr) return;
#ifdef _WIN32
    VirtualFree(data_, 0, MEM_RELEASE);
#else
    munmap(data_, size_);
#endif
  }
  untouched_memory(const untouched_memory&) = delete;
  untouched_memory& operator=(const untouched_memory&) = delete;

  void* data() const { return data_; }
  size_t size() const { return size_; }

 private:
  void* data_;
  size_t size_;
};

}  // namespace file_testing

#endif  // ZANT_TESTS_UNTOUCHED_MEMORY_H_
