// zant formatting: memory buffers, format specs, writers, float requests, errors,
// printing.
#ifndef ZANT_FORMAT_H_
#define ZANT_FORMAT_H_

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <locale>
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

// ===== Format specs, writers and integer formatting
// ========================================

// Field alignment: none, left '<', right '>', center '^', numeric '='.
enum class alignment : unsigned char {
  none = 0,
  left = 1,
  right = 2,
  center = 3,
  numeric = 4
};

// Sign handling: none, '-', '+', ' '.
enum class sign_mode : unsigned char { none = 0, minus = 1, plus = 2, space = 3 };

// The parsed specification of one replacement field. The defaults are those of a
// field without a specification. Only fill[0] is ever set or read: the fill is one
// code unit. `type` is 0 when none was given; a code unit that can be no type letter
// (NUL, or a wide code unit outside ASCII) is kept as 0x7f, which every writer rejects.
template <typename Char>
struct field_spec {
  int width = 0;
  int precision = -1;
  char type = 0;
  alignment align = alignment::none;
  sign_mode sign = sign_mode::none;
  bool alternate = false;
  Char fill[6] = {Char(' '), 0, 0, 0, 0, 0};
};

namespace internal {

// Read-only tables shared by every call, defined in the compiled library.
struct ZANT_API format_data {
  static const char digit_pairs[200];                // "00" "01" ... "99"
  static const char lower_hex_chars[17];             // "0123456789abcdef"
  static const char sign_chars[4];                   // by sign_mode: NUL, '-', '+', ' '
  static const uint32_t digit_count_bounds_u32[10];  // 0, then 10^1 .. 10^9
  static const uint64_t digit_count_bounds_u64[20];  // 0, then 10^1 .. 10^19
  static const uint64_t powers_of_ten_u64[20];       // 10^0 .. 10^19
};

// Used for type 'X'.
constexpr const char upper_hex_chars[] = "0123456789ABCDEF";

// Number of significant bits of n | 1 (so 1 for 0): 1 to 32.
inline int bit_length(uint32_t n) {
  n |= 1;
#if defined(__GNUC__) || defined(__clang__)
  return 32 - __builtin_clz(n);
#else
  int b = 0;
  while (n != 0) ++b, n >>= 1;
  return b;
#endif
}
// Number of significant bits of n | 1: 1 to 64.
inline int bit_length(uint64_t n) {
  n |= 1;
#if defined(__GNUC__) || defined(__clang__)
  return 64 - __builtin_clzll(n);
#else
  int b = 0;
  while (n != 0) ++b, n >>= 1;
  return b;
#endif
}

// Number of decimal digits of n, at least 1. (b * 1233) >> 12 is floor(b * log10 2)
// for every bit length b in 1..64 (1233 / 4096 lies just below log10 2), which is the
// digit count minus one or two; one table comparison settles it.
inline int decimal_digit_count(uint32_t n) {
  int t = (bit_length(n) * 1233) >> 12;
  return t + 1 - (n < format_data::digit_count_bounds_u32[t] ? 1 : 0);
}
inline int decimal_digit_count(uint64_t n) {
  int t = (bit_length(n) * 1233) >> 12;
  return t + 1 - (n < format_data::digit_count_bounds_u64[t] ? 1 : 0);
}
// Where unsigned long long is not uint64_t's type (uint64_t is unsigned long on LP64).
template <typename T,
          typename = std::enable_if_t<std::is_same<T, unsigned long long>::value &&
                                      !std::is_same<T, uint64_t>::value>>
inline int decimal_digit_count(T n) {
  return decimal_digit_count(static_cast<uint64_t>(n));
}

// An argument without a value (none_kind, or a reserved 128-bit kind) reached a
// writer: the driver reports missing arguments first, so this is a bug.
[[noreturn]] inline void report_valueless_arg() {
  ZANT_ASSERT(false, "invalid argument type");
  std::abort();
}

// Appends value in decimal ('-' first when negative) to out.
ZANT_API void append_decimal(buffer<char>& out, int value);

}  // namespace internal

// The digit grouping of the locale's numpunct<Char> facet: one char per group size,
// the group nearest the last digit first. The locale is read anew on every call (a
// formatting call reads it once, see internal::punctuation_cache).
template <typename Char>
std::string locale_grouping(locale_handle loc) {
  return std::use_facet<std::numpunct<Char>>(loc.resolve()).grouping();
}
// The thousands separator of the locale's numpunct<Char> facet.
template <typename Char>
Char locale_thousands_separator(locale_handle loc) {
  return std::use_facet<std::numpunct<Char>>(loc.resolve()).thousands_sep();
}
// The decimal point of the locale's numpunct<Char> facet.
template <typename Char>
Char locale_decimal_point(locale_handle loc) {
  return std::use_facet<std::numpunct<Char>>(loc.resolve()).decimal_point();
}

