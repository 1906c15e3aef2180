// Tests of the formatting driver, the format-string scanner, argument selection, the
// spec parser and the spec checks, for char and wchar_t.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <random>
#include <string>

#include "tests/char_types.h"
#include "tests/test_args.h"
#include "zant/format.h"

using test::cstr;
using test::named_int;
using test::text;

TEST(FormatScannerTest, LiteralTextAndBraces) {
  test::check_rows({
      {__LINE__, "", {}, ""},
      {__LINE__, "abc", {}, "abc"},
      {__LINE__, "{{}}", {}, "{}"},
      {__LINE__, "a}}b", {}, "a}b"},
      {__LINE__, "a{{b{{c", {}, "a{b{c"},
      {__LINE__, "{{{}}}", {1}, "{1}"},
      {__LINE__, "}}{}{{", {7}, "}7{"},
      {__LINE__, "x{}y{}z", {1, 2}, "x1y2z"},
      {__LINE__, "}", {}, "error: unmatched '}' in format string"},
      {__LINE__, "a}b", {}, "error: unmatched '}' in format string"},
      {__LINE__, "x}{}", {1}, "error: unmatched '}' in format string"},
      {__LINE__, "}}}", {}, "error: unmatched '}' in format string"},
      {__LINE__, "{", {}, "error: invalid format string"},
      {__LINE__, "abc{", {}, "error: invalid format string"},
      {__LINE__, "{0", {1}, "error: invalid format string"},
      {__LINE__, "{:", {1}, "error: missing '}' in format string"},
      {__LINE__, "{}", {}, "error: argument index out of range"},
      {__LINE__, "{0}{0}", {5}, "55"},
      {__LINE__, "{1}{0}", {5, 6}, "65"},
      {__LINE__,
       "{0}{}",
       {1},
       "error: cannot switch from manual to automatic argument indexing"},
      {__LINE__,
       "{}{0}",
       {1},
       "error: cannot switch from automatic to manual argument indexing"},
      {__LINE__, "{n}{}", {named_int{"n", 3}}, "33"},
      {__LINE__, "{}{n}", {named_int{"n", 3}}, "33"},
      {__LINE__, "{n}{0}", {named_int{"n", 3}}, "33"},
      {__LINE__, "{2147483647}", {1}, "error: argument index out of range"},
      {__LINE__, "{2147483648}", {1}, "error: number is too big"},
      {__LINE__, "{99999999999}", {1}, "error: number is too big"},
      {__LINE__, "{01}", {1, 2}, "error: invalid format string"},
      {__LINE__, "{1a}", {1, 2}, "error: invalid format string"},
      {__LINE__, "{-1}", {1}, "error: invalid format string"},
      {__LINE__, "{ }", {1}, "error: invalid format string"},
      {__LINE__, "{5", {1}, "error: invalid format string"},
      {__LINE__, "{a b}", {named_int{"a", 1}}, "error: missing '}' in format string"},
      {__LINE__, "{a", {named_int{"a", 1}}, "error: missing '}' in format string"},
      {__LINE__, "{b}", {named_int{"a", 1}}, "error: argument not found"},
      {__LINE__, "{_x9}", {named_int{"_x9", 4}}, "4"},
      {__LINE__, "{0:}", {4}, "4"},
      {__LINE__, "{0:", {4}, "error: missing '}' in format string"},
      {__LINE__, "{:d", {4}, "error: missing '}' in format string"},
      {__LINE__, "{}:{:}|{:d}", {1, 2, 3}, "1:2|3"},
      {__LINE__, "{:}", {}, "error: argument index out of range"},
      {__LINE__,
       "{0}{:}",
       {1},
       "error: cannot switch from manual to automatic argument indexing"},
      {__LINE__, "{}}{}", {1, 2}, "error: unmatched '}' in format string"},
      {__LINE__, "{}}}{}", {1, 2}, "1}2"},
  });
}

TEST(FormatScannerTest, EmbeddedNulIsLiteralText) {
  std::string fmt("a\0{}b", 5);
  EXPECT_EQ(zant::vformat(fmt, zant::make_format_args(1)), std::string("a\0"
                                                                       "1b",
                                                                       4));
  std::wstring wfmt(L"a\0{}b", 5);
  EXPECT_EQ(zant::vformat(wfmt, zant::make_wformat_args(1)), std::wstring(L"a\0"
                                                                          L"1b",
                                                                          4));
}

TEST(FormatScannerTest, WideCodeUnitsThatNarrowToBracesAreText) {
  // Every delimiter test compares the whole code unit: U+017B narrows to '{' and
  // U+017D to '}' when cut to a byte, and must stay literal text.
  std::wstring fmt = L"\u017B\u017D{}";
  EXPECT_EQ(zant::format(zant::runtime_format(fmt), 1), L"\u017B\u017D1");
}

