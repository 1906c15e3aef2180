// Tests of <zant/color.h>: the exact escape sequences of text styles, styled format and
// print (narrow and wide, to files and stdout), and with_style arguments, whose
// sequences never count toward a field's width. What a Windows console does with a
// styled print is tested in console_test.cc.
#include "zant/color.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/file_testing.h"

namespace {

using file_testing::temp_path;
using zant::ansi_color;
using zant::background;
using zant::foreground;
using zant::rgb_color;
using zant::text_effect;
using zant::text_style;
using zant::with_style;

// The sequence that ends every style.
const std::string reset = "\x1b[0m";

// Each byte becomes one wchar_t with no decoding, so this is right for ASCII text such as the
// escape sequences; a multibyte UTF-8 character would come out as several wrong ones.
std::wstring widen(const std::string& s) { return std::wstring(s.begin(), s.end()); }

// A user type with a formatter of its own and a spec ('u' for upper case).
struct word {
  // Not owned, and must be a non-null, null-terminated string: format walks it until the
  // terminator.
  const char* text;
};

}  // namespace

// A specialization of a zant template can't be declared inside an unnamed namespace, so that
// namespace closes before this and reopens after it. It has to come before the first call that
// formats a word.
template <>
struct zant::formatter<word> {
  // Set by parse and read by format. It stays false for an empty spec, so "{0}|{0:u}" with "hi"
  // gives "hi|HI".
  bool upper = false;
  // Returns a pointer to the first character it did not take. For "{:x}" that is the 'x' itself,
  // and the caller then reports "unknown format specifier". Being constexpr, it can also run when
  // a format string is checked at compile time.
  constexpr const char* parse(zant::format_parse_context& ctx) {
    auto it = ctx.begin();
    // The end test comes first because the spec may be empty, and then there is no character to
    // look at.
    if (it != ctx.end() && *it == 'u') upper = true, ++it;
    return it;
  }
  void format(const word& w, zant::format_context& ctx) {
    // Shifts ASCII a to z alone: 'h' is 104 - 97 + 65 = 72, 'H'. Other characters pass through
    // unchanged.
    for (const char* p = w.text; *p; ++p)
      ctx.out().push_back(upper && *p >= 'a' && *p <= 'z' ? *p - 'a' + 'A' : *p);
  }
};