namespace internal {

// Field bodies: what emit_aligned places in a field. A body reports size(), the
// exact number of code units it writes, and write(p) writes exactly that many code
// units starting at p.

// A run of code units, converted one by one when Source is narrower than Char.
template <typename Char, typename Source = Char>
struct text_body {
  const Source* data;
  size_t length;

  size_t size() const { return length; }
  void write(Char* p) const {
    if constexpr (std::is_same<Char, Source>::value) {
      if (length != 0) std::memcpy(p, data, length * sizeof(Char));
    } else {
      for (size_t i = 0; i < length; ++i) p[i] = static_cast<Char>(data[i]);
    }
  }
};

template <typename Char>
struct code_unit_body {
  Char value;
  size_t size() const { return 1; }
  void write(Char* p) const { *p = value; }
};

// "0x" and the lower-case hexadecimal digits of an address.
template <typename Char>
struct pointer_body {
  uint64_t value;
  int digits;
  size_t size() const { return static_cast<size_t>(digits) + 2; }
  void write(Char* p) const {
    p[0] = Char('0');
    p[1] = Char('x');
    p += 2 + digits;
    uint64_t v = value;
    do {
      *--p = static_cast<Char>(format_data::lower_hex_chars[v & 15]);
      v >>= 4;
    } while (v != 0);
  }
};

// Writes values at the end of one output buffer: the padding step shared by every
// kind (emit_aligned), and the writers of text, pointers and integers. Floats are
// written by write_floating_point. Every writer claims its whole field once.
template <typename Char>
class output_writer {
 public:
  using char_type = Char;

  // punctuation is the locale's of the formatting call the writer serves; without
  // one, each field that needs the locale reads the global one anew.
  explicit output_writer(buffer<Char>& out,
                         punctuation_cache<Char>* punctuation = nullptr) noexcept
      : out_(&out), punctuation_(punctuation) {}

  buffer<Char>& out() const noexcept { return *out_; }
  locale_handle locale() const noexcept {
    return punctuation_ ? punctuation_->locale() : locale_handle();
  }

  // The grouping, separator and decimal point of the writer's locale, all from one
  // reading of it: the call's, or for a writer without a call, a fresh one.
  numeric_punctuation<Char> punctuation() const {
    if (punctuation_) return punctuation_->get();
    numeric_punctuation<Char> p;
    read_numeric_punctuation(locale_handle(), p);
    return p;
  }

  // Grows the output by n code units and returns the first of them, to be written
  // right away. The pointer is valid until the next growth of the output.
  Char* claim(size_t n) {
    size_t old = out_->size();
    out_->resize(old + n);
    return out_->data() + old;
  }

  // Places body in a field of spec.width code units, padded with spec.fill[0]: right
  // alignment fills before, center splits the fill (the extra unit on the right),
  // every other alignment fills after. A body wider than the field is never cut.
  template <typename Body>
  void emit_aligned(const field_spec<Char>& spec, const Body& body) {
    size_t width = to_unsigned_checked(spec.width);
    size_t size = body.size();
    if (width <= size) {
      body.write(claim(size));
      return;
    }
    Char* p = claim(width);
    size_t fill_count = width - size;
    Char fill = spec.fill[0];
    if (spec.align == alignment::right) {
      fill_n(p, fill_count, fill);
      body.write(p + fill_count);
    } else if (spec.align == alignment::center) {
      size_t left = fill_count / 2;
      fill_n(p, left, fill);
      body.write(p + left);
      fill_n(p + left + size, fill_count - left, fill);
    } else {
      body.write(p);
      fill_n(p + size, fill_count, fill);
    }
  }