TEST(FormatSpecParserTest, FillAlignWidth) {
  test::check_rows({
      {__LINE__, "{:}", {text{"ab"}}, "ab"},
      {__LINE__, "{:<}", {text{"ab"}}, "ab"},
      {__LINE__, "{:*^10}", {text{"abc"}}, "***abc****"},
      {__LINE__, "{:<<5}", {text{"ab"}}, "ab<<<"},
      {__LINE__, "{:>>5}", {text{"ab"}}, ">>>ab"},
      {__LINE__, "{:^^5}", {text{"ab"}}, "^ab^^"},
      {__LINE__, "{:}>5}", {text{"ab"}}, "error: unmatched '}' in format string"},
      {__LINE__, "{:{<5}", {text{"ab"}}, "error: invalid fill character '{'"},
      {__LINE__, "{:<05}", {42}, "00042"},
      {__LINE__, "{:*<05}", {-42}, "-0042"},
      {__LINE__, "{:05}", {42}, "00042"},
      {__LINE__, "{:00}", {42}, "42"},
      {__LINE__, "{:0}", {42}, "42"},
      {__LINE__, "{:01}", {42}, "42"},
      {__LINE__, "{:2147483648}", {42}, "error: number is too big"},
      {__LINE__, "{:ab}", {text{"x"}}, "error: missing '}' in format string"},
      {__LINE__, "{:s}", {text{"x"}}, "x"},
      {__LINE__, "{:5s}", {text{"x"}}, "x    "},
      {__LINE__, "{:.}", {text{"x"}}, "error: missing precision specifier"},
      {__LINE__, "{:.x}", {text{"x"}}, "error: missing precision specifier"},
      {__LINE__, "{:.", {text{"x"}}, "error: missing precision specifier"},
      {__LINE__, "{:.{", {text{"x"}, 1}, "error: invalid format string"},
      {__LINE__, "{:.{}", {text{"x"}, 1}, "error: missing '}' in format string"},
      {__LINE__, "{0:.{1", {text{"x"}, 1}, "error: invalid format string"},
      {__LINE__, "{:{", {text{"x"}, 1}, "error: invalid format string"},
      {__LINE__, "{:{:}}", {text{"x"}, 1}, "error: invalid format string"},
      {__LINE__, "{0:{1:}}", {text{"x"}, 1}, "error: invalid format string"},
      {__LINE__, "{:.2}", {text{"hello"}}, "he"},
      {__LINE__, "{:.0}", {text{"hello"}}, ""},
      {__LINE__, "{:5.0}", {text{"hello"}}, "     "},
      {__LINE__, "{:.10}", {text{"hello"}}, "hello"},
      {__LINE__, "{:.2147483648}", {text{"x"}}, "error: number is too big"},
      {__LINE__, "{:.01}", {text{"hello"}}, "error: invalid type specifier"},
      {__LINE__, "{:\x7f}", {text{"x"}}, "error: invalid type specifier"},
  });
}

TEST(FormatSpecParserTest, HugeLiteralWidthIsAccepted) {
  // The width alone is accepted; writing it would need 2 GiB, so only the parse is
  // checked: a following bad type fails before anything is claimed.
  EXPECT_THROW(
      {
        try {
          zant::format(zant::runtime_format("{:2147483647d}"), "x");
        } catch (const zant::format_error& e) {
          EXPECT_STREQ(e.what(), "invalid type specifier");
          throw;
        }
      },
      zant::format_error);
}

TEST(FormatSpecParserTest, NulTypeCodeUnitIsNotAbsentType) {
  std::string fmt("{:\0}", 4);
  EXPECT_THROW(zant::vformat(fmt, zant::make_format_args("x")), zant::format_error);
  std::wstring wfmt = L"{:\u0173}";  // narrows to 's' when cut to a byte
  EXPECT_THROW(zant::vformat(wfmt, zant::make_wformat_args(L"x")), zant::format_error);
}

// Writes down every call the spec parser makes, so that two parses can be compared.
template <typename Char>
struct recording_target {
  std::string log;
  void on_fill(zant::basic_string_view<Char> fill) {
    log += "fill";
    for (Char c : fill) log += " " + std::to_string(static_cast<long>(c));
    log += ";";
  }
  void on_align(zant::alignment a) {
    log += "align " + std::to_string(static_cast<int>(a)) + ";";
  }
  void on_sign(zant::sign_mode s) {
    log += "sign " + std::to_string(static_cast<int>(s)) + ";";
  }
  void on_hash() { log += "hash;"; }
  void on_zero() { log += "zero;"; }
  void on_localized() { log += "localized;"; }
  void on_width(int w) { log += "width " + std::to_string(w) + ";"; }
  void on_precision(int p) { log += "precision " + std::to_string(p) + ";"; }
  void end_precision() { log += "end precision;"; }
  void on_type(Char c) { log += "type " + std::to_string(static_cast<long>(c)) + ";"; }
  struct nested_id {
    std::string* log;
    void on_auto() { *log += "auto;"; }
    void on_index(int i) { *log += "index " + std::to_string(i) + ";"; }
    void on_name(zant::basic_string_view<Char>) { *log += "name;"; }
  };
  nested_id nested() { return nested_id{&log}; }
  void on_dynamic_width(const nested_id&) { log += "dynamic width;"; }
  void on_dynamic_precision(const nested_id&) { log += "dynamic precision;"; }
};

// The parser's calls for the spec [first, last), where it stopped, or the error.
template <typename Char>
std::string parse_log(const Char* first, const Char* last) {
  recording_target<Char> target;
  try {
    const Char* end = zant::internal::parse_field_spec(first, last, target);
    return target.log + " stop " + std::to_string(end - first);
  } catch (const zant::format_error& e) {
    return target.log + " error " + e.what();
  }
}

// A spec of one code unit before its '}' has a short path; the same unit at the end
// of the string (no '}' after it) takes the full parse. Both must make the same
// calls and stop after the unit, for every narrow unit and a spread of wide ones.
template <typename Char>
void check_one_unit_specs(const std::vector<Char>& units) {
  for (Char c : units) {
    // '}' ends the spec before it starts; "{}" is a nested width, not one unit.
    if (c == Char('}') || c == Char('{')) continue;
    SCOPED_TRACE(testing::Message() << "code unit " << static_cast<long>(c));
    const Char spec[2] = {c, Char('}')};
    EXPECT_EQ(parse_log(spec, spec + 2), parse_log(spec, spec + 1));
  }
}

TEST(FormatSpecParserTest, OneUnitSpecsMatchTheFullParse) {
  std::vector<char> narrow;
  for (int c = -128; c < 128; ++c) narrow.push_back(static_cast<char>(c));
  check_one_unit_specs(narrow);
  std::vector<wchar_t> wide;
  for (int c = 0; c < 256; ++c) wide.push_back(static_cast<wchar_t>(c));
  for (wchar_t c : {0x13c, 0x17d, 0x23e, 0x2b, 0x7b00, 0xfe3c, 0xffff}) wide.push_back(c);
  check_one_unit_specs(wide);
  // And through zant::format, where the kind of the argument decides what is allowed.
  EXPECT_EQ(zant::format("{:+}|{:-}|{: }|{:0}|{:5}|{:#}|{:x}", 7, 7, 7, 7, 7, 7, 255),
            "+7|7| 7|7|    7|7|ff");
  EXPECT_THROW((void)zant::format(zant::runtime_format("{:+}"), "s"), zant::format_error);
  EXPECT_THROW((void)zant::format(zant::runtime_format("{:0}"), "s"), zant::format_error);
  EXPECT_THROW((void)zant::format(zant::runtime_format("{:+}"), 1u), zant::format_error);
  EXPECT_EQ(zant::format(L"{:+}|{:3}|{:e}", 1, L"a", 1.5), L"+1|a  |1.500000e+00");
}

