// zant formatting: memory buffers, format specs, writers, float requests, errors,
// printing.
#ifndef ZANT_FORMAT_H_
#define ZANT_FORMAT_H_

#include <memory>
#include <stdexcept>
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

  void enlarge(size_t min_capacity) override {
    size_t old_capacity = this->capacity();
    size_t new_capacity = old_capacity + old_capacity / 2;
    if (min_capacity > new_capacity) new_capacity = min_capacity;
    T* old_data = this->data();
    T* new_data = std::allocator_traits<Allocator>::allocate(*this, new_capacity);
    if (this->size() != 0)
      std::memcpy(static_cast<void*>(new_data), old_data, this->size() * sizeof(T));
    this->set_storage(new_data, new_capacity);
    if (old_data != store_)
      std::allocator_traits<Allocator>::deallocate(*this, old_data, old_capacity);
  }

 private:
  void deallocate() {
    T* p = this->data();
    if (p != store_)
      std::allocator_traits<Allocator>::deallocate(*this, p, this->capacity());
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

// Thrown for every error in a format string, a format specification or a width or
// precision argument, with one fixed message each.
class ZANT_API format_error : public std::runtime_error {
 public:
  explicit format_error(const char* message) : std::runtime_error(message) {}
  explicit format_error(const std::string& message) : std::runtime_error(message) {}
};


// ===== Format specs, writers and integer formatting ========================================

namespace internal {}  // namespace internal

// ===== Floating-point request record ========================================================
//
// (float_spec, float_style, parse_float_presentation)

namespace internal {

// How a floating-point value is laid out.
enum class float_style : unsigned char { general = 0, exponent = 1, fixed = 2, hex = 3 };

// One floating-point request as it travels through the float pipeline. A
// zero-initialised record means general style, no sign, all flags clear.
struct float_spec {
  int precision;  // digits requested; set by the float writer after generation
  float_style style;
  unsigned char sign;         // sign to print, a sign_mode
  bool uppercase : 1;         // 'E', INF, NAN, upper-case hexadecimal
  bool localized : 1;         // the decimal point comes from the locale
  bool single_precision : 1;  // the value came from a float
  bool use_fast_path : 1;     // digits may come from the Grisu fast path
  bool keep_zeros : 1;        // keep trailing zeros and the point (the '#' form)
};

// Digit generation. Needs a finite value >= 0 and an empty buf; precision is -1
// for the shortest digits that read back to the value (as a float when
// spec.single_precision is set), otherwise the number of significant digits, or in
// fixed style the number of digits after the decimal point. Leaves ASCII digits
// d1..dn in buf and returns x such that the value is (rounded to) d1..dn * 10^x.
// Zero is "0" with x = 0, or in fixed style with precision p > 0, p zeros with
// x = -p. In fixed style buf may be left empty when the value rounds to zero; x is
// then the exponent of the position just above the value's leading digit.
ZANT_API int float_to_digits(double value, int precision, float_spec spec,
                             buffer<char>& buf);
ZANT_API int float_to_digits(long double value, int precision, float_spec spec,
                             buffer<char>& buf);

// The C runtime's bounded printf behind the same convention as float_to_digits,
// for general, exponent and fixed styles (precision -1 there means 6 significant
// digits). For the hex style the printed text ("0x1.8p+1") is appended after what
// buf already holds, and the result is 0. buf must have spare capacity.
ZANT_API int printf_float_digits(double value, int precision, float_spec spec,
                                 buffer<char>& buf);
ZANT_API int printf_float_digits(long double value, int precision, float_spec spec,
                                 buffer<char>& buf);

// A printf conversion chosen from a presentation type: precision (-1 when not
// given), type (0, 'n', '%', 'F' or a printf conversion letter) and the '#' flag.
struct printf_point_spec {
  int precision;
  char type;
  bool alt;
};

// Formats value into buf (which must have non-zero capacity), replacing its
// contents, and returns a pointer to the decimal point in it, or null when the text
// has none (exponent form without a point, or hexadecimal output). Without a type
// the text is that of %#g with the trailing zeros after the point trimmed.
ZANT_API char* printf_format_with_point(double value, buffer<char>& buf,
                                        printf_point_spec spec);
ZANT_API char* printf_format_with_point(long double value, buffer<char>& buf,
                                        printf_point_spec spec);

}  // namespace internal

// ===== OS errors, UTF-8/UTF-16 conversion, printing and error reports ========================
//
// (system_error, windows_error, message writers, utf8_text, utf16_text, print, reporters)

namespace internal {}  // namespace internal

}  // namespace v6
}  // namespace zant

#endif  // ZANT_FORMAT_H_
