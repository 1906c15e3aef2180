// zant memory buffers: basic_memory_buffer, a buffer whose first N elements live
// inside the object (memory_buffer, wmemory_buffer), and to_string of its contents.
#ifndef ZANT_MEMORY_BUFFER_H_
#define ZANT_MEMORY_BUFFER_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <type_traits>
#include <utility>

#include "zant/core.h"

namespace zant {
inline namespace v6 {

enum { inline_buffer_size = 500 };

// A buffer whose first N elements live inside the object, so that short output
// never touches the heap. Grows by half its capacity (or straight to the size
// asked for, when that is larger).
template <typename T, size_t N = inline_buffer_size,
          typename Allocator = std::allocator<T>>
class basic_memory_buffer : private Allocator, public internal::buffer<T> {
 public:
  using value_type = T;

  explicit basic_memory_buffer(const Allocator& alloc = Allocator()) : Allocator(alloc) {
    this->set_storage(store_, N);
  }
  ~basic_memory_buffer() override { deallocate(); }

  basic_memory_buffer(basic_memory_buffer&& other) noexcept
      : Allocator(std::move(static_cast<Allocator&>(other))) {
    move_from(other);
  }
  basic_memory_buffer& operator=(basic_memory_buffer&& other) noexcept {
    if (this != &other) {
      deallocate();
      static_cast<Allocator&>(*this) = std::move(static_cast<Allocator&>(other));
      move_from(other);
    }
    return *this;
  }

  Allocator get_allocator() const { return *this; }

  // Out of line even where a call of the buffer's enlarge is known to come here:
  // growth is the rare path, and the writers' fast paths stay small without it.
  ZANT_NOINLINE void enlarge(size_t min_capacity) override {
    size_t old_capacity = this->capacity();
    size_t new_capacity = old_capacity + old_capacity / 2;
    if (min_capacity > new_capacity) new_capacity = min_capacity;
    T* old_data = this->data();
    T* new_data = allocate(new_capacity);
    if (this->size() != 0)
      std::memcpy(static_cast<void*>(new_data), old_data, this->size() * sizeof(T));
    this->set_storage(new_data, new_capacity);
    if (old_data != store_) release(old_data, old_capacity);
  }

 private:
#if ZANT_HAS_EXCEPTIONS
  T* allocate(size_t n) { return std::allocator_traits<Allocator>::allocate(*this, n); }
  void release(T* p, size_t n) {
    std::allocator_traits<Allocator>::deallocate(*this, p, n);
  }
#else
  // Without exceptions std::allocator cannot report a failure (its bad_alloc would end
  // the program without a word), so the default allocator's memory comes from the
  // operator new that returns null instead, and a failure is reported as a throw
  // would be. Another allocator fails as it does.
  static constexpr bool plain_new = std::is_same<Allocator, std::allocator<T>>::value &&
                                    alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__;
  T* allocate(size_t n) {
    if constexpr (plain_new) {
      void* p = n <= SIZE_MAX / sizeof(T) ? ::operator new(n * sizeof(T), std::nothrow)
                                          : nullptr;
      if (!p) ZANT_RAISE_BAD_ALLOC();
      return static_cast<T*>(p);
    } else {
      return std::allocator_traits<Allocator>::allocate(*this, n);
    }
  }
  void release(T* p, size_t n) {
    if constexpr (plain_new)
      ::operator delete(p);
    else
      std::allocator_traits<Allocator>::deallocate(*this, p, n);
  }
#endif
  void deallocate() {
    T* p = this->data();
    if (p != store_) release(p, this->capacity());
  }
  // Takes other's contents; other is left empty, on its inline storage.
  void move_from(basic_memory_buffer& other) noexcept {
    size_t size = other.size(), capacity = other.capacity();
    T* p = other.data();
    if (p == other.store_) {
      this->set_storage(store_, N);
      if (size != 0) std::memcpy(static_cast<void*>(store_), p, size * sizeof(T));
    } else {
      this->set_storage(p, capacity);
      other.set_storage(other.store_, N);
    }
    this->resize(size);
    other.resize(0);
  }

  T store_[N];
};

using memory_buffer = basic_memory_buffer<char>;
using wmemory_buffer = basic_memory_buffer<wchar_t>;

template <typename Char, size_t N, typename Allocator>
std::basic_string<Char> to_string(const basic_memory_buffer<Char, N, Allocator>& buf) {
  return std::basic_string<Char>(buf.data(), buf.size());
}

}  // namespace v6
}  // namespace zant

#endif  // ZANT_MEMORY_BUFFER_H_