namespace {

// ---- The sequences
// ---------------------------------------------------------------------------

TEST(ColorTextStyleTest, EachStyleIsOneSequenceOfEffectsThenForegroundThenBackground) {
  // The line member carries __LINE__ into SCOPED_TRACE, so a failure inside the loop names the
  // table row and not just the loop. The other tables here do the same.
  struct row {
    int line;
    text_style style;
    const char* sequence;
  };
  // Several rows combine their parts out of order, since the output order is fixed and doesn't
  // follow the operands of |: background, italic, foreground still gives 3, then 96, then
  // 48;2;10;20;30. The last row has all eight effects and three-digit channels in both colors,
  // which makes the longest sequence in the table, 52 code units.
  const row rows[] = {
      {__LINE__, text_effect::bold, "\x1b[1m"},
      {__LINE__, text_effect::faint, "\x1b[2m"},
      {__LINE__, text_effect::italic, "\x1b[3m"},
      {__LINE__, text_effect::underline, "\x1b[4m"},
      {__LINE__, text_effect::blink, "\x1b[5m"},
      {__LINE__, text_effect::reverse, "\x1b[7m"},
      {__LINE__, text_effect::conceal, "\x1b[8m"},
      {__LINE__, text_effect::strikethrough, "\x1b[9m"},
      {__LINE__,
       text_effect::strikethrough | text_effect::conceal | text_effect::reverse |
           text_effect::blink | text_effect::underline | text_effect::italic |
           text_effect::faint | text_effect::bold,
       "\x1b[1;2;3;4;5;7;8;9m"},
      {__LINE__, text_effect::underline | text_effect::bold, "\x1b[1;4m"},
      {__LINE__, text_effect::bold | foreground(rgb_color(1, 2, 3)),
       "\x1b[1;38;2;1;2;3m"},
      {__LINE__, foreground(rgb_color(1, 2, 3)) | text_effect::bold,
       "\x1b[1;38;2;1;2;3m"},
      {__LINE__, foreground(rgb_color(0, 0, 0)), "\x1b[38;2;0;0;0m"},
      {__LINE__, background(rgb_color(255, 128, 9)), "\x1b[48;2;255;128;9m"},
      {__LINE__, background(ansi_color::white) | foreground(ansi_color::black),
       "\x1b[30;47m"},
      {__LINE__,
       background(rgb_color(10, 20, 30)) | text_effect::italic |
           foreground(ansi_color::bright_cyan),
       "\x1b[3;96;48;2;10;20;30m"},
      {__LINE__,
       text_effect::bold | text_effect::faint | text_effect::italic |
           text_effect::underline | text_effect::blink | text_effect::reverse |
           text_effect::conceal | text_effect::strikethrough |
           foreground(rgb_color(255, 255, 255)) | background(rgb_color(255, 255, 255)),
       "\x1b[1;2;3;4;5;7;8;9;38;2;255;255;255;48;2;255;255;255m"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.line);
    // One operand has to be a std::string, as two character pointers can't be added.
    EXPECT_EQ(zant::format(r.style, "x"), r.sequence + std::string("x") + reset);
    EXPECT_EQ(zant::format(r.style, L"x"), widen(r.sequence) + L"x" + widen(reset));
  }
}

TEST(ColorTextStyleTest, TheSixteenColorsAre30To37And90To97OrTheirBackgrounds) {
  struct row {
    int line;
    ansi_color color;
    int foreground_code;
  };
  const row rows[] = {
      {__LINE__, ansi_color::black, 30},
      {__LINE__, ansi_color::red, 31},
      {__LINE__, ansi_color::green, 32},
      {__LINE__, ansi_color::yellow, 33},
      {__LINE__, ansi_color::blue, 34},
      {__LINE__, ansi_color::magenta, 35},
      {__LINE__, ansi_color::cyan, 36},
      {__LINE__, ansi_color::white, 37},
      {__LINE__, ansi_color::bright_black, 90},
      {__LINE__, ansi_color::bright_red, 91},
      {__LINE__, ansi_color::bright_green, 92},
      {__LINE__, ansi_color::bright_yellow, 93},
      {__LINE__, ansi_color::bright_blue, 94},
      {__LINE__, ansi_color::bright_magenta, 95},
      {__LINE__, ansi_color::bright_cyan, 96},
      {__LINE__, ansi_color::bright_white, 97},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.line);
    std::string fg = std::to_string(r.foreground_code);
    // A background code is its foreground code plus 10 in both ranges: 30 becomes 40 and 97
    // becomes 107.
    std::string bg = std::to_string(r.foreground_code + 10);
    // With an empty format string the start and end sequences are still written, back to back.
    EXPECT_EQ(zant::format(foreground(r.color), ""), "\x1b[" + fg + "m" + reset);
    EXPECT_EQ(zant::format(background(r.color), ""), "\x1b[" + bg + "m" + reset);
    EXPECT_EQ(zant::format(foreground(r.color) | background(r.color), "{}", 1),
              "\x1b[" + fg + ";" + bg + "m1" + reset);
  }
}

// No start sequence means no reset either: the output is exactly that of an unstyled format, both
// for a whole call and for a single with_style argument.
TEST(ColorTextStyleTest, TheEmptyStyleWritesNoSequence) {
  EXPECT_TRUE(text_style().empty());
  EXPECT_EQ(zant::format(text_style(), "{}|{:>3}", "plain", 7), "plain|  7");
  EXPECT_EQ(zant::format(text_style(), L"{}", L"w"), L"w");
  EXPECT_EQ(zant::format("[{}]", with_style(5, text_style())), "[5]");
}

TEST(ColorTextStyleTest, StylesAreMadeAtCompileTime) {
  constexpr text_style s =
      text_effect::bold | foreground(ansi_color::red) | background(rgb_color(1, 2, 3));
  static_assert(s.has_effect(text_effect::bold) && !s.has_effect(text_effect::faint),
                "effects");
  // A color from the sixteen keeps its number in r, with source telling it apart from an RGB color
  // whose red channel is 1. Red is 1 and is written as 30 + 1 = 31.
  static_assert(s.foreground_color().source == zant::internal::style_color::ansi &&
                    s.foreground_color().r == 1,
                "foreground");
  static_assert(s.background_color().source == zant::internal::style_color::rgb &&
                    s.background_color().b == 3,
                "background");
  static_assert(!s.empty() && text_style().empty(), "empty");
  EXPECT_EQ(zant::format(s, "k"), "\x1b[1;31;48;2;1;2;3mk" + reset);
}