TEST(FormatSpecCheckTest, FlagsByKind) {
  test::check_rows({
      {__LINE__, "{:+}", {42u}, "error: format specifier requires signed argument"},
      {__LINE__, "{:+}", {42ull}, "error: format specifier requires signed argument"},
      {__LINE__, "{: }", {true}, "error: format specifier requires signed argument"},
      {__LINE__,
       "{:-}",
       {text{"s"}},
       "error: format specifier requires numeric argument"},
      {__LINE__,
       "{:+}",
       {cstr{"s"}},
       "error: format specifier requires numeric argument"},
      {__LINE__, "{:+}", {'c'}, "error: invalid format specifier for char"},
      {__LINE__, "{:+d}", {'c'}, "+99"},
      {__LINE__, "{:+}", {42}, "+42"},
      {__LINE__, "{:+}", {42ll}, "+42"},
      {__LINE__,
       "{:#}",
       {text{"s"}},
       "error: format specifier requires numeric argument"},
      {__LINE__,
       "{:0}",
       {text{"s"}},
       "error: format specifier requires numeric argument"},
      {__LINE__,
       "{:=5}",
       {text{"s"}},
       "error: format specifier requires numeric argument"},
      {__LINE__,
       "{:#}",
       {static_cast<const void*>(nullptr)},
       "error: format specifier requires numeric argument"},
      {__LINE__, "{:#}", {true}, "true"},
      {__LINE__, "{:06}", {true}, "true00"},
      {__LINE__, "{:=6}", {true}, "true  "},
      {__LINE__, "{:.2}", {42}, "error: precision not allowed for this argument type"},
      {__LINE__, "{:.2}", {42u}, "error: precision not allowed for this argument type"},
      {__LINE__, "{:.2}", {true}, "error: precision not allowed for this argument type"},
      {__LINE__, "{:.2}", {'c'}, "error: precision not allowed for this argument type"},
      {__LINE__,
       "{:.2}",
       {static_cast<const void*>(nullptr)},
       "error: precision not allowed for this argument type"},
      {__LINE__, "{:.2}", {cstr{"abc"}}, "ab"},
      {__LINE__, "{:.{}}", {42, 1.5}, "error: precision is not integer"},
  });
}

// The kind table's presentation types (what the spec checks and the compile-time
// checks read) are exactly those the writers accept: for an argument of each kind
// and every letter (and '%'), "{:T}" fails with "invalid type specifier" unless T is
// in the kind's set.
template <typename T>
void check_types_of(zant::arg_kind kind, const T& value) {
  using mapper = zant::internal::arg_mapper<zant::format_context>;
  ASSERT_EQ(mapper::kind_of<T>(), kind);
  std::string letters = "%";
  for (char c = 'a'; c <= 'z'; ++c) letters += {c, static_cast<char>(c - 'a' + 'A')};
  letters.erase(letters.find('L'), 1);  // the locale option, no type
  letters += '?';
  for (char type : letters) {
    std::string fmt = std::string("{:") + type + "}";
    bool accepted = true;
    try {
      zant::format(zant::runtime_format(fmt), value);
    } catch (const zant::format_error& e) {
      accepted = std::strcmp(e.what(), "invalid type specifier") != 0;
    }
    EXPECT_EQ(accepted, zant::internal::kind_accepts_type(kind, type))
        << "kind " << kind << ", type " << type;
  }
}

TEST(FormatSpecCheckTest, KindTableTypesAreTheWritersOwn) {
  check_types_of(zant::int_kind, 42);
  check_types_of(zant::uint_kind, 42u);
  check_types_of(zant::long_long_kind, -42ll);
  check_types_of(zant::ulong_long_kind, 42ull);
  check_types_of(zant::bool_kind, true);
  check_types_of(zant::char_kind, 'c');
  check_types_of(zant::float_kind, 1.5f);
  check_types_of(zant::double_kind, 1.5);
  check_types_of(zant::long_double_kind, 1.5L);
  check_types_of(zant::cstring_kind, "abc");
  check_types_of(zant::string_kind, std::string("abc"));
  check_types_of(zant::pointer_kind, static_cast<const void*>(nullptr));
}

