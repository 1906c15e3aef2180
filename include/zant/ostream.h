// zant and std::ostream: printing to a stream, values formatted through their
// operator<<, and a formatter base that formats a type through its operator<<.
#ifndef ZANT_OSTREAM_H_
#define ZANT_OSTREAM_H_

#include <exception>
#include <ios>
#include <limits>
#include <ostream>
#include <streambuf>
#include <type_traits>

#include "zant/format.h"

namespace zant {
inline namespace v6 {

namespace internal {

// A stream buffer that appends what a stream writes to a buffer<Char>, so that an
// operator<< writes its text straight into the output of a formatting call, with no
// string of its own. It keeps no put area: each write goes through xsputn or
// overflow, which append to the buffer at once. The stream that writes through it
// would swallow an exception of the buffer (std::bad_alloc when it cannot grow) into
// its badbit; the buffer keeps it instead, reports a failed write to the stream, and
// rethrow_pending() throws it once the operator is done.
template <typename Char>
class buffer_streambuf : public std::basic_streambuf<Char> {
 public:
  using int_type = typename std::basic_streambuf<Char>::int_type;
  using traits_type = typename std::basic_streambuf<Char>::traits_type;

  explicit buffer_streambuf(buffer<Char>& out) : out_(&out) {}

  void rethrow_pending() const {
#if ZANT_HAS_EXCEPTIONS
    if (pending_) std::rethrow_exception(pending_);
#endif
  }

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    Char unit = traits_type::to_char_type(c);
    return xsputn(&unit, 1) == 1 ? c : traits_type::eof();
  }
  std::streamsize xsputn(const Char* s, std::streamsize n) override {
#if ZANT_HAS_EXCEPTIONS
    if (n <= 0 || pending_) return 0;
    try {
      out_->append(s, s + n);
    } catch (...) {
      pending_ = std::current_exception();
      return 0;
    }
#else
    // Without exceptions the buffer reports a failure to grow itself, and ends.
    if (n <= 0) return 0;
    out_->append(s, s + n);
#endif
    return n;
  }

 private:
  buffer<Char>* out_;
#if ZANT_HAS_EXCEPTIONS
  std::exception_ptr pending_;
#endif
};

// Whether a T can be written to a std::basic_ostream<Char> with <<.
template <typename T, typename Char, typename = void>
struct is_streamable : std::false_type {};
template <typename T, typename Char>
struct is_streamable<T, Char,
                     std::void_t<decltype(std::declval<std::basic_ostream<Char>&>()
                                          << std::declval<const T&>())>>
    : std::true_type {};

// Appends the text that `stream << value` writes to out. The stream has the call's
// locale (loc's, or the global locale for a null handle, as a std::basic_ostream made
// anew has; the classic locale when the library is built without locales, where every
// call takes the C locale's punctuation) and the default flags, width and precision.
// An exception of the operator, or of out when it cannot grow, leaves as it is, after
// the text written before it; a failure that the operator only reports in the
// stream's state (badbit or failbit) throws format_error "cannot write value through
// operator<<".
template <typename Char, typename T>
void write_streamed(buffer<Char>& out, const T& value, locale_handle loc) {
  buffer_streambuf<Char> sb(out);
  std::basic_ostream<Char> stream(&sb);
#if ZANT_LOCALE
  if (loc) stream.imbue(*loc.get());
#else
  static_cast<void>(loc);
  stream.imbue(std::locale::classic());
#endif
  stream << value;
  sb.rethrow_pending();
  if (stream.fail()) format_fault::cannot_write_through_ostream();
}

// Writes the n code units at s to stream with unformatted writes (no padding, no
// conversion), in pieces that std::streamsize can count. A failure is the stream's:
// its state bits, and an exception where its exceptions() ask for one.
template <typename Char>
void write_to_stream(std::basic_ostream<Char>& stream, const Char* s, size_t n) {
  constexpr size_t most =
      static_cast<size_t>(std::numeric_limits<std::streamsize>::max());
  do {
    size_t piece = n < most ? n : most;
    if (!stream.write(s, static_cast<std::streamsize>(piece))) return;
    s += piece;
    n -= piece;
  } while (n != 0);
}

// Formats format_str with args and writes the text (with a line break after it when
// newline is set) to stream in one write.
template <typename Char>
void vprint_to_stream(std::basic_ostream<Char>& stream,
                      basic_string_view<Char> format_str,
                      basic_format_args<buffer_context<Char>> args, bool newline) {
  basic_memory_buffer<Char> text;
  vformat_to(text, format_str, args);
  if (newline) text.push_back(Char('\n'));
  write_to_stream(stream, text.data(), text.size());
}

}  // namespace internal

// The formatter base of a type formatted through its operator<<: derive a
// specialisation from it,
//
//   template <> struct zant::formatter<money> : zant::ostream_formatter<> {};
//
// and "{}" writes what `stream << value` writes. The field's spec is a string's (fill,
// alignment, width, precision, the type s; nested widths and precisions too),
// applied to that text, and checked at compile time with the format string. For wide
// calls derive formatter<money, wchar_t> from ostream_formatter<wchar_t>, which writes
// through a std::wostream.
template <typename Char = char>
struct ostream_formatter {
  // The parse may run under a fault trap (see internal::parse_is_trap_safe).
  using trap_safe_parse = ostream_formatter;

