// zant formatting: memory buffers, format_error, the locale queries, OS errors and
// their messages, UTF-8/UTF-16 conversion and printing.
#ifndef ZANT_FORMAT_H_
#define ZANT_FORMAT_H_

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <utility>

#include "zant/core.h"

// std::back_insert_iterator, which the iterator forms recognise: libstdc++'s <string>
// defines it already (in bits/stl_iterator.h); elsewhere it takes <iterator>.
#if !defined(__GLIBCXX__)
#include <iterator>
#endif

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

// ===== Output iterators, bounded output, sizes ========================================
//
// The iterator forms format into a memory buffer of the call's own (its first 500 code
// units on the stack) and then write the text to the destination in one piece: one
// block copy into a pointer, one append into the container of a back_insert_iterator,
// one code unit at a time through any other iterator. So the destination is not touched
// while the call reads its format string and arguments, and text of them that lies in
// the destination reads as it was when the call started.

namespace internal {

// Whether code units of type Char can be written through an It (`*it = c`, `++it`).
template <typename It, typename Char, typename = void>
struct writes_units : std::false_type {};
template <typename It, typename Char>
struct writes_units<
    It, Char,
    std::void_t<decltype(*std::declval<It&>() = std::declval<const Char&>()),
                decltype(++std::declval<It&>())>> : std::true_type {};

// The code-unit type an iterator writes, where it is known (a pointer's, the container's
// of a back_insert_iterator); void for any other iterator.
template <typename It>
struct written_unit {
  using type = void;
};
template <typename T>
struct written_unit<T*> {
  using type = T;
};
template <typename Container>
struct written_unit<std::back_insert_iterator<Container>> {
  using type = typename Container::value_type;
};

// Whether the iterator forms take It for output of Char: it writes Char, it is not a
// buffer (the buffer overloads take those), and it is not known to write another
// code-unit type (mixing character types is disallowed, as it is for arguments).
template <typename It, typename Char>
struct is_output_iterator
    : std::integral_constant<
          bool, !std::is_base_of<buffer<Char>, It>::value &&
                    writes_units<It, Char>::value &&
                    (std::is_void<typename written_unit<It>::type>::value ||
                     std::is_same<typename written_unit<It>::type, Char>::value)> {};

template <typename It>
struct is_back_inserter : std::false_type {};
template <typename Container>
struct is_back_inserter<std::back_insert_iterator<Container>> : std::true_type {};

// The container a back_insert_iterator appends to. The standard gives the iterator a
// protected member `container` that holds its address, which a derived class reads.
template <typename Container>
Container& container_of(const std::back_insert_iterator<Container>& it) {
  struct reader : std::back_insert_iterator<Container> {
    explicit reader(const std::back_insert_iterator<Container>& base)
        : std::back_insert_iterator<Container>(base) {}
    Container* get() const { return this->container; }
  };
  return *reader(it).get();
}

template <typename Container, typename Char, typename = void>
struct has_append : std::false_type {};
template <typename Container, typename Char>
struct has_append<Container, Char,
                  std::void_t<decltype(std::declval<Container&>().append(
                      std::declval<const Char*>(), size_t()))>> : std::true_type {};
template <typename Container, typename Char, typename = void>
struct has_range_insert : std::false_type {};
template <typename Container, typename Char>
struct has_range_insert<Container, Char,
                        std::void_t<decltype(std::declval<Container&>().insert(
                            std::declval<Container&>().end(), std::declval<const Char*>(),
                            std::declval<const Char*>()))>> : std::true_type {};

// Writes the n code units at p through out and returns the iterator after them. p lies
// in a buffer of the call's own, never in the destination.
template <typename OutputIt, typename Char>
OutputIt copy_units(const Char* p, size_t n, OutputIt out) {
  if constexpr (std::is_pointer<OutputIt>::value) {
    if (n != 0) std::memcpy(out, p, n * sizeof(Char));
    return out + n;
  } else if constexpr (is_back_inserter<OutputIt>::value) {
    using container = std::remove_reference_t<decltype(internal::container_of(out))>;
    if constexpr (has_append<container, Char>::value) {
      internal::container_of(out).append(p, n);
      return out;
    } else if constexpr (has_range_insert<container, Char>::value) {
      container& c = internal::container_of(out);
      c.insert(c.end(), p, p + n);
      return out;
    } else {
      for (size_t i = 0; i < n; ++i) *out = p[i];
      return out;
    }
  } else {
    for (size_t i = 0; i < n; ++i) {
      *out = p[i];
      ++out;
    }
    return out;
  }
}

// Formats into buf, a buffer of the call's own that no text of the call can lie in, so
// that no check for text in it is needed.
template <typename Char>
void format_into_fresh(buffer<Char>& buf, basic_string_view<Char> format_str,
                       basic_format_args<buffer_context<Char>> args, locale_handle loc) {
  if (loc)
    vformat_to(buf, format_str, args, loc);
  else
    vformat_to_unaliased(buf, format_str, args);
}

// The same from the store make_format_args built: a call of one argument of a built-in
// kind and the format string "{}" hands the value to its kind's writer (write_sole),
// as format_to(buffer&, ...) does.
template <typename Char, typename... Args>
void format_into_fresh(buffer<Char>& buf, basic_string_view<Char> format_str,
                       const arg_store<buffer_context<Char>, Args...>& store,
                       locale_handle loc) {
  using context = buffer_context<Char>;
  if constexpr (sizeof...(Args) == 1) {
    constexpr arg_kind k =
        static_cast<arg_kind>(packed_descriptor<context, Args...>() & 31);
    if constexpr (k != named_arg_kind && k != custom_kind) {
      if (!loc && format_str.size() == 2 && format_str[0] == Char('{') &&
          format_str[1] == Char('}')) {
        const arg_value<context>& slot = store.entries()[0];
        if constexpr (k == string_kind)
          write_sole<k>(buf, slot.as_string);
        else
          write_sole<k>(buf, kind_slot<context, k>::get(slot));
        return;
      }
    }
  }
  internal::format_into_fresh(buf, format_str, basic_format_args<context>(store), loc);
}

// Formats into a memory buffer of the call's own and writes the first `limit` code
// units of the text through out; full_size receives the length of the whole text.
// When an error ends the call, what was formatted before it is written (up to limit)
// before the exception leaves, as a buffer keeps what a failed call appended. Inlined
// into the iterator forms' callers: a call of its own (register saving, the frame of
// the buffer) costs a "{}" call into a std::string a tenth of its instructions.
template <typename Char, typename OutputIt, typename Args>
ZANT_ALWAYS_INLINE OutputIt format_through(OutputIt out, size_t limit,
                                           basic_string_view<Char> format_str,
                                           const Args& args, locale_handle loc,
                                           size_t& full_size) {
  basic_memory_buffer<Char> text;
  try {
    internal::format_into_fresh(text, format_str, args, loc);
  } catch (...) {
    internal::copy_units(text.data(), text.size() < limit ? text.size() : limit, out);
    throw;
  }
  full_size = text.size();
  return internal::copy_units(text.data(), full_size < limit ? full_size : limit, out);
}

// A count of format_to_n: a negative one writes nothing.
inline size_t unit_limit(ptrdiff_t n) noexcept {
  return n < 0 ? 0 : static_cast<size_t>(n);
}

template <typename OutputIt, typename Char, typename Args>
auto format_through_n(OutputIt out, ptrdiff_t n, basic_string_view<Char> format_str,
                      const Args& args, locale_handle loc);

template <typename OutputIt, typename Char>
using if_output_iterator = std::enable_if_t<is_output_iterator<OutputIt, Char>::value>;

}  // namespace internal