TEST(FormatDynamicSpecTest, WidthAndPrecisionFromArguments) {
  test::check_rows({
      {__LINE__, "{:{}}", {text{"ab"}, 5}, "ab   "},
      {__LINE__, "{:>{}}", {text{"ab"}, 5u}, "   ab"},
      {__LINE__, "{:{}}", {text{"ab"}, 5ll}, "ab   "},
      {__LINE__, "{:{}}", {text{"ab"}, 5ull}, "ab   "},
      {__LINE__, "{0:{1}}", {text{"ab"}, 4}, "ab  "},
      {__LINE__, "{1:{0}}", {4, text{"ab"}}, "ab  "},
      {__LINE__, "{:{w}}", {text{"ab"}, named_int{"w", 3}}, "ab "},
      {__LINE__, "{:{w}}", {text{"ab"}}, "error: argument not found"},
      {__LINE__, "{:{}}{}", {text{"ab"}, 3, 9}, "ab 9"},
      {__LINE__,
       "{0:{}}",
       {text{"ab"}, 3},
       "error: cannot switch from manual to automatic argument indexing"},
      {__LINE__,
       "{:{1}}",
       {text{"ab"}, 3},
       "error: cannot switch from automatic to manual argument indexing"},
      {__LINE__, "{:{}}", {text{"ab"}}, "error: argument index out of range"},
      {__LINE__, "{:{}}", {text{"ab"}, -1}, "error: negative width"},
      {__LINE__, "{:{}}", {text{"ab"}, -1ll}, "error: negative width"},
      {__LINE__, "{:{}}", {text{"ab"}, 2147483648ull}, "error: number is too big"},
      {__LINE__, "{:{}}", {text{"ab"}, 2147483648u}, "error: number is too big"},
      {__LINE__, "{:{}}", {text{"ab"}, 1.5}, "error: width is not integer"},
      {__LINE__, "{:{}}", {text{"ab"}, 'a'}, "error: width is not integer"},
      {__LINE__, "{:{}}", {text{"ab"}, true}, "error: width is not integer"},
      {__LINE__, "{:{}}", {text{"ab"}, text{"3"}}, "error: width is not integer"},
      {__LINE__, "{:.{}}", {text{"abcdef"}, 3}, "abc"},
      {__LINE__, "{:.{}}", {text{"abcdef"}, -1}, "error: negative precision"},
      {__LINE__, "{:.{}}", {text{"abcdef"}, 'a'}, "error: precision is not integer"},
      {__LINE__, "{:.{}}", {text{"abcdef"}, 2147483648ull}, "error: number is too big"},
      {__LINE__, "{:{}.{}}", {text{"abcdef"}, 5, 2}, "ab   "},
      {__LINE__, "{:>{}}", {42, 6}, "    42"},
  });
}

TEST(FormatDynamicSpecTest, LargestWidthArgumentIsAccepted) {
  // 2147483647 is a valid width; the type check after it fails first, so nothing
  // of that size is ever claimed.
  try {
    zant::format(zant::runtime_format("{:{}x}"), "s", 2147483647);
    FAIL();
  } catch (const zant::format_error& e) {
    EXPECT_STREQ(e.what(), "invalid type specifier");
  }
}

// Formats the first n units of format, in code units of Char, or lets it throw
// format_error. The prefix is copied to a heap block of exactly its size, so the
// sanitizers of the asan lane catch any read past its end.
template <typename Char>
void format_prefix(const std::string& format, size_t n) {
  std::basic_string<Char> units = test::widen<Char>(format.substr(0, n).c_str());
  std::unique_ptr<Char[]> copy(new Char[n ? n : 1]);
  std::copy(units.begin(), units.end(), copy.get());
  try {
    zant::basic_memory_buffer<Char> buf;
    zant::vformat_to(
        buf, zant::basic_string_view<Char>(copy.get(), n),
        zant::make_format_args<zant::buffer_context<Char>>(
            3, 2, ZANT_TEST_TEXT(Char, "abc"), zant::arg(ZANT_TEST_TEXT(Char, "w"), 4),
            zant::arg(ZANT_TEST_TEXT(Char, "p"), 1),
            zant::arg(ZANT_TEST_TEXT(Char, "name"), Char('n'))));
  } catch (const zant::format_error&) {
  }
}

// Every prefix of each of these format strings either formats or throws
// format_error, and never reads past its end.
TEST(FormatBadInputTest, EveryPrefixFormatsOrThrows) {
  const char* formats[] = {
      "{}",
      "{0}",
      "{name}",
      "{:*^10}",
      "{0:>{1}}",
      "{:.{}}",
      "{:+#010x}",
      "{2:{w}.{p}} {0}",
      "a{{b}}c{}",
      "{:<<5s}",
      "{1:=+12d}",
      "{:#o}{:#b}{:n}",
      "{:.2147483647}",
      "{:{0}}",
      "{:5.3s}|{:^7}|{:p}",
  };
  for (const char* f : formats) {
    std::string full(f);
    for (size_t n = 0; n <= full.size(); ++n) {
      SCOPED_TRACE(testing::Message() << "prefix of " << full << ": " << n);
      format_prefix<char>(full, n);
      format_prefix<wchar_t>(full, n);
    }
  }
}

// What the format string f gives in code units of Char, in a heap block of exactly its
// size: the text (narrowed), or "error: " and the message of the format_error.
template <typename Char>
std::string outcome_of_random(const std::string& f) {
  size_t n = f.size();
  std::unique_ptr<Char[]> copy(new Char[n ? n : 1]);
  for (size_t k = 0; k < n; ++k) copy[k] = static_cast<Char>(f[k]);
  try {
    zant::basic_memory_buffer<Char> buf;
    zant::vformat_to(buf, zant::basic_string_view<Char>(copy.get(), n),
                     zant::make_format_args<zant::buffer_context<Char>>(
                         7, -3, ZANT_TEST_TEXT(Char, "str"), Char('c'), 2u,
                         zant::arg(ZANT_TEST_TEXT(Char, "w"), 5)));
    return test::narrow(to_string(buf));
  } catch (const zant::format_error& e) {
    return std::string("error: ") + e.what();
  }
}

// Seeded random strings over the alphabet of the format language: each formats or
// throws format_error, with the string in a heap block of exactly its size.
TEST(FormatBadInputTest, RandomFormatStringsFormatOrThrow) {
  const char alphabet[] = "{}{}{}:<>^=*+- #0123456789.{}xXbBodnscpaw_";
  std::mt19937 rng(12345);
  for (int i = 0; i < 20000; ++i) {
    size_t n = rng() % 14;
    std::string f;
    for (size_t k = 0; k < n; ++k) f += alphabet[rng() % (sizeof alphabet - 1)];
    SCOPED_TRACE(f);
    // The two code-unit types behave the same.
    EXPECT_EQ(outcome_of_random<char>(f), outcome_of_random<wchar_t>(f));
  }
}