  // Reads the spec at ctx.begin() as a string's and returns where it ends (the
  // field's '}' unless the spec is malformed there).
  constexpr const Char* parse(basic_format_parse_context<Char>& ctx) {
    plain_ = ctx.begin() != ctx.end() && *ctx.begin() == Char('}');
    return text_.parse(ctx);
  }

  // Appends the text of `stream << value` to ctx.out(), padded (or cut) by the spec.
  // Throws format_error as internal::write_streamed does, and as the spec's nested
  // fields and the string writer do.
  template <typename T, typename Context>
  auto format(const T& value, Context& ctx) const -> decltype(ctx.out()) {
    static_assert(internal::is_streamable<T, Char>::value,
                  "zant: formatting through operator<< needs an "
                  "operator<<(std::basic_ostream<Char>&, const T&)");
    // A field without a spec takes the text as the operator writes it.
    if (plain_) {
      internal::write_streamed(ctx.out().container(), value, ctx.locale());
      return ctx.out();
    }
    basic_memory_buffer<Char> text;
    internal::write_streamed(text, value, ctx.locale());
    return text_.format(basic_string_view<Char>(text.data(), text.size()), ctx);
  }

 private:
  formatter<basic_string_view<Char>, Char> text_;
  bool plain_ = false;
};

// An argument that formats the value it refers to through its operator<<; made by
// via_ostream, and valid as long as the value is (a call's temporaries live until it
// returns).
template <typename T>
struct streamed_value {
  const T* value;
};

// format("{:>8}", via_ostream(m)) writes what `stream << m` writes, right-aligned in
// 8 code units: any value with an operator<< for the call's std::basic_ostream<Char>
// becomes an argument, with the spec of a string (see ostream_formatter).
template <typename T>
constexpr streamed_value<T> via_ostream(const T& value) noexcept {
  return streamed_value<T>{&value};
}

template <typename T, typename Char>
struct formatter<streamed_value<T>, Char> : private ostream_formatter<Char> {
  static_assert(internal::is_streamable<T, Char>::value,
                "zant: via_ostream needs an operator<<(std::basic_ostream<Char>&, "
                "const T&) for the code-unit type of the call");

  // The parse may run under a fault trap (see internal::parse_is_trap_safe).
  using trap_safe_parse = formatter;
  constexpr const Char* parse(basic_format_parse_context<Char>& ctx) {
    return ostream_formatter<Char>::parse(ctx);
  }
  template <typename Context>
  auto format(const streamed_value<T>& v, Context& ctx) const -> decltype(ctx.out()) {
    return ostream_formatter<Char>::format(*v.value, ctx);
  }
};

// Formats format_str with args and writes the text to stream with one unformatted
// write (stream.write): no padding from the stream's width, no flush, no line break.
// A malformed format string throws format_error before anything reaches the stream. A
// failed write is reported as the stream reports it: by its state (badbit), and by an
// exception where its exceptions() ask for one. The text goes as it is, UTF-8 or
// whatever the format string and arguments hold (a stream over a Windows console shows
// it in the console's code page).
inline void vprint(std::ostream& stream, string_view format_str, format_args args) {
  internal::vprint_to_stream(stream, format_str, args, false);
}
// The same for wide text, to a std::wostream.
inline void vprint(std::wostream& stream, wstring_view format_str, wformat_args args) {
  internal::vprint_to_stream(stream, format_str, args, false);
}

template <typename... Args>
void print(std::ostream& stream, format_string<Args...> format_str, const Args&... args) {
  internal::vprint_to_stream(stream, format_str.get(),
                             format_args(make_format_args(args...)), false);
}
template <typename... Args>
void print(std::wostream& stream, wformat_string<Args...> format_str,
           const Args&... args) {
  internal::vprint_to_stream(stream, format_str.get(),
                             wformat_args(make_wformat_args(args...)), false);
}

// print, with a line break ('\n') after the text, written with it in one piece.
template <typename... Args>
void println(std::ostream& stream, format_string<Args...> format_str,
             const Args&... args) {
  internal::vprint_to_stream(stream, format_str.get(),
                             format_args(make_format_args(args...)), true);
}
template <typename... Args>
void println(std::wostream& stream, wformat_string<Args...> format_str,
             const Args&... args) {
  internal::vprint_to_stream(stream, format_str.get(),
                             wformat_args(make_wformat_args(args...)), true);
}

}  // namespace v6
}  // namespace zant

#endif  // ZANT_OSTREAM_H_