// What format_to_n returns: the iterator after the last code unit written and the
// length of the whole text, which is more than was written when the text was cut.
template <typename OutputIt>
struct format_to_n_result {
  OutputIt out;
  ptrdiff_t size;
};

namespace internal {

template <typename OutputIt, typename Char, typename Args>
auto format_through_n(OutputIt out, ptrdiff_t n, basic_string_view<Char> format_str,
                      const Args& args, locale_handle loc) {
  size_t size = 0;
  OutputIt end =
      internal::format_through(out, unit_limit(n), format_str, args, loc, size);
  return format_to_n_result<OutputIt>{end, static_cast<ptrdiff_t>(size)};
}

}  // namespace internal

// Writes the formatted text through out, any output iterator of the format string's
// code unit (a pointer, a back_insert_iterator of a std::string or std::vector, ...)
// but a buffer, and returns the iterator after it. Throws format_error for a malformed
// format string, after writing what was formatted before the error.
template <typename OutputIt, typename = internal::if_output_iterator<OutputIt, char>>
OutputIt vformat_to(OutputIt out, string_view format_str, format_args args) {
  size_t size = 0;
  return internal::format_through(out, SIZE_MAX, format_str, args, locale_handle(), size);
}
template <typename OutputIt, typename = internal::if_output_iterator<OutputIt, wchar_t>>
OutputIt vformat_to(OutputIt out, wstring_view format_str, wformat_args args) {
  size_t size = 0;
  return internal::format_through(out, SIZE_MAX, format_str, args, locale_handle(), size);
}
// The same, with the store make_format_args returns (what format_to passes).
template <typename OutputIt, typename Context, typename... Args,
          typename Char = typename Context::char_type,
          typename = internal::if_output_iterator<OutputIt, Char>>