TEST(ColorTextStyleTest, TwoColorsOfOneKindDoNotCombine) {
  struct row {
    int line;
    text_style a, b;
    const char* message;
  };
  // The second row shows that a color still counts after an effect has been added to it, and that
  // a palette color and an RGB color are of the same kind. In the third, black (0, 0, 0) counts as
  // a color that is set, not as none.
  const row rows[] = {
      {__LINE__, foreground(ansi_color::red), foreground(ansi_color::blue),
       "cannot combine two foreground colors"},
      {__LINE__, foreground(rgb_color(1, 1, 1)) | text_effect::bold,
       foreground(ansi_color::red), "cannot combine two foreground colors"},
      {__LINE__, background(ansi_color::red), background(rgb_color(0, 0, 0)),
       "cannot combine two background colors"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.line);
    try {
      // The operator itself throws, before anything is formatted, so the combination has to stand
      // inside the try block.
      text_style s = r.a | r.b;
      ADD_FAILURE() << "combined into " << zant::format(s, "");
    } catch (const zant::format_error& e) {
      EXPECT_STREQ(e.what(), r.message);
    }
  }
  // An effect twice is the effect.
  EXPECT_EQ(zant::format(text_effect::bold | text_effect::bold, ""), "\x1b[1m" + reset);
}

TEST(ColorTextStyleTest, AColorBeyondTheSixteenIsAFormatError) {
  // Making a style from an out-of-range color does not throw. The error comes when the sequence is
  // built, which the loop checks directly and through format.
  const text_style styles[] = {foreground(static_cast<ansi_color>(16)),
                               background(static_cast<ansi_color>(255))};
  for (const text_style& s : styles) {
    zant::memory_buffer buf;
    EXPECT_THROW(zant::internal::append_style_start(buf, s), zant::format_error);
    EXPECT_THROW(zant::format(s, "x"), zant::format_error);
  }
}

// ---- with_style
// ------------------------------------------------------------------------------

TEST(ColorWithStyleTest, TheValueIsPaddedInsideTheSequences) {
  const text_style red = foreground(ansi_color::red);
  const std::string on = "\x1b[31m";
  struct row {
    int line;
    std::string text;
    std::string expected;
  };
  // Each text is formatted while the table is built. In "{:^7.2f}" the value 3.14 takes 4 of 7
  // columns, and the odd one of the 3 left over goes to the right: one space before, two after. In
  // "{:#06x}" the width of 6 includes the 0x, leaving 00ff.
  const row rows[] = {
      {__LINE__, zant::format("[{}]", with_style(42, red)),
       "[" + on + "42" + reset + "]"},
      {__LINE__, zant::format("[{:>5}]", with_style(42, red)),
       "[" + on + "   42" + reset + "]"},
      {__LINE__, zant::format("[{:*<6}]", with_style("ab", red)),
       "[" + on + "ab****" + reset + "]"},
      {__LINE__, zant::format("[{:^7.2f}]", with_style(3.14159, red)),
       "[" + on + " 3.14  " + reset + "]"},
      {__LINE__, zant::format("[{:#06x}]", with_style(255, red)),
       "[" + on + "0x00ff" + reset + "]"},
      {__LINE__, zant::format("[{:>{}}]", with_style('c', red), 3),
       "[" + on + "  c" + reset + "]"},
      {__LINE__, zant::format("{0}|{0:u}", with_style(word{"hi"}, red)),
       on + "hi" + reset + "|" + on + "HI" + reset},
      {__LINE__,
       zant::format("{:>3}{:<3}|", with_style(1, text_effect::bold),
                    with_style(2, background(ansi_color::green))),
       "\x1b[1m  1" + reset + "\x1b[42m2  " + reset + "|"},
      {__LINE__, zant::format("{n:>4}", zant::arg("n", with_style(7, red))),
       on + "   7" + reset},
      // Styles nest: the inner one ends all styles, as the one sequence that ends any.
      {__LINE__, zant::format("{}", with_style(with_style(1, text_effect::italic), red)),
       on + "\x1b[3m1" + reset + reset},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.line);
    EXPECT_EQ(r.text, r.expected);
  }
  EXPECT_EQ(zant::format(L"[{:>4}|{}]", with_style(L"w", red), with_style(7, red)),
            L"[" + widen(on) + L"   w" + widen(reset) + L"|" + widen(on) + L"7" +
                widen(reset) + L"]");
  // format_to_n and formatted_size count the sequences: they are code units of the
  // text, only the field's width leaves them out.
  EXPECT_EQ(zant::formatted_size("{:>4}", with_style(1, red)),
            4 + on.size() + reset.size());
}

