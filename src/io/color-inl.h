// Terminal styles for char in src/io/color_narrow.cc and for wchar_t in
// src/io/color_wide.cc: the escape sequences (SGR) of a text_style, and styled text
// formatted and printed.
#ifndef ZANT_SRC_IO_COLOR_INL_H_
#define ZANT_SRC_IO_COLOR_INL_H_

#include <cstdio>

#include "src/io/console.h"
#include "src/io/print.h"
#include "zant/color.h"

namespace zant {
inline namespace v6 {
namespace internal {

// The longest sequence: "\x1b[", the eight effects "1;2;3;4;5;7;8;9;",
// "38;2;255;255;255;", "48;2;255;255;255" and "m" are 2 + 16 + 17 + 16 + 1 = 52
// characters (a test writes it).
constexpr int max_sequence_size = 52;

// Builds the SGR sequence of a text_style in a fixed array of characters.
class sequence_builder {
 public:
  // Appends one parameter, with the ';' that separates it from the one before.
  void parameter(unsigned value) {
    if (size_ > 2) text_[size_++] = ';';
    char digits[3];
    int n = 0;
    do {
      digits[n++] = static_cast<char>('0' + value % 10);
      value /= 10;
    } while (value != 0);
    while (n != 0) text_[size_++] = digits[--n];
    ZANT_ASSERT(size_ < max_sequence_size, "invalid buffer");
  }

  // Appends the parameters of a colour: base + n (base 30 for the foreground, 40 for
  // the background) for the first eight of the 16, base + 60 + n - 8 for the bright
  // ones, and base + 8, 2, r, g, b for a 24-bit colour. An ansi_color beyond the 16
  // (made by a cast) throws format_error "invalid color".
  void color(const style_color& c, unsigned base) {
    if (c.source == style_color::ansi) {
      if (c.r >= 16) format_fault::invalid_color();
      parameter(c.r < 8 ? base + c.r : base + 60 + (c.r - 8u));
    } else if (c.source == style_color::rgb) {
      parameter(base + 8);
      parameter(2);
      parameter(c.r);
      parameter(c.g);
      parameter(c.b);
    }
  }

  const char* finish() {
    text_[size_++] = 'm';
    return text_;
  }
  int size() const { return size_; }

 private:
  char text_[max_sequence_size + 1] = {'\x1b', '['};
  int size_ = 2;
};

// The SGR parameter of each text_effect, in the order of its bits.
constexpr unsigned char effect_parameters[] = {1, 2, 3, 4, 5, 7, 8, 9};
static_assert(sizeof effect_parameters == 8 * sizeof(text_effect),
              "one parameter for each bit of text_effect");

template <typename Char>
void append_start_sequence(buffer<Char>& out, const text_style& style) {
  if (style.empty()) return;
  sequence_builder b;
  for (unsigned i = 0; i < sizeof effect_parameters; ++i)
    if (style.has_effect(static_cast<text_effect>(1u << i)))
      b.parameter(effect_parameters[i]);
  b.color(style.foreground_color(), 30);
  b.color(style.background_color(), 40);
  const char* text = b.finish();
  out.append(text, text + b.size());
}

template <typename Char>
void append_end_sequence(buffer<Char>& out, const text_style& style) {
  static const char reset[] = "\x1b[0m";
  if (!style.empty()) out.append(reset, reset + sizeof reset - 1);
}

// What vformat_styled_to does: the style's start sequence, the formatted text and the
// style's end sequence, appended to out.
template <typename Char>
void format_styled(buffer<Char>& out, const text_style& style,
                   basic_string_view<Char> format_str,
                   basic_format_args<buffer_context<Char>> args) {
  append_start_sequence(out, style);
  vformat_to(out, format_str, args);
  append_end_sequence(out, style);
}

// What vprint_styled does: the styled text formatted into a buffer of its own and
// written to f as print writes text.
template <typename Char>
void print_styled(std::FILE* f, const text_style& style,
                  basic_string_view<Char> format_str,
                  basic_format_args<buffer_context<Char>> args) {
  basic_memory_buffer<Char, inline_buffer_size> text;
  format_styled(text, style, format_str, args);
  // A console that refuses escape sequences (before Windows 10) shows them as text;
  // the text goes out all the same, as it does to files and pipes.
  if (!style.empty()) static_cast<void>(enable_virtual_terminal_processing(f));
  write_formatted(f, text);
}

}  // namespace internal
}  // namespace v6
}  // namespace zant

#endif  // ZANT_SRC_IO_COLOR_INL_H_