OutputIt vformat_to(OutputIt out,
                    internal::type_identity_t<basic_string_view<Char>> format_str,
                    const arg_store<Context, Args...>& args) {
  size_t size = 0;
  return internal::format_through(out, SIZE_MAX, format_str, args, locale_handle(), size);
}
// The same, with the locale loc for the locale-dependent presentations.
template <typename OutputIt, typename = internal::if_output_iterator<OutputIt, char>>
OutputIt vformat_to(OutputIt out, const std::locale& loc, string_view format_str,
                    format_args args) {
  size_t size = 0;
  return internal::format_through(out, SIZE_MAX, format_str, args, locale_handle(loc),
                                  size);
}
template <typename OutputIt, typename = internal::if_output_iterator<OutputIt, wchar_t>>
OutputIt vformat_to(OutputIt out, const std::locale& loc, wstring_view format_str,
                    wformat_args args) {
  size_t size = 0;
  return internal::format_through(out, SIZE_MAX, format_str, args, locale_handle(loc),
                                  size);
}

// Writes at most n code units of the formatted text through out (none for n <= 0) and
// returns the iterator after them with the length of the whole text. Throws as
// vformat_to does, after writing (at most n units of) what was formatted before the
// error.
template <typename OutputIt, typename = internal::if_output_iterator<OutputIt, char>>
format_to_n_result<OutputIt> vformat_to_n(OutputIt out, ptrdiff_t n,
                                          string_view format_str, format_args args) {
  return internal::format_through_n(out, n, format_str, args, locale_handle());
}
template <typename OutputIt, typename = internal::if_output_iterator<OutputIt, wchar_t>>
format_to_n_result<OutputIt> vformat_to_n(OutputIt out, ptrdiff_t n,
                                          wstring_view format_str, wformat_args args) {
  return internal::format_through_n(out, n, format_str, args, locale_handle());
}
template <typename OutputIt, typename Context, typename... Args,
          typename Char = typename Context::char_type,
          typename = internal::if_output_iterator<OutputIt, Char>>
format_to_n_result<OutputIt> vformat_to_n(
    OutputIt out, ptrdiff_t n,
    internal::type_identity_t<basic_string_view<Char>> format_str,
    const arg_store<Context, Args...>& args) {
  return internal::format_through_n(out, n, format_str, args, locale_handle());
}
template <typename OutputIt, typename = internal::if_output_iterator<OutputIt, char>>
format_to_n_result<OutputIt> vformat_to_n(OutputIt out, ptrdiff_t n,
                                          const std::locale& loc, string_view format_str,
                                          format_args args) {
  return internal::format_through_n(out, n, format_str, args, locale_handle(loc));
}
template <typename OutputIt, typename = internal::if_output_iterator<OutputIt, wchar_t>>
format_to_n_result<OutputIt> vformat_to_n(OutputIt out, ptrdiff_t n,
                                          const std::locale& loc, wstring_view format_str,
                                          wformat_args args) {
  return internal::format_through_n(out, n, format_str, args, locale_handle(loc));
}

// The length of the formatted text in code units. Throws format_error for a malformed
// format string. Texts of up to 500 code units are counted without heap memory.
ZANT_API size_t vformatted_size(string_view format_str, format_args args);
ZANT_API size_t vformatted_size(wstring_view format_str, wformat_args args);
ZANT_API size_t vformatted_size(const std::locale& loc, string_view format_str,
                                format_args args);
ZANT_API size_t vformatted_size(const std::locale& loc, wstring_view format_str,
                                wformat_args args);
template <typename Context, typename... Args, typename Char = typename Context::char_type>
size_t vformatted_size(internal::type_identity_t<basic_string_view<Char>> format_str,
                       const arg_store<Context, Args...>& args) {
  basic_memory_buffer<Char> text;
  internal::format_into_fresh(text, format_str, args, locale_handle());
  return text.size();
}

// format_to into an output iterator (see vformat_to above): writes the text through out
// and returns the iterator after it.
template <typename OutputIt, typename... Args,
          typename = internal::if_output_iterator<OutputIt, char>>
