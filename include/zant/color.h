// zant terminal styles: colours and text effects written as ANSI escape sequences
// (SGR, "select graphic rendition") around formatted text.
#ifndef ZANT_COLOR_H_
#define ZANT_COLOR_H_

#include <cstdint>
#include <cstdio>
#include <string>

#include "zant/format.h"

namespace zant {
inline namespace v6 {

// The 16 standard terminal colours: the eight of SGR 30-37 (foreground) and 40-47
// (background), then their bright forms, SGR 90-97 and 100-107.
enum class ansi_color : uint8_t {
  black,
  red,
  green,
  yellow,
  blue,
  magenta,
  cyan,
  white,
  bright_black,
  bright_red,
  bright_green,
  bright_yellow,
  bright_blue,
  bright_magenta,
  bright_cyan,
  bright_white,
};

// A 24-bit colour, written as SGR 38;2;r;g;b (foreground) or 48;2;r;g;b (background).
struct rgb_color {
  uint8_t r, g, b;

  constexpr rgb_color(uint8_t red, uint8_t green, uint8_t blue) noexcept
      : r(red), g(green), b(blue) {}
};

// The text effects, one bit each, written in this order as SGR 1, 2, 3, 4, 5, 7, 8, 9.
enum class text_effect : uint8_t {
  bold = 1,
  faint = 1 << 1,
  italic = 1 << 2,
  underline = 1 << 3,
  blink = 1 << 4,
  reverse = 1 << 5,
  conceal = 1 << 6,
  strikethrough = 1 << 7,
};

namespace internal {

// A colour of a style: none, one of the 16 (value in r), or a 24-bit one.
struct style_color {
  enum source_type : uint8_t { none, ansi, rgb } source = none;
  uint8_t r = 0, g = 0, b = 0;
};

}  // namespace internal

// A set of text effects with at most one foreground and one background colour. Made
// by foreground(...), background(...) or a text_effect, and combined with |. The empty
// style (text_style()) writes no escape sequence at all.
class text_style {
 public:
  constexpr text_style() noexcept = default;
  // The style of the effect alone, so that effects combine with each other and with
  // colours: text_effect::bold | foreground(ansi_color::red).
  constexpr text_style(text_effect e) noexcept : effects_(static_cast<uint8_t>(e)) {}

  // Adds the effects and colours of other. Throws format_error "cannot combine two
  // foreground colors" (or "... background colors") when both styles have one: which
  // of the two a terminal would show is not for | to guess.
  constexpr text_style& operator|=(const text_style& other) {
    if (other.foreground_.source != internal::style_color::none) {
      if (foreground_.source != internal::style_color::none)
        internal::format_fault::cannot_combine_foreground_colors();
      foreground_ = other.foreground_;
    }
    if (other.background_.source != internal::style_color::none) {
      if (background_.source != internal::style_color::none)
        internal::format_fault::cannot_combine_background_colors();
      background_ = other.background_;
    }
    effects_ = static_cast<uint8_t>(effects_ | other.effects_);
    return *this;
  }
  friend constexpr text_style operator|(text_style a, const text_style& b) {
    return a |= b;
  }

  // Whether the style has nothing to write.
  constexpr bool empty() const noexcept {
    return effects_ == 0 && foreground_.source == internal::style_color::none &&
           background_.source == internal::style_color::none;
  }
  constexpr bool has_effect(text_effect e) const noexcept {
    return (effects_ & static_cast<uint8_t>(e)) != 0;
  }
  constexpr const internal::style_color& foreground_color() const noexcept {
    return foreground_;
  }
  constexpr const internal::style_color& background_color() const noexcept {
    return background_;
  }

 private:
  friend constexpr text_style foreground(ansi_color c) noexcept;
  friend constexpr text_style foreground(rgb_color c) noexcept;
  friend constexpr text_style background(ansi_color c) noexcept;
  friend constexpr text_style background(rgb_color c) noexcept;

  static constexpr internal::style_color color_of(ansi_color c) noexcept {
    internal::style_color s;
    s.source = internal::style_color::ansi;
    s.r = static_cast<uint8_t>(c);
    return s;
  }
  static constexpr internal::style_color color_of(rgb_color c) noexcept {
    internal::style_color s;
    s.source = internal::style_color::rgb;
    s.r = c.r;
    s.g = c.g;
    s.b = c.b;
    return s;
  }

  uint8_t effects_ = 0;
  internal::style_color foreground_;
  internal::style_color background_;
};

// Two effects combine into a style (bold | italic), as does an effect with a style.
constexpr text_style operator|(text_effect a, text_effect b) {
  return text_style(a) | text_style(b);
}

// The style of a foreground (text) colour.
constexpr text_style foreground(ansi_color c) noexcept {
  text_style s;
  s.foreground_ = text_style::color_of(c);
  return s;
}
constexpr text_style foreground(rgb_color c) noexcept {
  text_style s;
  s.foreground_ = text_style::color_of(c);
  return s;
}
// The style of a background colour.
constexpr text_style background(ansi_color c) noexcept {
  text_style s;
  s.background_ = text_style::color_of(c);
  return s;
}
constexpr text_style background(rgb_color c) noexcept {
  text_style s;
  s.background_ = text_style::color_of(c);
  return s;
}

namespace internal {

// Appends the escape sequence that starts style: "\x1b[" and the SGR parameters joined
// by ';', effects first (in text_effect's order), then the foreground, then the
// background, and 'm'. Nothing for the empty style.
ZANT_API void append_style_start(buffer<char>& out, const text_style& style);
ZANT_API void append_style_start(buffer<wchar_t>& out, const text_style& style);
// Appends "\x1b[0m", which ends every style, unless style is empty.
ZANT_API void append_style_end(buffer<char>& out, const text_style& style);
ZANT_API void append_style_end(buffer<wchar_t>& out, const text_style& style);

// Appends the escape sequence of style, the formatted text and the sequence that ends
// the style to out. Throws format_error as vformat_to does; what was appended before
// the error stays.
ZANT_API void vformat_styled_to(buffer<char>& out, const text_style& style,
                                string_view format_str, format_args args);
ZANT_API void vformat_styled_to(buffer<wchar_t>& out, const text_style& style,
                                wstring_view format_str, wformat_args args);

// vprint of the styled text of vformat_styled_to. Before the text is written, turns on
// the console's processing of escape sequences when f is a Windows console and no
// styled print of the process has tried that yet (it is tried once, and a console that
// refuses it gets the text all the same). Failures as for vprint.
ZANT_API void vprint_styled(std::FILE* f, const text_style& style, string_view format_str,
                            format_args args);
ZANT_API void vprint_styled(std::FILE* f, const text_style& style,
                            wstring_view format_str, wformat_args args);

}  // namespace internal

// The formatted text in style: the style's escape sequence, the text, then "\x1b[0m"
// (for the empty style the text alone). Throws format_error as format does.
template <typename... Args>
std::string format(const text_style& style, format_string<Args...> format_str,
                   const Args&... args) {
  basic_memory_buffer<char> text;
  internal::vformat_styled_to(text, style, format_str.get(),
                              format_args(make_format_args(args...)));
  return std::string(text.data(), text.size());
}
template <typename... Args>
std::wstring format(const text_style& style, wformat_string<Args...> format_str,
                    const Args&... args) {
  basic_memory_buffer<wchar_t> text;
  internal::vformat_styled_to(text, style, format_str.get(),
                              wformat_args(make_wformat_args(args...)));
  return std::wstring(text.data(), text.size());
}

// Writes the text of format(style, ...) to f, as print does (one write; on a Windows
// console as UTF-16). The escape sequences are written to whatever f is: a file or a
// pipe gets them too, and whether to style output that is no terminal is the caller's
// choice. On a Windows console the first styled print turns on its processing of
// escape sequences (ENABLE_VIRTUAL_TERMINAL_PROCESSING added to its mode). Throws
// format_error before anything is written, system_error or, on a console,
// windows_error "cannot write to file" as print does.
template <typename... Args>
void print(std::FILE* f, const text_style& style, format_string<Args...> format_str,
           const Args&... args) {
  internal::vprint_styled(f, style, format_str.get(),
                          format_args(make_format_args(args...)));
}
template <typename... Args>
void print(std::FILE* f, const text_style& style, wformat_string<Args...> format_str,
           const Args&... args) {
  internal::vprint_styled(f, style, format_str.get(),
                          wformat_args(make_wformat_args(args...)));
}
// The same, to stdout.
template <typename... Args>
void print(const text_style& style, format_string<Args...> format_str,
           const Args&... args) {
  internal::vprint_styled(stdout, style, format_str.get(),
                          format_args(make_format_args(args...)));
}
template <typename... Args>
void print(const text_style& style, wformat_string<Args...> format_str,
           const Args&... args) {
  internal::vprint_styled(stdout, style, format_str.get(),
                          wformat_args(make_wformat_args(args...)));
}

// An argument that writes the value it refers to in a style; made by with_style, and
// valid as long as the value is.
template <typename T>
struct styled_value {
  const T* value;
  text_style style;
};

// format("[{:>5}]", with_style(42, foreground(ansi_color::red))) is
// "[\x1b[31m   42\x1b[0m]": the value is formatted by its own formatter and spec, and
// the style's escape sequences go around that text, so that they never count toward
// the field's width.
template <typename T>
constexpr styled_value<T> with_style(const T& value, const text_style& style) noexcept {
  return styled_value<T>{&value, style};
}

template <typename T, typename Char>
struct formatter<styled_value<T>, Char,
                 std::enable_if_t<internal::has_formatter<T, Char>::value>> {
  // The parse may run under a fault trap where the inner formatters' may.
  using trap_safe_parse = internal::trap_safe_if<formatter, formatter<T, Char>>;

  // The value's spec, read by the value's formatter (and checked at compile time when
  // that formatter's parse can be).
  constexpr const Char* parse(basic_format_parse_context<Char>& ctx) {
    return value_.parse(ctx);
  }
  template <typename Context>
  auto format(const styled_value<T>& v, Context& ctx) -> decltype(ctx.out()) {
    internal::append_style_start(ctx.out().container(), v.style);
    internal::call_format(value_, *v.value, ctx);
    internal::append_style_end(ctx.out().container(), v.style);
    return ctx.out();
  }

 private:
  formatter<T, Char> value_;
};

}  // namespace v6
}  // namespace zant

#endif  // ZANT_COLOR_H_