TEST(ColorWithStyleTest, TheValuesSpecIsCheckedByItsFormatter) {
  struct row {
    int line;
    const char* format;
    const char* message;
  };
  const row rows[] = {
      {__LINE__, "{:s}", "invalid type specifier"},
      {__LINE__, "{:.2}", "precision not allowed for this argument type"},
      {__LINE__, "{:u}", "invalid type specifier"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.line);
    try {
      // The strings come from a table and are malformed for an int, so they go through
      // runtime_format and fail when the call runs. The messages are the int formatter's own.
      zant::format(zant::runtime_format(r.format),
                   with_style(42, foreground(ansi_color::red)));
      ADD_FAILURE() << "no format_error";
    } catch (const zant::format_error& e) {
      EXPECT_STREQ(e.what(), r.message);
    }
  }
  // Runs the format string checker at run time, where its error can be caught and compared. It
  // needs the argument types alone, no values, and gives "ok" or the message of the error.
  auto check = [](const char* s) {
    try {
      zant::internal::check_format_string<char, zant::styled_value<word>,
                                          zant::styled_value<int>>(s);
      return std::string("ok");
    } catch (const zant::format_error& e) {
      return std::string(e.what());
    }
  };
  EXPECT_EQ(check("{:u}{:+05}"), "ok");
  // The spec x would be valid for the int, but this field belongs to the word, whose parse takes
  // nothing but u.
  EXPECT_EQ(check("{:x}{}"), "unknown format specifier");
  EXPECT_EQ(check("{}{:s}"), "invalid type specifier");
  static_assert(
      zant::internal::parse_is_constexpr<zant::formatter<zant::styled_value<int>>, char>(
          0),
      "a styled built-in value's spec is checked at compile time");
}

// ---- Printing
// --------------------------------------------------------------------------------

TEST(ColorStyledPrintTest, FilesGetTheSequencesToo) {
  temp_path path("color_print");
  // Binary mode keeps the C runtime from translating what is written, since the bytes are compared
  // exactly.
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  zant::print(f, text_effect::underline, "{}|{:>3}", "u", 1);
  zant::print(f, text_style(), "-plain-");
  // Wide text reaches the file as UTF-8: U+00E9 is read back as the two bytes C3 A9.
  zant::print(f, foreground(rgb_color(9, 8, 7)), L"w\u00e9{}", L'!');
  zant::print(f, "[{}]", with_style("s", background(ansi_color::bright_black)));
  // Closing flushes the stream's buffer, so this must come before the file is read back.
  std::fclose(f);
  EXPECT_EQ(path.read(), "\x1b[4mu|  1" + reset + "-plain-\x1b[38;2;9;8;7mw\xC3\xA9!" +
                             reset + "[\x1b[100ms" + reset + "]");
}

TEST(ColorStyledPrintTest, StdoutForms) {
  // Declared outside the block so that the text outlives the redirection. It is compared after
  // that object's scope has ended, not while stdout is still being captured.
  std::string printed;
  {
    file_testing::redirect out(stdout, 1, "color_stdout");
    zant::print(text_effect::bold, "{} of {}", 1, 2);
    zant::print(foreground(ansi_color::green), L"{}", L"ok");
    printed = out.text();
  }
  EXPECT_EQ(printed, "\x1b[1m1 of 2" + reset + "\x1b[32mok" + reset);
}

TEST(ColorStyledPrintTest, FailuresAsForPrint) {
  temp_path path("color_failures");
  // Creates the empty file, because opening with "rb" fails if there is none. A stream opened that
  // way can't be written to, which is what makes the prints below fail.
  path.write("");
  std::FILE* f = std::fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  // A malformed format string: nothing is written.
  EXPECT_THROW(zant::print(f, text_effect::bold, zant::runtime_format("{}}"), 1),
               zant::format_error);
  // A short write: system_error with the C runtime's code.
  for (int wide = 0; wide < 2; ++wide) {
    SCOPED_TRACE(wide);
    try {
      if (wide)
        zant::print(f, text_effect::bold, L"{}", 1);
      else
        zant::print(f, text_effect::bold, "{}", 1);
      ADD_FAILURE() << "no system_error";
    } catch (const zant::system_error& e) {
      // rfind with position 0 tests for a prefix. The rest of the message is left out of the
      // comparison, as the system's error text differs between platforms.
      EXPECT_EQ(std::string(e.what()).rfind("cannot write to file: ", 0), 0u) << e.what();
    }
  }
  std::fclose(f);
  // Read after the stream is closed, so anything left in its buffer by the failed prints would
  // have shown up here.
  EXPECT_EQ(path.read(), "");
}

}  // namespace