TEST(FormatDriverTest, VformatToKeepsOutputAppendedBeforeAnError) {
  zant::memory_buffer buf;
  buf.push_back('>');
  EXPECT_THROW(zant::vformat_to(buf, "ab{}cd{:q}", zant::make_format_args(1, 2)),
               zant::format_error);
  EXPECT_EQ(to_string(buf), ">ab1cd");

  zant::wmemory_buffer wbuf;
  EXPECT_THROW(zant::vformat_to(wbuf, L"x}}y}z", zant::make_wformat_args()),
               zant::format_error);
  EXPECT_EQ(to_string(wbuf), L"x}");  // up to the last complete pair
}

TEST(FormatDriverTest, FormatToAppendsAndReturnsTheBuffer) {
  zant::memory_buffer buf;
  zant::format_to(buf, "{}-", 1);
  zant::buffer<char>& out = zant::format_to(buf, "{}", std::string("two"));
  EXPECT_EQ(&out, static_cast<zant::buffer<char>*>(&buf));
  EXPECT_EQ(to_string(buf), "1-two");
  zant::wmemory_buffer wbuf;
  zant::format_to(wbuf, L"{}{}", 1, L'x');
  EXPECT_EQ(to_string(wbuf), L"1x");
}

// format_to with the single field "{}" writes the value without the scanner; the text
// must be what the scanning path writes for "{0}" and for " {}" (then cut).
// Specs that start with '.', '0' or an align code unit followed by a width take short
// paths in the parser; the calls they make are the full grammar's, written out by
// hand: fill and zero flag told apart by what follows, the width, precision and
// type after them, and where the parse stops or fails.
template <typename Char>
void check_shortcut_specs() {
  struct row {
    int line;
    const char* spec;
    const char* calls;
  };
  // alignment: 1 left, 2 right, 3 center, 4 numeric; sign 2 is '+'.
  const row rows[] = {
      {__LINE__, ".2f}", "precision 2;end precision;type 102; stop 3"},
      {__LINE__, ".10f}", "precision 10;end precision;type 102; stop 4"},
      {__LINE__, ".0}", "precision 0;end precision; stop 2"},
      {__LINE__, ".05f}", "precision 0;end precision;type 53; stop 3"},
      {__LINE__, ".{}f}", "auto;dynamic precision;end precision;type 102; stop 4"},
      {__LINE__, ".{1}}", "index 1;dynamic precision;end precision; stop 4"},
      {__LINE__, ".}", " error missing precision specifier"},
      {__LINE__, ".x}", " error missing precision specifier"},
      {__LINE__, ".2", "precision 2;end precision; stop 2"},
      {__LINE__, ".<5}", "fill 46;align 1;width 5; stop 3"},
      {__LINE__, ".=3}", "fill 46;align 4;width 3; stop 3"},
      {__LINE__, "04}", "zero;width 4; stop 2"},
      {__LINE__, "08x}", "zero;width 8;type 120; stop 3"},
      {__LINE__, "0.3}", "zero;precision 3;end precision; stop 3"},
      {__LINE__, "00}", "zero;width 0; stop 2"},
      {__LINE__, "0#x}", "zero;type 35; stop 2"},
      {__LINE__, "0{}}", "zero;auto;dynamic width; stop 3"},
      {__LINE__, "0<5}", "fill 48;align 1;width 5; stop 3"},
      {__LINE__, "0^7}", "fill 48;align 3;width 7; stop 3"},
      {__LINE__, "0", "zero; stop 1"},
      {__LINE__, "03000000000}", "zero; error number is too big"},
      {__LINE__, ">20}", "align 2;width 20; stop 3"},
      {__LINE__, "^5s}", "align 3;width 5;type 115; stop 3"},
      {__LINE__, "<5.2}", "align 1;width 5;precision 2;end precision; stop 4"},
      {__LINE__, "=9}", "align 4;width 9; stop 2"},
      {__LINE__, ">05}", "align 2;zero;width 5; stop 3"},
      {__LINE__, ">+5}", "align 2;sign 2;width 5; stop 3"},
      {__LINE__, ">>5}", "fill 62;align 2;width 5; stop 3"},
      {__LINE__, "<{}}", "align 1;auto;dynamic width; stop 3"},
      {__LINE__, ">9", "align 2;width 9; stop 2"},
      // The short forms read in one step (a width and a precision of up to two
      // digits, a type, the '}') and what lies just outside them.
      {__LINE__, "08.3f}", "zero;width 8;precision 3;end precision;type 102; stop 5"},
      {__LINE__, "012}", "zero;width 12; stop 3"},
      {__LINE__, ">123}", "align 2;width 123; stop 4"},
      {__LINE__, "<12.34e}",
       "align 1;width 12;precision 34;end precision;type 101; stop 7"},
      {__LINE__, ".123f}", "precision 123;end precision;type 102; stop 5"},
      {__LINE__, ".00f}", "precision 0;end precision;type 48; stop 3"},
      {__LINE__, ".5x", "precision 5;end precision;type 120; stop 3"},
      {__LINE__, ".3{}", "precision 3;end precision;type 123; stop 3"},
      {__LINE__, "08Ld}", "zero;width 8;localized;type 100; stop 4"},
      {__LINE__, ">8L}", "align 2;width 8;localized; stop 3"},
      {__LINE__, ">8.}", "align 2;width 8; error missing precision specifier"},
      {__LINE__, ">8.{}}",
       "align 2;width 8;auto;dynamic precision;end precision; stop 5"},
      {__LINE__, ">8xy}", "align 2;width 8;type 120; stop 3"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << "line " << r.line << ": " << r.spec);
    std::basic_string<Char> spec = test::widen<Char>(r.spec);
    EXPECT_EQ(parse_log(spec.data(), spec.data() + spec.size()), r.calls);
  }
}

TEST(FormatSpecParserTest, ShortcutSpecsMakeTheFullGrammarsCalls) {
  check_shortcut_specs<char>();
  check_shortcut_specs<wchar_t>();
}