  void put_code_unit(Char c) { out_->push_back(c); }
  // Writes "true" or "false"; with a spec of some type, the integer 1 or 0 by it.
  void put_bool(bool value, const field_spec<Char>* spec);
  // Writes s; with a spec, the precision cuts it and the spec aligns it.
  void put_text(basic_string_view<Char> s, const field_spec<Char>* spec);
  // Writes a NUL-terminated string like put_text; a null pointer throws format_error
  // "string pointer is null".
  void put_cstring(const Char* s, const field_spec<Char>* spec);
  // Writes "0x" and the lower-case hex digits; right-aligned by default.
  void put_pointer(uint64_t value, const field_spec<Char>* spec);
  // Writes an integer: decimal without a spec, otherwise by the spec's presentation
  // (d x X b B o n), sign, prefix and alignment. Throws format_error "invalid type
  // specifier" for any other type.
  void put_integer(int value, const field_spec<Char>* spec);
  void put_integer(unsigned value, const field_spec<Char>* spec);
  void put_integer(long long value, const field_spec<Char>* spec);
  void put_integer(unsigned long long value, const field_spec<Char>* spec);

  // Writes a floating-point value by the spec, which it may adjust (alignment, width).
  void write_floating_point(float value, field_spec<Char>& spec);
  void write_floating_point(double value, field_spec<Char>& spec);
  void write_floating_point(long double value, field_spec<Char>& spec);

  static void fill_n(Char* p, size_t n, Char c) {
    for (size_t i = 0; i < n; ++i) p[i] = c;
  }

 protected:
  template <typename UInt>
  void put_integer_with_spec(bool negative, UInt magnitude, const field_spec<Char>& spec);
  template <typename UInt>
  void put_decimal(bool negative, UInt magnitude);

  buffer<Char>* out_;
  punctuation_cache<Char>* punctuation_;  // null for a writer outside a call
};

}  // namespace internal

// ===== Floating-point request record
// ========================================================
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
  sign_mode sign;             // sign to print
  bool uppercase : 1;         // 'E', INF, NAN, upper-case hexadecimal
  bool localized : 1;         // the decimal point comes from the locale
  bool single_precision : 1;  // the value came from a float
  bool use_fast_path : 1;     // digits may come from the Grisu fast path
  bool keep_zeros : 1;        // keep trailing zeros and the point (the '#' form)
};

static_assert(sizeof(float_spec) == 8, "float_spec is two words of 32 bits");

// The largest precision a float field accepts ("number is too big" above it): the
// text of a larger one could not be counted in an int, which the C runtime's printf
// reports its length in. 6000 covers everything around the requested digits (a long
// double has up to 4933 integral digits, exponents up to 4951).
constexpr int max_float_precision = INT_MAX - 6000;

// Maps a field's presentation type to a float request: style and flags, with
// keep_zeros from '#' (and, for no type, e, E, f and F, from any precision but an
// explicit 0). Throws format_error "invalid type specifier" for any other type.
template <typename Char>
float_spec parse_float_presentation(const field_spec<Char>& spec) {
  float_spec fs{};
  fs.keep_zeros = spec.alternate;
  bool precision_not_zero = spec.precision != 0;
  switch (spec.type) {
    case 0:
      fs.style = float_style::general;
      if (precision_not_zero) fs.keep_zeros = true;
      break;
    case 'G':
      fs.uppercase = true;
      [[fallthrough]];
    case 'g':
      fs.style = float_style::general;
      break;
    case 'E':
      fs.uppercase = true;
      [[fallthrough]];
    case 'e':
      fs.style = float_style::exponent;
      if (precision_not_zero) fs.keep_zeros = true;
      break;
    case 'F':
      fs.uppercase = true;
      [[fallthrough]];
    case 'f':
      fs.style = float_style::fixed;
      if (precision_not_zero) fs.keep_zeros = true;
      break;
    case 'A':
      fs.uppercase = true;
      [[fallthrough]];
    case 'a':
      fs.style = float_style::hex;
      break;
    case 'n':
      fs.style = float_style::general;
      fs.localized = true;
      break;
    default:
      throw_format_error("invalid type specifier");
  }
  return fs;
}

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

// The shortest form of a float field without type, precision or width ("{}",
// "{:+}"): appends the sign character for sign (nothing for none) and the shortest
// digits of magnitude in the general layout with the point kept (1.0, 0.001,
// 1e+16). Needs a finite magnitude >= 0 (holding a float value when single is set).
// Returns false, having appended nothing, for a value whose shortest digits need
// the exact fallback; the caller then takes the general float writer.
ZANT_API bool write_shortest_float(buffer<char>& out, double magnitude, bool single,
                                   sign_mode sign);
ZANT_API bool write_shortest_float(buffer<wchar_t>& out, double magnitude, bool single,
                                   sign_mode sign);

