// Tests that standard strings and views are taken wherever zant takes a text: as the
// format strings of every front end and v function, as names of named arguments,
// messages, UTF-8 and UTF-16 texts, and parse contexts. (File paths as views are
// tested in file_handles_test.cc.) The views used end before the text they view does,
// so that a function that read up to a NUL instead of the view's size would be seen.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <iterator>
#include <locale>
#include <string>
#include <string_view>
#include <type_traits>

#include "tests/file_testing.h"
#include "zant/format.h"

namespace {

using file_testing::temp_path;

TEST(StringViewTest, ZantViewsConvertFromStandardViewsAndStrings) {
  constexpr std::string_view literal = "abc";
  constexpr zant::string_view converted = literal;
  static_assert(converted.size() == 3, "a standard view converts at compile time");
  std::string text = "text|rest";
  zant::string_view part = std::string_view(text).substr(0, 4);
  EXPECT_EQ(part.data(), text.data());
  EXPECT_EQ(part.size(), 4u);
  EXPECT_TRUE(part == std::string_view("text"));
  std::wstring wide = L"wide|rest";
  zant::wstring_view wpart = std::wstring_view(wide).substr(0, 4);
  EXPECT_EQ(wpart.size(), 4u);
  std::u16string utf16 = u"units";
  zant::basic_string_view<char16_t> upart = std::u16string_view(utf16).substr(1);
  EXPECT_EQ(upart.size(), 4u);
  EXPECT_EQ(zant::basic_string_view<char16_t>(utf16).size(), 5u);
  // A zant view, a std::string and a standard view of another code-unit type do not
  // convert.
  static_assert(!std::is_convertible<std::wstring_view, zant::string_view>::value, "");
  static_assert(!std::is_convertible<std::string_view, zant::wstring_view>::value, "");
}

// "{}|{}" as the first five characters of a longer text.
const std::string narrow_text = "{}|{}!}";
const std::wstring wide_text = L"{}|{}!}";
const std::string_view narrow_fmt = std::string_view(narrow_text).substr(0, 5);
const std::wstring_view wide_fmt = std::wstring_view(wide_text).substr(0, 5);

TEST(StringViewTest, EveryFrontEndTakesStandardViewsAndStringsAsFormatStrings) {
  const std::string narrow_string(narrow_fmt);
  const std::wstring wide_string(wide_fmt);
  EXPECT_EQ(zant::format(zant::runtime_format(narrow_fmt), 1, 2), "1|2");
  EXPECT_EQ(zant::format(zant::runtime_format(narrow_string), 1, 2), "1|2");
  EXPECT_EQ(zant::format(zant::runtime_format(wide_fmt), 1, 2), L"1|2");
#if ZANT_LOCALE
  EXPECT_EQ(zant::format(std::locale::classic(), zant::runtime_format(narrow_fmt), 1, 2),
            "1|2");
#endif

  zant::memory_buffer buf;
  zant::format_to(buf, zant::runtime_format(narrow_fmt), 3, 4);
  zant::format_to(buf, zant::runtime_format(narrow_string), 5, 6);
  EXPECT_EQ(to_string(buf), "3|45|6");
  zant::wmemory_buffer wbuf;
  zant::format_to(wbuf, zant::runtime_format(wide_fmt), 3, 4);
  EXPECT_EQ(to_string(wbuf), L"3|4");

  std::string s;
  zant::format_to(std::back_inserter(s), zant::runtime_format(narrow_fmt), 7, 8);
#if ZANT_LOCALE
  zant::format_to(std::back_inserter(s), std::locale::classic(),
                  zant::runtime_format(narrow_string), 9, 0);
#else
  zant::format_to(std::back_inserter(s), zant::runtime_format(narrow_string), 9, 0);
#endif
  EXPECT_EQ(s, "7|89|0");
  std::wstring w;
  zant::format_to(std::back_inserter(w), zant::runtime_format(wide_fmt), 7, 8);
  EXPECT_EQ(w, L"7|8");
  char array[8];
  auto r = zant::format_to_n(array, 4, zant::runtime_format(narrow_fmt), 10, 20);
  EXPECT_EQ(std::string(array, r.out), "10|2");
  EXPECT_EQ(r.size, 5);
  EXPECT_EQ(zant::formatted_size(zant::runtime_format(narrow_fmt), 100, 200), 7u);
  EXPECT_EQ(zant::formatted_size(zant::runtime_format(wide_string), 1, 2), 3u);

  std::string what;
  try {
    throw zant::system_error(
        ENOENT, zant::runtime_format(std::string_view("cannot {}|{}!").substr(0, 12)),
        "a", "b");
  } catch (const zant::system_error& e) {
    what = e.what();
  }
  EXPECT_EQ(what.substr(0, 10), "cannot a|b");
}

TEST(StringViewTest, PrintAndPrintlnTakeThemToo) {
  temp_path path("string_view_print");
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  zant::print(f, zant::runtime_format(narrow_fmt), 1, 2);
  zant::print(f, zant::runtime_format(std::string("[{}]")), 3);
  zant::print(f, zant::runtime_format(wide_fmt), 4, 5);
  zant::println(f, zant::runtime_format(narrow_fmt), 6, 7);
  zant::println(f, zant::runtime_format(std::wstring(wide_fmt)), 8, 9);
  zant::vprint(f, narrow_fmt, zant::make_format_args(1, 0));
  zant::vprint(f, std::wstring_view(L"{}"), zant::make_wformat_args(L'.'));
  std::fclose(f);
  EXPECT_EQ(path.read(), "1|2[3]4|56|7\n8|9\n1|0.");
  file_testing::redirect out(stdout, 1, "string_view_stdout");
  zant::print(std::string_view("{}\n"), 1);
  zant::print(std::wstring_view(L"{}\n"), 2);
  zant::println(zant::runtime_format(narrow_fmt), 3, 4);
  zant::vprint(std::string("{}"), zant::make_format_args(5));
  EXPECT_EQ(out.text(), "1\n2\n3|4\n5");
}

TEST(StringViewTest, TheVFunctionsTakeThem) {
  auto store = zant::make_format_args(1, 2);
  zant::format_args args(store);
  auto wstore = zant::make_wformat_args(1, 2);
  zant::wformat_args wargs(wstore);
  EXPECT_EQ(zant::vformat(narrow_fmt, args), "1|2");
  EXPECT_EQ(zant::vformat(std::string(narrow_fmt), args), "1|2");
  EXPECT_EQ(zant::vformat(wide_fmt, wargs), L"1|2");
#if ZANT_LOCALE
  EXPECT_EQ(zant::vformat(std::locale::classic(), narrow_fmt, args), "1|2");
#endif
  zant::memory_buffer buf;
  zant::vformat_to(buf, narrow_fmt, args);
  zant::vformat_to(buf, narrow_fmt, args, zant::locale_handle());
  EXPECT_EQ(to_string(buf), "1|21|2");
  std::wstring w;
  zant::vformat_to(std::back_inserter(w), wide_fmt, wargs);
  EXPECT_EQ(w, L"1|2");
  char array[2];
  auto r = zant::vformat_to_n(array, 2, narrow_fmt, args);
  EXPECT_EQ(std::string(array, r.out), "1|");
  EXPECT_EQ(zant::vformatted_size(narrow_fmt, args), 3u);
  EXPECT_EQ(zant::vformatted_size(std::wstring(wide_fmt), wargs), 3u);
}

TEST(StringViewTest, NamesMessagesAndUtfTextsTakeThem) {
  std::string names = "width|value";
  std::string_view width_name = std::string_view(names).substr(0, 5);
  std::string value_name = names.substr(6);
  EXPECT_EQ(zant::format("{value:>{width}}", zant::arg(width_name, 4),
                         zant::arg(value_name, 7)),
            "   7");
  std::wstring wname = L"n|";
  EXPECT_EQ(zant::format(L"{n}", zant::arg(std::wstring_view(wname).substr(0, 1), 5)),
            L"5");

  zant::memory_buffer out;
  zant::write_error_code_message(out, 5, std::string_view("cannot go|on").substr(0, 9));
  EXPECT_EQ(to_string(out), "cannot go: error 5");

  std::string utf8 = "h\xc3\xa9llo|";
  zant::utf16_text wide(std::string_view(utf8).substr(0, 6));
  EXPECT_EQ(wide.size(), 5u);
  zant::utf16_text from_string(utf8);
  EXPECT_EQ(from_string.size(), 6u);
  std::basic_string<zant::utf16_char> units(wide.c_str(), wide.size());
  units += zant::utf16_char('|');
  zant::utf8_text narrow(std::basic_string_view<zant::utf16_char>(units).substr(0, 5));
  EXPECT_STREQ(narrow.c_str(), "h\xc3\xa9llo");
  zant::utf8_text from_units(units);
  EXPECT_STREQ(from_units.c_str(), "h\xc3\xa9llo|");
  zant::utf8_text tried;
  EXPECT_EQ(
      tried.try_convert(std::basic_string_view<zant::utf16_char>(units).substr(1, 2)), 0);
  EXPECT_STREQ(tried.c_str(), "\xc3\xa9l");

  zant::format_parse_context ctx(std::string_view("x}|{}"));
  EXPECT_EQ(ctx.end() - ctx.begin(), 5);
}

}  // namespace