// A format string that starts with a field with a spec writes that field before the
// scan of the rest: the output, the argument numbering and the errors are the
// scan's.
TEST(FormatDriverTest, LeadingFieldWithSpecThenTheRest) {
  using zant::runtime_format;
  EXPECT_EQ(zant::format(runtime_format("{:>5}|"), "ab"), "   ab|");
  EXPECT_EQ(zant::format(runtime_format("{:.2f}{}"), 2.5, 7), "2.507");
  EXPECT_EQ(zant::format(runtime_format("{:04}:{:x}"), 42, 255), "0042:ff");
  EXPECT_EQ(zant::format(runtime_format("{:>3}{:<3}|"), 1, 2), "  12  |");
  EXPECT_EQ(zant::format(runtime_format("{:}"), 5), "5");
  EXPECT_EQ(zant::format(runtime_format("{:^5}{{}}"), 'x'), "  x  {}");
  EXPECT_EQ(zant::format(runtime_format("{:.1f}{:.1f}{:.1f}"), 0.25, 0.35, 0.45),
            "0.20.30.5");
  EXPECT_TRUE(zant::format(runtime_format(L"{:>4}:{}"), L"w", 3) == L"   w:3");
  struct bad {
    int line;
    const char* format;
    const char* message;
  };
  const bad rows[] = {
      {__LINE__, "{:x}{0}", "cannot switch from automatic to manual argument indexing"},
      {__LINE__, "{:5", "missing '}' in format string"},
      {__LINE__, "{:5}}", "unmatched '}' in format string"},
      {__LINE__, "{:5}{", "invalid format string"},
      {__LINE__, "{:5}{}", "argument index out of range"},
      {__LINE__, "{:+}", "format specifier requires signed argument"},
  };
  for (const bad& r : rows) {
    SCOPED_TRACE(testing::Message() << "line " << r.line << ": " << r.format);
    zant::memory_buffer buf;
    try {
      zant::format_to(buf, runtime_format(r.format), 7u);
      ADD_FAILURE() << "no exception";
    } catch (const zant::format_error& e) {
      EXPECT_STREQ(e.what(), r.message);
    }
  }
}

template <typename Char, typename T>
void expect_sole_field(int line, const T& value, const char* expected) {
  SCOPED_TRACE(line);
  std::basic_string<Char> want = test::widen<Char>(expected);
  zant::basic_memory_buffer<Char> sole;
  sole.push_back(Char('>'));
  zant::format_to(sole, zant::runtime_format(test::widen<Char>("{}").c_str()), value);
  EXPECT_EQ(to_string(sole), Char('>') + want);
  zant::basic_memory_buffer<Char> literal;
  if constexpr (std::is_same<Char, char>::value)
    zant::format_to(literal, "{}", value);
  else
    zant::format_to(literal, L"{}", value);
  EXPECT_EQ(to_string(literal), want);
  zant::basic_memory_buffer<Char> indexed;
  zant::format_to(indexed, zant::runtime_format(test::widen<Char>("{0}").c_str()), value);
  EXPECT_EQ(to_string(indexed), want);
  zant::basic_memory_buffer<Char> scanned;
  zant::format_to(scanned, zant::runtime_format(test::widen<Char>(" {}").c_str()), value);
  EXPECT_EQ(to_string(scanned), Char(' ') + want);
}

template <typename Char>
void check_sole_fields() {
  enum unscoped { seven = 7 };
  static const Char word[] = {Char('w'), Char('o'), Char('r'), Char('d'), Char(0)};
  const Char* cword = word;
  std::basic_string<Char> str(word);
  expect_sole_field<Char>(__LINE__, 0, "0");
  expect_sole_field<Char>(__LINE__, INT_MIN, "-2147483648");
  expect_sole_field<Char>(__LINE__, 4294967295u, "4294967295");
  expect_sole_field<Char>(__LINE__, LLONG_MIN, "-9223372036854775808");
  expect_sole_field<Char>(__LINE__, 18446744073709551615ull, "18446744073709551615");
  expect_sole_field<Char>(__LINE__, static_cast<short>(-12), "-12");
  expect_sole_field<Char>(__LINE__, seven, "7");
  expect_sole_field<Char>(__LINE__, true, "true");
  expect_sole_field<Char>(__LINE__, false, "false");
  expect_sole_field<Char>(__LINE__, Char('q'), "q");
  expect_sole_field<Char>(__LINE__, 'c', "c");  // a char argument of a wide call widens
  expect_sole_field<Char>(__LINE__, word, "word");
  expect_sole_field<Char>(__LINE__, cword, "word");
  expect_sole_field<Char>(__LINE__, str, "word");
  expect_sole_field<Char>(__LINE__, std::basic_string<Char>(), "");
  expect_sole_field<Char>(__LINE__, reinterpret_cast<const void*>(0x1f), "0x1f");
  expect_sole_field<Char>(__LINE__, nullptr, "0x0");

  // The failures are the scanning path's, and leave nothing behind.
  zant::basic_memory_buffer<Char> buf;
  const Char* null = nullptr;
  try {
    zant::format_to(buf, zant::runtime_format(test::widen<Char>("{}").c_str()), null);
    ADD_FAILURE() << "no exception";
  } catch (const zant::format_error& e) {
    EXPECT_STREQ(e.what(), "string pointer is null");
  }
  EXPECT_EQ(buf.size(), 0u);
  // Named arguments take the general path and are unwrapped there.
  zant::format_to(buf, zant::runtime_format(test::widen<Char>("{}").c_str()),
                  zant::arg(word, 5));
  EXPECT_EQ(to_string(buf), test::widen<Char>("5"));
}

TEST(FormatDriverTest, SoleFieldWritesWhatTheScanWrites) {
  check_sole_fields<char>();
  check_sole_fields<wchar_t>();
}