// The fixed form of a double field with precision 1 to 17 and no width ("{:.10f}"):
// appends the sign character for sign and magnitude with precision digits after
// the point (0.0001234500, 12.5000000000). Needs a finite magnitude >= 0. Returns
// false, having appended nothing, for zero, for precisions outside 1..17 and for
// values whose digits Grisu cannot decide or that round below the first kept
// decimal; the caller then takes the general float writer.
ZANT_API bool write_fixed_float(buffer<char>& out, double magnitude, int precision,
                                sign_mode sign);
ZANT_API bool write_fixed_float(buffer<wchar_t>& out, double magnitude, int precision,
                                sign_mode sign);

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

// ===== OS errors, UTF-8/UTF-16 conversion, printing and error reports
// ========================
//
// (system_error, windows_error, message writers, utf8_text, utf16_text, print, reporters)

// The UTF-16 code unit: wchar_t where it has 16 bits (Windows), char16_t elsewhere.
#if WCHAR_MAX == 0xFFFF
using utf16_char = wchar_t;
#else
using utf16_char = char16_t;
#endif
using utf16_string_view = basic_string_view<utf16_char>;

// An operating-system failure: the C runtime's errno code (code_) and a message that
// joins the caller's text, naming the failed operation, with the system's text for the
// code. what() returns the whole message.
class ZANT_API system_error : public std::runtime_error {
 public:
  // Formats format_str with args (format_error if it is malformed) and appends ": " and
  // the C runtime's text for error_code, or the "error N" fallback when there is none.
  template <typename... Args>
  system_error(int error_code, string_view format_str, const Args&... args)
      : std::runtime_error(std::string()) {
    assign_message(error_code, format_str, format_args(make_format_args(args...)));
  }

  // The error code given to the constructor.
  int error_code() const noexcept { return code_; }

 protected:
  system_error() : std::runtime_error(std::string()), code_(0) {}

  // Stores the code and replaces the message with the formatted text followed by the
  // errno text (see write_errno_message).
  void assign_message(int error_code, string_view format_str, format_args args);

  int code_;
};

// A Windows failure: code_ holds a GetLastError() code and the message ends with the
// system's text for it (on Windows as FormatMessageW gives it, without the line break
// that ends it there).
class ZANT_API windows_error : public system_error {
 public:
  template <typename... Args>
  windows_error(int error_code, string_view format_str, const Args&... args) {
    assign_message(error_code, format_str, format_args(make_format_args(args...)));
  }

 protected:
  // As system_error's, with the Windows text (see write_windows_message).
  void assign_message(int error_code, string_view format_str, format_args args);
};

// The message writers. Each appends one of three forms to out and never throws:
//   message ": " system-text                 when the system has a text for the code;
//   message ": error " code                  otherwise, when that fits in 500 characters;
//   "error " code                            otherwise.
// The code is written in decimal with its sign. The system text is one line: the line
// breaks and blanks that end it (Windows texts end in "\r\n") are left out.

// Writes the two fallback forms. out is emptied first; the result is at most
// inline_buffer_size characters. Should out be unable to grow to hold the line, the
// bare "error N" form is tried and, failing that too, out is left empty.
ZANT_API void write_error_code_message(buffer<char>& out, int error_code,
                                       string_view message) noexcept;
// Appends message, ": " and the C runtime's text for the errno value error_code;
// falls back to write_error_code_message when the text cannot be had.
ZANT_API void write_errno_message(buffer<char>& out, int error_code,
                                  string_view message) noexcept;
// Appends message, ": " and the system's text for the Windows code error_code; falls
// back to write_error_code_message when the text cannot be had.
ZANT_API void write_windows_message(buffer<char>& out, int error_code,
                                    string_view message) noexcept;

// The type of the writers above, the callback of print_error_report.
using error_message_writer = void (*)(buffer<char>& out, int error_code,
                                      string_view message) noexcept;

// Print one line to stderr: what writer writes for (error_code, message), then a line
// break. They never throw and ignore failed writes: they are for code that must not
// throw, destructors above all.
ZANT_API void print_error_report(error_message_writer writer, int error_code,
                                 string_view message) noexcept;
ZANT_API void print_errno_report(int error_code, string_view message) noexcept;
ZANT_API void print_windows_report(int error_code, string_view message) noexcept;

// The UTF-16 form of a UTF-8 text, NUL-terminated. Texts of up to 499 units need no
// heap memory.
class ZANT_API utf16_text {
 public:
  // Converts s strictly: malformed UTF-8 (a stray continuation byte, a truncated
  // sequence, an overlong form, an encoded surrogate, a value above U+10FFFF) throws
  // windows_error "cannot convert string from UTF-8 to UTF-16" with the system's code
  // (1113 for malformed input, 87 for an input longer than INT_MAX bytes). NULs inside
  // s are converted like any other character.
  explicit utf16_text(string_view s);