OutputIt format_to(OutputIt out, format_string<Args...> format_str, const Args&... args) {
  return zant::vformat_to(out, format_str.get(), make_format_args<format_context>(args...));
}
template <typename OutputIt, typename... Args,
          typename = internal::if_output_iterator<OutputIt, wchar_t>>
OutputIt format_to(OutputIt out, wformat_string<Args...> format_str, const Args&... args) {
  return zant::vformat_to(out, format_str.get(),
                          make_format_args<wformat_context>(args...));
}
template <typename OutputIt, typename... Args,
          typename = internal::if_output_iterator<OutputIt, char>>
OutputIt format_to(OutputIt out, const std::locale& loc, format_string<Args...> format_str,
                   const Args&... args) {
  return zant::vformat_to(out, loc, format_str.get(),
                          format_args(make_format_args<format_context>(args...)));
}
template <typename OutputIt, typename... Args,
          typename = internal::if_output_iterator<OutputIt, wchar_t>>
OutputIt format_to(OutputIt out, const std::locale& loc,
                   wformat_string<Args...> format_str, const Args&... args) {
  return zant::vformat_to(out, loc, format_str.get(),
                          wformat_args(make_format_args<wformat_context>(args...)));
}

// Writes at most n code units of the formatted text through out; returns the iterator
// after them and the length of the whole text.
template <typename OutputIt, typename... Args,
          typename = internal::if_output_iterator<OutputIt, char>>
format_to_n_result<OutputIt> format_to_n(OutputIt out, ptrdiff_t n,
                                         format_string<Args...> format_str,
                                         const Args&... args) {
  return zant::vformat_to_n(out, n, format_str.get(),
                            make_format_args<format_context>(args...));
}
template <typename OutputIt, typename... Args,
          typename = internal::if_output_iterator<OutputIt, wchar_t>>
format_to_n_result<OutputIt> format_to_n(OutputIt out, ptrdiff_t n,
                                         wformat_string<Args...> format_str,
                                         const Args&... args) {
  return zant::vformat_to_n(out, n, format_str.get(),
                            make_format_args<wformat_context>(args...));
}
template <typename OutputIt, typename... Args,
          typename = internal::if_output_iterator<OutputIt, char>>
format_to_n_result<OutputIt> format_to_n(OutputIt out, ptrdiff_t n, const std::locale& loc,
                                         format_string<Args...> format_str,
                                         const Args&... args) {
  return zant::vformat_to_n(out, n, loc, format_str.get(),
                            format_args(make_format_args<format_context>(args...)));
}
template <typename OutputIt, typename... Args,
          typename = internal::if_output_iterator<OutputIt, wchar_t>>
format_to_n_result<OutputIt> format_to_n(OutputIt out, ptrdiff_t n, const std::locale& loc,
                                         wformat_string<Args...> format_str,
                                         const Args&... args) {
  return zant::vformat_to_n(out, n, loc, format_str.get(),
                            wformat_args(make_format_args<wformat_context>(args...)));
}

// The length in code units of the text that format would return.
template <typename... Args>
size_t formatted_size(format_string<Args...> format_str, const Args&... args) {
  return zant::vformatted_size(format_str.get(), make_format_args<format_context>(args...));
}
template <typename... Args>
size_t formatted_size(wformat_string<Args...> format_str, const Args&... args) {
  return zant::vformatted_size(format_str.get(),
                               make_format_args<wformat_context>(args...));
}
template <typename... Args>
size_t formatted_size(const std::locale& loc, format_string<Args...> format_str,
                      const Args&... args) {
  return zant::vformatted_size(loc, format_str.get(),
                               format_args(make_format_args<format_context>(args...)));
}
template <typename... Args>
size_t formatted_size(const std::locale& loc, wformat_string<Args...> format_str,
                      const Args&... args) {
  return zant::vformatted_size(loc, format_str.get(),
                               wformat_args(make_format_args<wformat_context>(args...)));
}

// ===== to_string and to_wstring =======================================================

namespace internal {

// What format("{}", value) gives, as a std::basic_string<Char>. An integer's digits are
// written straight into the string; every other value is formatted into a memory
// buffer and copied out.
template <typename Char, typename T>
std::basic_string<Char> text_of(const T& value) {
  using context = buffer_context<Char>;
  if constexpr (has_integer_kind<Char, T>()) {
    return integer_text<Char>(value);
  } else {
    static const Char braces[] = {Char('{'), Char('}')};
    basic_memory_buffer<Char> text;
    internal::format_into_fresh(text, basic_string_view<Char>(braces, 2),
                                make_format_args<context>(value), locale_handle());
    return std::basic_string<Char>(text.data(), text.size());
  }
}

}  // namespace internal

