// zant core: string views, buffers, argument kinds/values/lists, contexts and the entry
// points.
#ifndef ZANT_CORE_H_
#define ZANT_CORE_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

#define ZANT_VERSION_MAJOR 6
#define ZANT_VERSION_MINOR 0
#define ZANT_VERSION_PATCH 0

// Symbol visibility for the shared library (a DLL on Windows).
#if defined(ZANT_SHARED)
#if defined(_WIN32)
#if defined(ZANT_EXPORTS)
#define ZANT_API __declspec(dllexport)
#else
#define ZANT_API __declspec(dllimport)
#endif
#else
#define ZANT_API __attribute__((visibility("default")))
#endif
#else
#define ZANT_API
#endif

#if defined(__GNUC__) || defined(__clang__)
#define ZANT_LIKELY(x) __builtin_expect(!!(x), 1)
#define ZANT_UNLIKELY(x) __builtin_expect(!!(x), 0)
#else
#define ZANT_LIKELY(x) (x)
#define ZANT_UNLIKELY(x) (x)
#endif

namespace zant {
inline namespace v6 {
namespace internal {

// Prints "FILE:LINE: assertion failed: MESSAGE" to stderr (no line break) and aborts.
// Called only when an internal invariant is broken; never returns.
[[noreturn]] ZANT_API void report_assertion_failure(const char* file, int line,
                                                    const char* message);

}  // namespace internal
}  // namespace v6
}  // namespace zant

// Checks an internal invariant; a false condition ends the process with a report.
#define ZANT_ASSERT(condition, message) \
  ((condition)                          \
       ? static_cast<void>(0)           \
       : ::zant::internal::report_assertion_failure(__FILE__, __LINE__, (message)))

namespace zant {
inline namespace v6 {

// A non-owning view of code units: a pointer and a count. The text need not be
// NUL-terminated.
template <typename Char>
class basic_string_view {
 public:
  using value_type = Char;
  using iterator = const Char*;

  constexpr basic_string_view() noexcept : data_(nullptr), size_(0) {}
  constexpr basic_string_view(const Char* s, size_t count) noexcept
      : data_(s), size_(count) {}
  // Needs a NUL-terminated string; the count is its length.
  basic_string_view(const Char* s) : data_(s), size_(length_of(s)) {}
  template <typename Traits, typename Alloc>
  basic_string_view(const std::basic_string<Char, Traits, Alloc>& s) noexcept
      : data_(s.data()), size_(s.size()) {}

  constexpr const Char* data() const noexcept { return data_; }
  constexpr size_t size() const noexcept { return size_; }
  constexpr const Char* begin() const noexcept { return data_; }
  constexpr const Char* end() const noexcept { return data_ + size_; }
  constexpr const Char& operator[](size_t i) const noexcept { return data_[i]; }

  // Equal when the sizes match and the code units match one by one.
  friend bool operator==(basic_string_view a, basic_string_view b) noexcept {
    if (a.size_ != b.size_) return false;
    for (size_t i = 0; i < a.size_; ++i)
      if (a.data_[i] != b.data_[i]) return false;
    return true;
  }
  friend bool operator!=(basic_string_view a, basic_string_view b) noexcept {
    return !(a == b);
  }

 private:
  static size_t length_of(const Char* s) {
    if constexpr (std::is_same<Char, char>::value) {
      return std::strlen(s);
    } else {
      return std::char_traits<Char>::length(s);
    }
  }

  const Char* data_;
  size_t size_;
};

using string_view = basic_string_view<char>;
using wstring_view = basic_string_view<wchar_t>;

namespace internal {

// Converts a count or width held in a signed type to its unsigned type. A negative
// value is a broken invariant: callers check user-supplied values first.
inline unsigned to_unsigned_checked(int v) {
  ZANT_ASSERT(v >= 0, "negative value");
  return static_cast<unsigned>(v);
}
inline unsigned long long to_unsigned_checked(long long v) {
  ZANT_ASSERT(v >= 0, "negative value");
  return static_cast<unsigned long long>(v);
}
inline unsigned long long to_unsigned_checked(long v) {
  return to_unsigned_checked(static_cast<long long>(v));
}

// A contiguous, growable array. The base owns nothing: a derived class owns the
// storage and supplies `enlarge`. Invariant: size <= capacity and storage points
// to at least capacity elements.
template <typename T>
class buffer {
 public:
  using value_type = T;

  buffer(const buffer&) = delete;
  buffer& operator=(const buffer&) = delete;
  virtual ~buffer() = default;

  // On return capacity() >= min_capacity; size and the first size elements are
  // unchanged; the storage may have moved.
  virtual void enlarge(size_t min_capacity) = 0;

  T* data() noexcept { return ptr_; }
  const T* data() const noexcept { return ptr_; }
  size_t size() const noexcept { return size_; }
  size_t capacity() const noexcept { return capacity_; }
  T* begin() noexcept { return ptr_; }
  T* end() noexcept { return ptr_ + size_; }
  const T* begin() const noexcept { return ptr_; }
  const T* end() const noexcept { return ptr_ + size_; }
  T& operator[](size_t i) noexcept { return ptr_[i]; }
  const T& operator[](size_t i) const noexcept { return ptr_[i]; }

  // Sets the size to n, growing the storage when needed. New elements are not
  // initialised: callers write them right away.
  void resize(size_t n) {
    if (ZANT_UNLIKELY(n > capacity_)) enlarge(n);
    size_ = n;
  }
  void clear() noexcept { size_ = 0; }

  void push_back(T v) {
    if (ZANT_UNLIKELY(size_ + 1 > capacity_)) enlarge(size_ + 1);
    ptr_[size_++] = v;
  }

  // Appends [first, last); the range must not overlap the buffer.
  template <typename U>
  void append(const U* first, const U* last) {
    size_t count = to_unsigned_checked(static_cast<long long>(last - first));
    size_t old = size_;
    resize(old + count);
    T* out = ptr_ + old;
    for (size_t i = 0; i < count; ++i) out[i] = static_cast<T>(first[i]);
  }
  void append(const T* first, const T* last) {
    size_t count = to_unsigned_checked(static_cast<long long>(last - first));
    size_t old = size_;
    resize(old + count);
    if (count != 0) std::memcpy(ptr_ + old, first, count * sizeof(T));
  }

 protected:
  buffer(T* storage = nullptr, size_t size = 0, size_t capacity = 0) noexcept
      : ptr_(storage), size_(size), capacity_(capacity) {}
  void set_storage(T* storage, size_t capacity) noexcept {
    ptr_ = storage;
    capacity_ = capacity;
  }

 private:
  T* ptr_;
  size_t size_;
  size_t capacity_;
};

}  // namespace internal

template <typename T>
using buffer = internal::buffer<T>;

}  // namespace v6
}  // namespace zant

#endif  // ZANT_CORE_H_