TEST(FormatDriverTest, FormatAcceptsEveryFormatStringType) {
  std::string s = "{}";
  std::wstring ws = L"{}";
  const char* p = "<{}>";
  // Known only at run time: marked so in every language version.
  EXPECT_EQ(zant::format(zant::runtime_format(s), 1), "1");
  EXPECT_EQ(zant::format(zant::runtime_format(ws), 1), L"1");
  EXPECT_EQ(zant::format(zant::runtime_format(p), 2), "<2>");
  EXPECT_EQ(zant::format(zant::runtime_format(std::string_view(p)), 2), "<2>");
  EXPECT_EQ(zant::format(zant::runtime_format(zant::string_view(p)), 2), "<2>");
#if !ZANT_CONSTEVAL_CHECKS
  // C++17 takes them as they are.
  EXPECT_EQ(zant::format(s, 1), "1");
  EXPECT_EQ(zant::format(ws, 1), L"1");
  EXPECT_EQ(zant::format(p, 2), "<2>");
#endif
  // Constants, in C++20 checked as they are made.
  EXPECT_EQ(zant::format(std::string_view("{}!"), 1), "1!");
  EXPECT_EQ(zant::format(zant::string_view("{}?"), 1), "1?");
  EXPECT_EQ(zant::format(std::wstring_view(L"{}!"), 1), L"1!");
  static constexpr const char* constant = "<{}>";
  EXPECT_EQ(zant::format(constant, 2), "<2>");
  EXPECT_EQ(zant::format(ZANT_CHECKED("[{}]"), 3), "[3]");
}

TEST(FormatDriverTest, LongOutputGrowsTheBuffer) {
  std::string big(3000, 'x');
  EXPECT_EQ(zant::format("{}{}", big, 1), big + "1");
  EXPECT_EQ(zant::format("{:>3001}", "y"), std::string(3000, ' ') + "y");
}

// A user type with its own spec: "{}" gives (x, y), "{:r}" gives [y, x].
struct point {
  int x, y;
};

template <typename Char>
struct zant::formatter<point, Char> {
  bool reversed = false;
  const Char* parse(zant::basic_format_parse_context<Char>& ctx) {
    auto it = ctx.begin();
    if (it != ctx.end() && *it == Char('r')) reversed = true, ++it;
    return it;
  }
  void format(const point& p, zant::buffer_context<Char>& ctx) {
    if (reversed)
      zant::format_to(ctx.out(), zant::runtime_format(test::widen<Char>("[{}, {}]")), p.y,
                      p.x);
    else
      zant::format_to(ctx.out(), zant::runtime_format(test::widen<Char>("({}, {})")), p.x,
                      p.y);
  }
};

TEST(FormatCustomTest, UserFormatterParsesItsSpecAndWritesNestedOutput) {
  point p{1, 2};
  EXPECT_EQ(zant::format("a{}b", p), "a(1, 2)b");
  EXPECT_EQ(zant::format("{:r}", p), "[2, 1]");
  EXPECT_EQ(zant::format("{0}{0:r}{1}", p, 3), "(1, 2)[2, 1]3");
  EXPECT_EQ(zant::format("{p:r}", zant::arg("p", p)), "[2, 1]");
  EXPECT_EQ(zant::format(L"{}|{:r}", p, p), L"(1, 2)|[2, 1]");
  try {
    zant::format("{:x}", p);
    FAIL();
  } catch (const zant::format_error& e) {
    EXPECT_STREQ(e.what(), "unknown format specifier");
  }
}

TEST(FormatCustomTest, NestedFieldsOfTheUserTypeAreIndependentCalls) {
  // The nested format_to call has its own numbering: the outer manual indices are
  // unaffected by the inner automatic ones.
  EXPECT_EQ(zant::format("{1}{0}", point{5, 6}, point{7, 8}), "(7, 8)(5, 6)");
}

// A user type whose parse() consumes the whole rest of the format string.
struct greedy {};

template <typename Char>
struct zant::formatter<greedy, Char> {
  const Char* parse(zant::basic_format_parse_context<Char>& ctx) { return ctx.end(); }
  void format(const greedy&, zant::buffer_context<Char>& ctx) {
    ctx.out().push_back(Char('g'));
  }
};

// Whether or not the field has a spec, the position parse() returns must be the
// field's '}'; otherwise the call fails before the field writes anything.
template <typename Char>
void check_parse_position_in_every_form() {
  const char* forms[] = {"{}|tail",   "{0}|tail",  "{g}|tail", "{:}|tail",
                         "{0:}|tail", "{g:}|tail", "{}",       "{:}"};
  for (const char* form : forms) {
    SCOPED_TRACE(form);
    zant::basic_memory_buffer<Char> buf;
    buf.push_back(Char('>'));
    std::basic_string<Char> fmt = test::widen<Char>(form);
    greedy g;
    try {
      if (std::strchr(form, 'g'))
        zant::format_to(buf, zant::runtime_format(fmt),
                        zant::arg(test::widen<Char>("g").c_str(), g));
      else
        zant::format_to(buf, zant::runtime_format(fmt), g);
      ADD_FAILURE() << "no exception, output " << test::narrow(to_string(buf));
    } catch (const zant::format_error& e) {
      EXPECT_STREQ(e.what(), "unknown format specifier");
    }
    EXPECT_EQ(to_string(buf), test::widen<Char>(">"));
  }
}

TEST(FormatCustomTest, ParsePositionIsCheckedWithAndWithoutSpec) {
  check_parse_position_in_every_form<char>();
  check_parse_position_in_every_form<wchar_t>();
}

// ----- The debug presentation '?' of strings and characters

