// zant std_types: formatters for the standard library's vocabulary types: optional,
// variant and monostate, expected, filesystem::path, error_code, thread::id, bitset,
// exceptions, source_location and atomics.
#ifndef ZANT_STD_TYPES_H_
#define ZANT_STD_TYPES_H_

#include <atomic>
#include <bitset>
#include <cstddef>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>

#if defined(__has_include)
#if __has_include(<version>)
#include <version>
#endif
#endif
#if defined(__cpp_lib_expected)
#include <expected>
#endif
#if defined(__cpp_lib_source_location)
#include <source_location>
#endif

#include "zant/format.h"

namespace zant {
inline namespace v6 {
namespace internal {

// ----- The padding of a value written as one text ------------------------------------

// What the formatters here read of a spec written for a value that is written as one
// text (an error code, a path, an exception's message): fill, alignment and width by
// the padding grammar, with the checks of a string's padding ('=' is for numbers),
// and the letters of the formatter's own that may follow (letters, each at most once,
// in that order). Anything else before the '}' is refused with "invalid format
// specifier for this type".
template <typename Char>
struct text_padding {
  dynamic_field_spec<Char> spec;

  // Reads the spec at ctx.begin() and returns the position of its '}' (or the end,
  // which the caller refuses). Each letter of letters that the spec gives is reported
  // to on_letter.
  template <typename OnLetter>
  constexpr const Char* parse(basic_format_parse_context<Char>& ctx, const char* letters,
                              OnLetter on_letter) {
    const Char* p = ctx.begin();
    const Char* last = ctx.end();
    if (p == last || *p == Char('}')) return p;
    spec_validator<spec_store<Char>> target(spec_store<Char>(spec, ctx), string_kind);
    p = parse_fill_and_align(p, last, target);
    if (p != last) p = parse_width(p, last, target);
    for (; p != last && *letters != 0; ++letters) {
      if (*p == Char(*letters)) {
        on_letter(*letters);
        ++p;
      }
    }
    if (p != last && *p != Char('}')) format_fault::invalid_format_specifier_for_type();
    return p;
  }
  constexpr const Char* parse(basic_format_parse_context<Char>& ctx) {
    return parse(ctx, "", [](char) {});
  }

  // Writes the text [s, s + size) padded by the spec, escaped and quoted when debug
  // is set, as a string argument is written.
  template <typename Context>
  void put(Context& ctx, const Char* s, size_t size, bool debug = false) const {
    dynamic_field_spec<Char> field = spec;
    field.spec.type = debug ? '?' : 0;
    arg_value<buffer_context<Char>> slot;
    slot.as_string = {s, size};
    format_builtin(ctx, string_kind, slot, field);
  }
};

template <typename Char>
inline void append_ascii(buffer<Char>& out, const char* s) {
  for (; *s != 0; ++s) out.push_back(Char(*s));
}

// Appends the decimal digits of value, '-' first when it is negative.
template <typename Char>
inline void append_decimal(buffer<Char>& out, long long value) {
  unsigned long long magnitude = static_cast<unsigned long long>(value);
  if (value < 0) {
    out.push_back(Char('-'));
    magnitude = 0 - magnitude;
  }
  Char digits[20];
  size_t n = 0;
  do {
    digits[n++] = static_cast<Char>('0' + static_cast<int>(magnitude % 10));
    magnitude /= 10;
  } while (magnitude != 0);
  while (n != 0) out.push_back(digits[--n]);
}

// The text of a path's native units [s, s + size) (UTF-8 where they are char, UTF-16
// where they are wchar_t) appended to out in out's encoding (UTF-8 for char, UTF-16
// or UTF-32 for wchar_t, by its size); each ill-formed sequence becomes one U+FFFD.
// Compiled into the library.
ZANT_API void append_native_text(buffer<char>& out, const char* s, size_t size);
ZANT_API void append_native_text(buffer<char>& out, const wchar_t* s, size_t size);
ZANT_API void append_native_text(buffer<wchar_t>& out, const char* s, size_t size);
ZANT_API void append_native_text(buffer<wchar_t>& out, const wchar_t* s, size_t size);

// Appends what operator<< of a std::thread::id writes, without bringing <sstream>
// into this header. Compiled into the library.
ZANT_API void append_thread_id(buffer<char>& out, std::thread::id id);
ZANT_API void append_thread_id(buffer<wchar_t>& out, std::thread::id id);

// ----- The values inside optional, variant and expected ------------------------------

template <typename F, typename = void>
struct has_debug_format : std::false_type {};
template <typename F>
struct has_debug_format<F, std::void_t<decltype(std::declval<F&>().set_debug_format())>>
    : std::true_type {};

// What stands for the formatter of a held type that has none, so that the formatter
// that holds it is still whole and held_formatter's assertion is the only error.
template <typename Char>
struct no_held_formatter {
  // The parse may run under a fault trap (see internal::parse_is_trap_safe).
  using trap_safe_parse = no_held_formatter;
  constexpr const Char* parse(basic_format_parse_context<Char>& ctx) {
    return ctx.begin();
  }
  template <typename T, typename Context>
  void format(const T&, Context&) {}
};

// The formatter of a value held by an optional, a variant or an expected, written as
// the elements of a range are: by its own formatter, strings and characters escaped
// and quoted unless the field gives a spec.
template <typename T, typename Char>
struct held_formatter {
  using inner = std::conditional_t<has_formatter<T, Char>::value, formatter<T, Char>,
                                   no_held_formatter<Char>>;

  // The assertion is in the constructor, so that it is the only error (see
  // tuple_formatter in zant/ranges.h).
  constexpr held_formatter() : f() {
    static_assert(has_formatter<T, Char>::value,
                  "zant: cannot format a standard type holding a value of a type that "
                  "has no formatter; specialise zant::formatter<T, Char> for it");
  }

  // The parse may run under a fault trap where the inner formatters' may.
  using trap_safe_parse = trap_safe_if<held_formatter, inner>;
  constexpr const Char* parse(basic_format_parse_context<Char>& ctx) {
    bool given_spec = ctx.begin() != ctx.end() && *ctx.begin() != Char('}');
    const Char* p = f.parse(ctx);
    if constexpr (has_debug_format<inner>::value) {
      if (!given_spec) f.set_debug_format();
    }
    return p;
  }
  template <typename Context>
  void format(const T& value, Context& ctx) const {
    // A formatter's format need not be const; the one held here is not const itself.
    const_cast<inner&>(f).format(value, ctx);
  }

  inner f;
};

// A spec that must be empty: the field's '}' at ctx.begin().
template <typename Char>
constexpr const Char* parse_empty_spec(basic_format_parse_context<Char>& ctx) {
  const Char* p = ctx.begin();
  if (p != ctx.end() && *p != Char('}'))
    format_fault::invalid_format_specifier_for_type();
  return p;
}

template <typename... Ts>
struct type_list {};

}  // namespace internal

// ----- optional ----------------------------------------------------------------------

// "optional(42)", "optional(\"text\")", "none". The spec is T's, applied to the value
// ("{:>4}" of 7 gives "optional(   7)"); "none" ignores it.
template <typename T, typename Char>
struct formatter<std::optional<T>, Char> {
  // The parse may run under a fault trap where the inner formatters' may.
  using trap_safe_parse =
      internal::trap_safe_if<formatter,
                             internal::held_formatter<std::remove_cv_t<T>, Char>>;
  constexpr const Char* parse(basic_format_parse_context<Char>& ctx) {
    return value_.parse(ctx);
  }
  template <typename Context>
  decltype(auto) format(const std::optional<T>& value, Context& ctx) const {
    if (!value) {
      internal::append_ascii(ctx.out().container(), "none");
    } else {
      internal::append_ascii(ctx.out().container(), "optional(");
      value_.format(*value, ctx);
      ctx.out().push_back(Char(')'));
    }
    return ctx.out();
  }

 private:
  internal::held_formatter<std::remove_cv_t<T>, Char> value_;
};

// ----- variant and monostate ---------------------------------------------------------

// "monostate"; the spec must be empty.
template <typename Char>
struct formatter<std::monostate, Char> {
  // The parse may run under a fault trap (see internal::parse_is_trap_safe).
  using trap_safe_parse = formatter;
  constexpr const Char* parse(basic_format_parse_context<Char>& ctx) {
    return internal::parse_empty_spec(ctx);
  }
  template <typename Context>
  decltype(auto) format(const std::monostate&, Context& ctx) const {
    internal::append_ascii(ctx.out().container(), "monostate");
    return ctx.out();
  }
};

// "variant(42)", "variant(\"a\")", "variant(monostate)"; a variant that lost its value
// to an exception gives "variant(valueless by exception)". The spec must be empty.
template <typename... Ts, typename Char>
struct formatter<std::variant<Ts...>, Char> {
  // The parse may run under a fault trap where the inner formatters' may.
  using trap_safe_parse =
      internal::trap_safe_if<formatter,
                             internal::held_formatter<std::remove_cv_t<Ts>, Char>...>;
  constexpr const Char* parse(basic_format_parse_context<Char>& ctx) {
    const Char* p = internal::parse_empty_spec(ctx);
    parse_each(ctx, std::index_sequence_for<Ts...>());
    return p;
  }
  template <typename Context>
  decltype(auto) format(const std::variant<Ts...>& value, Context& ctx) const {
    internal::append_ascii(ctx.out().container(), "variant(");
    if (value.valueless_by_exception())
      internal::append_ascii(ctx.out().container(), "valueless by exception");
    else
      put_held(value, ctx, std::index_sequence_for<Ts...>());
    ctx.out().push_back(Char(')'));
    return ctx.out();
  }

 private:
  template <size_t... I>
  constexpr void parse_each(basic_format_parse_context<Char>& ctx,
                            std::index_sequence<I...>) {
    const Char* start = ctx.begin();
    ((ctx.advance_to(start), std::get<I>(alternatives_).parse(ctx)), ...);
    ctx.advance_to(start);
  }
  template <typename Context, size_t... I>
  void put_held(const std::variant<Ts...>& value, Context& ctx,
                std::index_sequence<I...>) const {
    // The alternative by its index (std::get_if), so that alternatives of the same
    // type each take their own formatter, and no exception can come of it.
    static_cast<void>(
        ((value.index() == I
              ? (std::get<I>(alternatives_).format(*std::get_if<I>(&value), ctx), true)
              : false) ||
         ...));
  }

  std::tuple<internal::held_formatter<std::remove_cv_t<Ts>, Char>...> alternatives_;
};

// ----- expected ----------------------------------------------------------------------

#if defined(__cpp_lib_expected)
// "expected(42)", "unexpected(\"bad\")", "expected()" for expected<void, E>. The spec
// must be empty.
template <typename T, typename E, typename Char>
struct formatter<std::expected<T, E>, Char> {
  // The parse may run under a fault trap where the inner formatters' may.
  using trap_safe_parse = internal::trap_safe_if<
      formatter, internal::held_formatter<std::remove_cv_t<E>, Char>,
      std::conditional_t<std::is_void<T>::value, internal::no_held_formatter<Char>,
                         internal::held_formatter<std::remove_cv_t<T>, Char>>>;
  constexpr const Char* parse(basic_format_parse_context<Char>& ctx) {
    const Char* p = internal::parse_empty_spec(ctx);
    if constexpr (!std::is_void<T>::value) value_.parse(ctx);
    ctx.advance_to(p);
    error_.parse(ctx);
    ctx.advance_to(p);
    return p;
  }
  template <typename Context>
  decltype(auto) format(const std::expected<T, E>& value, Context& ctx) const {
    if (value.has_value()) {
      internal::append_ascii(ctx.out().container(), "expected(");
      if constexpr (!std::is_void<T>::value) value_.format(*value, ctx);
    } else {
      internal::append_ascii(ctx.out().container(), "unexpected(");
      error_.format(value.error(), ctx);
    }
    ctx.out().push_back(Char(')'));
    return ctx.out();
  }

 private:
  struct no_value {};
  std::conditional_t<std::is_void<T>::value, no_value,
                     internal::held_formatter<std::remove_cv_t<T>, Char>>
      value_;
  internal::held_formatter<std::remove_cv_t<E>, Char> error_;
};
#endif

// ----- filesystem::path --------------------------------------------------------------

// The path as text: UTF-8 in narrow output, the native encoding converted to Char in
// wide output (on Windows from UTF-16), each ill-formed sequence as U+FFFD. The spec is
// [[fill] align] [width] ['?'] ['g']: '?' writes it escaped and quoted, 'g' in its
// generic form (with '/' separators on Windows).
template <typename Char>
struct formatter<std::filesystem::path, Char> {
  // The parse may run under a fault trap (see internal::parse_is_trap_safe).
  using trap_safe_parse = formatter;
  constexpr const Char* parse(basic_format_parse_context<Char>& ctx) {
    return padding_.parse(ctx, "?g", [this](char c) {
      if (c == '?')
        debug_ = true;
      else
        generic_ = true;
    });
  }
  template <typename Context>
  decltype(auto) format(const std::filesystem::path& path, Context& ctx) const {
    using native = std::filesystem::path::value_type;
    basic_memory_buffer<Char> text;
    if (generic_) {
      std::basic_string<native> s = path.generic_string<native>();
      internal::append_native_text(text, s.data(), s.size());
    } else {
      const std::basic_string<native>& s = path.native();
      internal::append_native_text(text, s.data(), s.size());
    }
    padding_.put(ctx, text.data(), text.size(), debug_);
    return ctx.out();
  }

 private:
  internal::text_padding<Char> padding_;
  bool debug_ = false;
  bool generic_ = false;
};

// ----- error_code --------------------------------------------------------------------

// "generic:2", "system:5": the category's name, ':', the value. The spec is
// [[fill] align] [width].
template <typename Char>
struct formatter<std::error_code, Char> {
  // The parse may run under a fault trap (see internal::parse_is_trap_safe).
  using trap_safe_parse = formatter;
  constexpr const Char* parse(basic_format_parse_context<Char>& ctx) {
    return padding_.parse(ctx);
  }
  template <typename Context>
  decltype(auto) format(const std::error_code& code, Context& ctx) const {
    basic_memory_buffer<Char> text;
    internal::append_ascii(text, code.category().name());
    text.push_back(Char(':'));
    internal::append_decimal(text, code.value());
    padding_.put(ctx, text.data(), text.size());
    return ctx.out();
  }

 private:
  internal::text_padding<Char> padding_;
};

// ----- thread::id --------------------------------------------------------------------

// What the id's operator<< writes. The spec is [[fill] align] [width].
template <typename Char>
struct formatter<std::thread::id, Char> {
  // The parse may run under a fault trap (see internal::parse_is_trap_safe).
  using trap_safe_parse = formatter;
  constexpr const Char* parse(basic_format_parse_context<Char>& ctx) {
    return padding_.parse(ctx);
  }
  template <typename Context>
  decltype(auto) format(std::thread::id id, Context& ctx) const {
    basic_memory_buffer<Char> text;
    internal::append_thread_id(text, id);
    padding_.put(ctx, text.data(), text.size());
    return ctx.out();
  }

 private:
  internal::text_padding<Char> padding_;
};

// ----- bitset ------------------------------------------------------------------------

// to_string(): the bits from the highest, as '0' and '1'. The spec is
// [[fill] align] [width].
template <size_t N, typename Char>
struct formatter<std::bitset<N>, Char> {
  // The parse may run under a fault trap (see internal::parse_is_trap_safe).
  using trap_safe_parse = formatter;
  constexpr const Char* parse(basic_format_parse_context<Char>& ctx) {
    return padding_.parse(ctx);
  }
  template <typename Context>
  decltype(auto) format(const std::bitset<N>& bits, Context& ctx) const {
    basic_memory_buffer<Char> text;
    text.resize(N);
    for (size_t i = 0; i < N; ++i) text[i] = Char(bits[N - 1 - i] ? '1' : '0');
    padding_.put(ctx, text.data(), text.size());
    return ctx.out();
  }

 private:
  internal::text_padding<Char> padding_;
};

// ----- exceptions --------------------------------------------------------------------

namespace internal {
// Whether T is a std::exception or derived from it, and has no way of its own to be
// formatted (to_formattable): what the exception formatter takes.
template <typename T>
struct is_exception_to_format
    : std::integral_constant<bool, std::is_base_of<std::exception, T>::value &&
                                       !has_to_formattable<T>::value> {};
}  // namespace internal

// what(), as UTF-8 text in narrow output; in wide output each byte as one code unit
// (what() has no encoding the standard names). The spec is [[fill] align] [width].
template <typename T, typename Char>
struct formatter<T, Char, std::enable_if_t<internal::is_exception_to_format<T>::value>> {
  // The parse may run under a fault trap (see internal::parse_is_trap_safe).
  using trap_safe_parse = formatter;
  constexpr const Char* parse(basic_format_parse_context<Char>& ctx) {
    return padding_.parse(ctx);
  }
  template <typename Context>
  decltype(auto) format(const std::exception& e, Context& ctx) const {
    const char* what = e.what();
    if constexpr (std::is_same<Char, char>::value) {
      padding_.put(ctx, what, std::char_traits<char>::length(what));
    } else {
      basic_memory_buffer<Char> text;
      internal::append_native_text(text, what, std::char_traits<char>::length(what));
      padding_.put(ctx, text.data(), text.size());
    }
    return ctx.out();
  }

 private:
  internal::text_padding<Char> padding_;
};

// ----- source_location ---------------------------------------------------------------

#if defined(__cpp_lib_source_location)
// "file:line:column: function". The spec is [[fill] align] [width].
template <typename Char>
struct formatter<std::source_location, Char> {
  // The parse may run under a fault trap (see internal::parse_is_trap_safe).
  using trap_safe_parse = formatter;
  constexpr const Char* parse(basic_format_parse_context<Char>& ctx) {
    return padding_.parse(ctx);
  }
  template <typename Context>
  decltype(auto) format(const std::source_location& where, Context& ctx) const {
    basic_memory_buffer<Char> text;
    const char* file = where.file_name();
    internal::append_native_text(text, file, std::char_traits<char>::length(file));
    text.push_back(Char(':'));
    internal::append_decimal(text, static_cast<long long>(where.line()));
    text.push_back(Char(':'));
    internal::append_decimal(text, static_cast<long long>(where.column()));
    internal::append_ascii(text, ": ");
    const char* function = where.function_name();
    internal::append_native_text(text, function,
                                 std::char_traits<char>::length(function));
    padding_.put(ctx, text.data(), text.size());
    return ctx.out();
  }

 private:
  internal::text_padding<Char> padding_;
};
#endif

// ----- atomics -----------------------------------------------------------------------

// The loaded value, through T's formatter and with T's spec.
template <typename T, typename Char>
struct formatter<std::atomic<T>, Char,
                 std::enable_if_t<internal::has_formatter<T, Char>::value>>
    : formatter<T, Char> {
  template <typename Context>
  decltype(auto) format(const std::atomic<T>& value, Context& ctx) const {
    return formatter<T, Char>::format(value.load(), ctx);
  }
};

#if defined(__cpp_lib_atomic_flag_test)
// The flag's value (test()) as a bool, with bool's spec.
template <typename Char>
struct formatter<std::atomic_flag, Char> : formatter<bool, Char> {
  template <typename Context>
  decltype(auto) format(const std::atomic_flag& flag, Context& ctx) const {
    return formatter<bool, Char>::format(flag.test(), ctx);
  }
};
#endif

}  // namespace v6
}  // namespace zant

#endif  // ZANT_STD_TYPES_H_