// The text of value as a field without a spec writes it ("{}"): the same as
// format("{}", value), for any formattable value. (A memory buffer gives its contents,
// by the overload above.)
template <typename T>
std::string to_string(const T& value) {
  return internal::text_of<char>(value);
}
// The same as format(L"{}", value).
template <typename T>
std::wstring to_wstring(const T& value) {
  return internal::text_of<wchar_t>(value);
}

// Thrown for every error in a format string, a format specification or a width or
// precision argument, with one fixed message each.
class ZANT_API format_error : public std::runtime_error {
 public:
  explicit format_error(const char* message) : std::runtime_error(message) {}
  explicit format_error(const std::string& message) : std::runtime_error(message) {}
};

// The numeric punctuation of the locale loc refers to (the global locale at the time
// of the call for a null handle), from its numpunct<Char> facet, for Char = char and
// wchar_t. Each query reads the locale anew (a formatting call reads it once, at its
// first localized field).
//
// The digit grouping: one char per group size, the group nearest the last digit
// first.
template <typename Char>
std::string locale_grouping(locale_handle loc);
// The thousands separator.
template <typename Char>
Char locale_thousands_separator(locale_handle loc);
// The decimal point.
template <typename Char>
Char locale_decimal_point(locale_handle loc);

template <>
ZANT_API std::string locale_grouping<char>(locale_handle loc);
template <>
ZANT_API std::string locale_grouping<wchar_t>(locale_handle loc);
template <>
ZANT_API char locale_thousands_separator<char>(locale_handle loc);
template <>
ZANT_API wchar_t locale_thousands_separator<wchar_t>(locale_handle loc);
template <>
ZANT_API char locale_decimal_point<char>(locale_handle loc);
template <>
ZANT_API wchar_t locale_decimal_point<wchar_t>(locale_handle loc);

// ===== OS errors, UTF-8/UTF-16 conversion, printing and error reports ==================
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
  system_error(int error_code, format_string<Args...> format_str, const Args&... args)
      : std::runtime_error(std::string()) {
    assign_message(error_code, format_str.get(), format_args(make_format_args(args...)));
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
  windows_error(int error_code, format_string<Args...> format_str, const Args&... args) {
    assign_message(error_code, format_str.get(), format_args(make_format_args(args...)));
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
void print(std::FILE* f, format_string<Args...> format_str, const Args&... args) {
  vprint(f, format_str.get(), format_args(make_format_args(args...)));
}
template <typename... Args>
void print(format_string<Args...> format_str, const Args&... args) {
  vprint(format_str.get(), format_args(make_format_args(args...)));
}
template <typename... Args>
void print(std::FILE* f, wformat_string<Args...> format_str, const Args&... args) {
  vprint(f, format_str.get(), wformat_args(make_wformat_args(args...)));
}
template <typename... Args>
void print(wformat_string<Args...> format_str, const Args&... args) {
  vprint(format_str.get(), wformat_args(make_wformat_args(args...)));
}

namespace internal {

// vprint with a line break ('\n') after the text, written with it in one piece.
ZANT_API void vprintln(std::FILE* f, string_view format_str, format_args args);
ZANT_API void vprintln(std::FILE* f, wstring_view format_str, wformat_args args);

}  // namespace internal

// print, with a line break after the text; the text and the line break reach f in one
// write (narrow or wide, as the format string is).
template <typename... Args>
void println(std::FILE* f, format_string<Args...> format_str, const Args&... args) {
  internal::vprintln(f, format_str.get(), format_args(make_format_args(args...)));
}
template <typename... Args>
void println(std::FILE* f, wformat_string<Args...> format_str, const Args&... args) {
  internal::vprintln(f, format_str.get(), wformat_args(make_wformat_args(args...)));
}
// The same, to stdout.
template <typename... Args>
void println(format_string<Args...> format_str, const Args&... args) {
  internal::vprintln(stdout, format_str.get(), format_args(make_format_args(args...)));
}
template <typename... Args>
void println(wformat_string<Args...> format_str, const Args&... args) {
  internal::vprintln(stdout, format_str.get(), wformat_args(make_wformat_args(args...)));
}

// fwrite(data, size, count, f) once; throws system_error "cannot write to file" with
// errno (EIO when the C runtime set none) when fewer than count items were written.
// Items of size 0 are all written by writing nothing.
ZANT_API void checked_fwrite(const void* data, size_t size, size_t count, std::FILE* f);

}  // namespace v6
}  // namespace zant

#endif  // ZANT_FORMAT_H_