TEST(FormatDebugPresentationTest, EscapesQuotesAndAlignsStringsAndCharacters) {
  using test::cstr;
  using test::text;
  test::check_rows({
      {__LINE__, "{:?}", {text{"h\tllo"}}, "\"h\\tllo\""},
      {__LINE__, "{:?}", {text{"a\"b\\c'd"}}, "\"a\\\"b\\\\c'd\""},
      {__LINE__, "{:?}", {text{"\r\n\x01\x1b\x7f"}}, "\"\\r\\n\\u{1}\\u{1b}\\u{7f}\""},
      {__LINE__, "{:?}", {text{""}}, "\"\""},
      {__LINE__, "{:?}", {cstr{"x\ny"}}, "\"x\\ny\""},
      {__LINE__, "{:?}", {cstr{nullptr}}, "error: string pointer is null"},
      {__LINE__, "{:?}|{:?}", {'\'', '"'}, "'\\''|'\"'"},
      {__LINE__, "{:?}", {'\t'}, "'\\t'"},
      {__LINE__, "{:?}", {'\\'}, "'\\\\'"},
      {__LINE__, "{:?}", {'\x02'}, "'\\u{2}'"},
      // The width counts the escaped text, quotes and escapes included.
      {__LINE__, "{:8?}|", {text{"ab"}}, "\"ab\"    |"},
      {__LINE__, "{:>8?}|", {text{"a\n"}}, "   \"a\\n\"|"},
      {__LINE__, "{:*^7?}", {'a'}, "**'a'**"},
      {__LINE__, "{:>{}?}", {'\n', 6}, "  '\\n'"},
      {__LINE__, "{:3?}", {text{"abc"}}, "\"abc\""},
      // The precision counts the escaped text too, and never cuts an escape.
      {__LINE__, "{:.3?}", {text{"hello"}}, "\"he"},
      {__LINE__, "{:.7?}", {text{"hello"}}, "\"hello\""},
      {__LINE__, "{:.6?}", {text{"hello"}}, "\"hello"},
      {__LINE__, "{:.0?}", {text{"hello"}}, ""},
      {__LINE__, "{:.4?}", {text{"a\tb"}}, "\"a\\t"},
      {__LINE__, "{:.3?}", {text{"a\tb"}}, "\"a"},
      {__LINE__, "{:.5?}", {text{"\x01z"}}, "\""},
      {__LINE__, "{:.6?}", {text{"\x01z"}}, "\"\\u{1}"},
      {__LINE__, "{:.7?}", {text{"\x01z"}}, "\"\\u{1}z"},
      {__LINE__, "{:10.3?}|", {text{"hello"}}, "\"he       |"},
      {__LINE__, "{:.{}?}", {cstr{"hello"}, 4}, "\"hel"},
      // Kinds without the presentation, and flags that text and characters refuse.
      {__LINE__, "{:?}", {42}, "error: invalid type specifier"},
      {__LINE__, "{:?}", {2.5}, "error: invalid type specifier"},
      {__LINE__, "{:?}", {true}, "error: invalid type specifier"},
      {__LINE__,
       "{:?}",
       {static_cast<const void*>(nullptr)},
       "error: invalid type specifier"},
      {__LINE__, "{:+?}", {'a'}, "error: invalid format specifier for char"},
      {__LINE__, "{:#?}", {'a'}, "error: invalid format specifier for char"},
      {__LINE__, "{:=5?}", {'a'}, "error: invalid format specifier for char"},
      {__LINE__,
       "{:+?}",
       {text{"a"}},
       "error: format specifier requires numeric argument"},
      {__LINE__, "{:?s}", {text{"a"}}, "error: missing '}' in format string"},
  });
}

TEST(FormatDebugPresentationTest, EncodedTextNarrowAndWide) {
  // From the escape writer's rules: NUL and controls as \u{..}, ill-formed UTF-8 byte
  // by byte, printable text beyond ASCII as itself, a lone combining mark escaped.
  EXPECT_EQ(zant::format("{:?}", std::string("\0 \n \t \x02 \x1b", 9)),
            "\"\\u{0} \\n \\t \\u{2} \\u{1b}\"");
  EXPECT_EQ(zant::format("{:?}", "\xc3\x28"), "\"\\x{c3}(\"");
  EXPECT_EQ(zant::format("{:?}", "\xd0\xa1\xd0\xbf!"), "\"\xd0\xa1\xd0\xbf!\"");
  EXPECT_EQ(zant::format("{:?}", "\xcc\x81"), "\"\\u{301}\"");
  EXPECT_EQ(zant::format("{:?}", "e\xcc\x81"), "\"e\xcc\x81\"");
  EXPECT_EQ(zant::format("{:?}", '\xc3'), "'\\x{c3}'");
  // A precision keeps whole characters: "С" is two bytes.
  EXPECT_EQ(zant::format("{:.3?}", "\xd0\xa1\xd0\xbf"), "\"\xd0\xa1");
  EXPECT_EQ(zant::format("{:.4?}", "\xd0\xa1\xd0\xbf"), "\"\xd0\xa1");
  EXPECT_EQ(zant::format("{:.5?}", "\xd0\xa1\xd0\xbf"), "\"\xd0\xa1\xd0\xbf");
  EXPECT_EQ(zant::format("{:.8?}", "\xc3\x28"), "\"\\x{c3}(");
  EXPECT_EQ(zant::format("{:.7?}", "\xc3\x28"), "\"\\x{c3}");
  EXPECT_EQ(zant::format("{:.6?}", "\xc3\x28"), "\"");

  EXPECT_EQ(zant::format(L"{:?}", std::wstring(L"\0\u00e9\t", 3)),
            L"\"\\u{0}\u00e9\\t\"");
  EXPECT_EQ(zant::format(L"{:?}", L'\''), L"'\\''");
  EXPECT_EQ(zant::format(L"{:?}", L'\u0301'), L"'\\u{301}'");
  EXPECT_EQ(zant::format(L"{:?}", wchar_t(0xD800)), L"'\\x{d800}'");
  std::wstring emoji = sizeof(wchar_t) == 2
                           ? std::wstring{wchar_t(0xD83D), wchar_t(0xDE00)}
                           : std::wstring{wchar_t(0x1F600)};
  // A surrogate pair is one character: a precision keeps both units or neither.
  EXPECT_EQ(zant::format(L"{:.2?}", emoji), sizeof(wchar_t) == 2 ? L"\"" : L"\"" + emoji);
  EXPECT_EQ(zant::format(L"{:.3?}", emoji),
            sizeof(wchar_t) == 2 ? L"\"" + emoji : L"\"" + emoji + L"\"");
  EXPECT_EQ(zant::format(L"{:?}", emoji), L"\"" + emoji + L"\"");
}