  // The text; it ends at the first NUL it holds, size() counts all units.
  const utf16_char* c_str() const noexcept { return buffer_.data(); }
  size_t size() const noexcept { return buffer_.size() - 1; }

 private:
  basic_memory_buffer<utf16_char, inline_buffer_size> buffer_;
};

// The UTF-8 form of a UTF-16 text, NUL-terminated. Texts of up to 499 bytes need no
// heap memory.
class ZANT_API utf8_text {
 public:
  // The empty text.
  utf8_text() noexcept { buffer_[0] = '\0'; }
  // Converts s; an unpaired surrogate becomes U+FFFD. Throws windows_error "cannot
  // convert string from UTF-16 to UTF-8" with the code try_convert returns.
  explicit utf8_text(utf16_string_view s);

  // Replaces the text with the UTF-8 form of s. Returns 0, or on failure a Windows
  // error code (87 for an input longer than INT_MAX units, and for a UTF-8 form longer
  // than INT_MAX bytes, which the system cannot count), leaving the object empty.
  // Throws only std::bad_alloc, when a text of 500 bytes or more cannot be stored.
  int try_convert(utf16_string_view s);

  const char* c_str() const noexcept { return buffer_.data(); }
  size_t size() const noexcept { return buffer_.size() == 0 ? 0 : buffer_.size() - 1; }

 private:
  void make_empty() noexcept {
    buffer_.clear();
    buffer_[0] = '\0';
  }

  basic_memory_buffer<char, inline_buffer_size> buffer_;
};

// Formats format_str with args and writes the text to f with one fwrite: no separator,
// no line break, no flush. A malformed format string throws format_error before
// anything reaches f; a short write throws system_error "cannot write to file" with
// errno, or EIO when the C runtime set none.
// On Windows, when f is a console, the text is written as UTF-16 with WriteConsoleW
// instead, so that UTF-8 shows right whatever the console's code page: each maximal
// subpart of an ill-formed UTF-8 sequence shows as one U+FFFD, f is flushed first (text
// it still buffers comes out before this), and a failed console write throws
// windows_error "cannot write to file" with the Windows code.
ZANT_API void vprint(std::FILE* f, string_view format_str, format_args args);
// The same, to stdout.
ZANT_API void vprint(string_view format_str, format_args args);

// Formats wide text and writes it to f: to a Windows console as UTF-16 (as vprint
// above does, with the units as they are), to anything else (files, pipes, and every
// stream where wchar_t is UTF-32) as UTF-8 with one fwrite. In the UTF-8 form each
// unpaired surrogate, and where wchar_t is UTF-32 each unit that is no Unicode scalar
// value (a surrogate, a value above U+10FFFF), becomes U+FFFD. Failures as for vprint.
ZANT_API void vprint(std::FILE* f, wstring_view format_str, wformat_args args);
// The same, to stdout.
ZANT_API void vprint(wstring_view format_str, wformat_args args);

template <typename... Args>
void print(std::FILE* f, string_view format_str, const Args&... args) {
  vprint(f, format_str, format_args(make_format_args(args...)));
}
template <typename... Args>
void print(string_view format_str, const Args&... args) {
  vprint(format_str, format_args(make_format_args(args...)));
}
template <typename... Args>
void print(std::FILE* f, wstring_view format_str, const Args&... args) {
  vprint(f, format_str, wformat_args(make_wformat_args(args...)));
}
template <typename... Args>
void print(wstring_view format_str, const Args&... args) {
  vprint(format_str, wformat_args(make_wformat_args(args...)));
}

// fwrite(data, size, count, f) once; throws system_error "cannot write to file" with
// errno (EIO when the C runtime set none) when fewer than count items were written.
// Items of size 0 are all written by writing nothing.
ZANT_API void checked_fwrite(const void* data, size_t size, size_t count, std::FILE* f);

namespace internal {

// Writes the C runtime's text for the errno value error_code into buffer[0, size),
// NUL-terminated. Needs a buffer and size > 0 (else an assertion failure, "invalid
// buffer"). Returns 0, or an errno value; ERANGE when the text may not have fitted,
// which includes a text that fills the buffer to its last byte.
ZANT_API int lookup_errno_text(int error_code, char*& buffer, size_t size) noexcept;

}  // namespace internal

}  // namespace v6
}  // namespace zant

#endif  // ZANT_FORMAT_H_
