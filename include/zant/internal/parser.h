// The format-string scanner and the spec parser: the grammar of replacement fields
// and of the standard spec, constexpr templates run by the library's driver at run
// time and by the compile-time checks, and what a parse makes of a spec (field_spec,
// dynamic_field_spec).
#ifndef ZANT_INTERNAL_PARSER_H_
#define ZANT_INTERNAL_PARSER_H_

#include <climits>
#include <cstddef>
#include <cstring>
#include <type_traits>

#include "zant/internal/arguments.h"
#include "zant/internal/config.h"
#include "zant/internal/faults.h"

namespace zant {
inline namespace v6 {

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

// The most code units of a fill: one Unicode scalar value takes up to four in UTF-8,
// two in UTF-16 and one in UTF-32.
constexpr int max_fill_size = 4;

// The parsed specification of one replacement field. The defaults are those of a
// field without a specification. The fill is one character, fill_size code units of
// fill (one, unless the character takes several: see parse_fill_and_align), and a
// field's width counts each fill character as one. `type` is 0 when none was given; a
// code unit that can be no type letter (NUL, or a wide code unit outside ASCII) is kept
// as 0x7f, which every writer rejects. `localized` is the 'L' option: the locale's
// digit groups, decimal point and names of true and false.
template <typename Char>
struct field_spec {
  int width = 0;
  int precision = -1;
  char type = 0;
  alignment align = alignment::none;
  sign_mode sign = sign_mode::none;
  bool alternate = false;
  bool localized = false;
  unsigned char fill_size = 1;
  Char fill[max_fill_size] = {Char(' '), 0, 0, 0};

  // Sets the fill to the n code units at units (1 <= n <= max_fill_size); the units
  // after the first n are not read.
  constexpr void set_fill(const Char* units, size_t n) {
    ZANT_ASSERT(n >= 1 && n <= static_cast<size_t>(max_fill_size), "invalid fill size");
    for (size_t i = 0; i < n; ++i) fill[i] = units[i];
    fill_size = static_cast<unsigned char>(n);
  }
  // The zero flag's fill, '0'.
  constexpr void set_zero_fill() {
    fill[0] = Char('0');
    fill_size = 1;
  }
};

// The scanner and the spec parser are constexpr templates over the code-unit type and
// over the object they report to, the target (or driver): the library's driver selects
// arguments and writes fields; the compile-time checks (format_checker, in
// zant/internal/checks.h) run the same grammar over a constant
// format string in a constant evaluation, without formatting anything. What the
// grammar needs of the run time alone (the byte search of find_code_unit) is kept in
// that one function, behind ZANT_CONSTANT_EVALUATED. Each error is raised at the place
// of the fault by a call of the function of its fault (format_fault, from
// ZANT_FORMAT_FAULTS): in a constant evaluation that call is the error, and the
// compiler's diagnostic names the fault.

// The steps of the scan that the library's driver calls out of line. They are
// constexpr, which g++ (not clang) takes for a request to inline them: that would put
// them all into the scan, which makes the run-time path bigger and slower.
#if defined(__GNUC__) && !defined(__clang__)
#define ZANT_SCAN_STEP __attribute__((noinline))
#else
#define ZANT_SCAN_STEP
#endif

namespace internal {

template <typename Char>
constexpr bool is_digit(Char c) {
  return c >= Char('0') && c <= Char('9');
}
template <typename Char>
constexpr bool is_name_start(Char c) {
  return (c >= Char('a') && c <= Char('z')) || (c >= Char('A') && c <= Char('Z')) ||
         c == Char('_');
}

// The two dialects of the padding grammar (see parse_fill_and_align): the standard
// spec, of the built-in kinds, ranges and tuples, where '=' is an alignment (of
// numbers, numeric) and a width may be "0"; and the chrono spec, whose alignments are
// '<', '>' and '^' and whose width begins with a digit 1 to 9.
enum class padding_dialect : unsigned char { standard, chrono };

// Whether c is an alignment of the dialect D.
template <padding_dialect D = padding_dialect::standard, typename Char>
constexpr bool is_align_char(Char c) {
  return c == Char('<') || c == Char('>') || c == Char('^') ||
         (D == padding_dialect::standard && c == Char('='));
}

// How a nested width or precision field ({}, {1}, {name}) names its argument.
enum class count_source : unsigned char { none, index, name };

template <typename Char>
struct count_ref {
  count_source source = count_source::none;
  int index = 0;                 // for source index
  basic_string_view<Char> name;  // for source name
};

// A field's spec as a built-in formatter keeps it from parse to format: the spec and
// the nested width and precision fields, whose arguments are read when it formats.
template <typename Char>
struct dynamic_field_spec {
  field_spec<Char> spec;
  count_ref<Char> width;
  count_ref<Char> precision;
};

// The field_spec type of a type code unit: a code unit that can be no type letter
// (NUL, or a wide code unit outside ASCII) must not read as "no type" (0) or alias an
// ASCII letter once narrowed, so it becomes 0x7f, which no kind accepts.
template <typename Char>
constexpr char type_code(Char c) {
  if constexpr (std::is_same<Char, char>::value)
    return c != 0 ? c : '\x7f';
  else
    return c > Char(0) && c < Char(0x80) ? static_cast<char>(c) : '\x7f';
}

// The id of a nested width or precision field, read with the argument numbering of
// numbering (next_arg_id, check_arg_id: a parse context, or chrono's numbering of a
// spec checked on its own): what a target's nested() may give parse_nested_count.
template <typename Char, typename Numbering>
struct count_id {
  Numbering* numbering;
  count_ref<Char> ref;

  constexpr void on_auto() {
    ref.source = count_source::index;
    ref.index = numbering->next_arg_id();
  }
  constexpr void on_index(int index) {
    numbering->check_arg_id(index);
    ref.source = count_source::index;
    ref.index = index;
  }
  constexpr void on_name(basic_string_view<Char> name) {
    ref.source = count_source::name;
    ref.name = name;
  }
};

// The first c in [first, last), or null. At run time the narrow form is a byte
// search; a constant evaluation (a compile-time check) walks the code units.
template <typename Char>
constexpr const Char* find_code_unit(const Char* first, const Char* last, Char c) {
  if constexpr (std::is_same<Char, char>::value) {
    if (!ZANT_CONSTANT_EVALUATED()) {
      // Fields are often one or two code units apart ("{}:{}", "{}, {}"); a look at
      // the first two is cheaper than setting up memchr's vector search for them.
      // Text of up to four code units ("%\n" at the end of a line) is looked at
      // in full: memchr's call costs more than it.
      if (last - first <= 4) {
        for (; first != last; ++first)
          if (*first == c) return first;
        return nullptr;
      }
      if (first[0] == c) return first;
      if (first[1] == c) return first + 1;
      first += 2;
      return static_cast<const char*>(
          std::memchr(first, c, static_cast<size_t>(last - first)));
    }
  }
  for (; first != last; ++first)
    if (*first == c) return first;
  return nullptr;
}

// Reads a decimal number of at most 2147483647 starting at the digit at p (first
// digit 1 to 9) and leaves p after it. Throws "number is too big" beyond that.
// 214748364 is INT_MAX / 10: a value above it gains one more digit only by
// overflowing, and value * 10 + 9 stays within unsigned range up to it.
template <typename Char>
constexpr int read_number(const Char*& p, const Char* last) {
  constexpr unsigned max_before_digit = 214748364;
  static_assert(max_before_digit == INT_MAX / 10, "bound before a further digit");
  unsigned value = 0;
  do {
    if (value > max_before_digit) format_fault::number_is_too_big();
    value = value * 10 + static_cast<unsigned>(*p - Char('0'));
    ++p;
  } while (p != last && is_digit(*p));
  if (value > static_cast<unsigned>(INT_MAX)) format_fault::number_is_too_big();
  return static_cast<int>(value);
}

// A width or precision written as digits: a leading '0' is the number 0 on its own.
// Needs p at a digit.
template <typename Char>
constexpr int read_decimal_count(const Char*& p, const Char* last) {
  ZANT_ASSERT(p != last && is_digit(*p), "width or precision does not start at a digit");
  if (*p == Char('0')) {
    ++p;
    return 0;
  }
  // One or two digits, nearly every width and precision ("20", ".2", ".10"), read
  // without the loop and its bounds.
  int value = static_cast<int>(*p - Char('0'));
  if (p + 1 == last || !is_digit(p[1])) {
    ++p;
    return value;
  }
  if (p + 2 == last || !is_digit(p[2])) {
    value = value * 10 + static_cast<int>(p[1] - Char('0'));
    p += 2;
    return value;
  }
  return read_number(p, last);
}

// Reads the argument id that starts at first (never last) and selects it through
// target: on_auto() for an empty id (first is '}' or ':'), on_index(n) for a number,
// on_name(view) for a name. Returns where the id ends. A number must be followed by
// '}' or ':'; what follows a name is the caller's to check.
template <typename Char, typename Target>
ZANT_SCAN_STEP constexpr const Char* scan_arg_id(const Char* first, const Char* last,
                                                 Target& target) {
  ZANT_ASSERT(first != last, "empty argument id");
  Char c = *first;
  if (c == Char('}') || c == Char(':')) {
    target.on_auto();
    return first;
  }
  if (is_digit(c)) {
    int index = 0;
    if (c == Char('0'))
      ++first;
    else
      index = read_number(first, last);
    if (first == last || (*first != Char('}') && *first != Char(':')))
      format_fault::invalid_format_string();
    target.on_index(index);
    return first;
  }
  if (is_name_start(c)) {
    const Char* p = first + 1;
    while (p != last && (is_name_start(*p) || is_digit(*p))) ++p;
    target.on_name(basic_string_view<Char>(first, static_cast<size_t>(p - first)));
    return p;
  }
  format_fault::invalid_format_string();
}

// Wraps a spec target (the builder that fills a field_spec, or a checking target) and
// refuses the flags that the argument's kind cannot take, while the spec is being
// parsed, before anything of the field is written. The checks read kind_table.
template <typename Target>
class spec_validator : public Target {
 public:
  constexpr spec_validator(const Target& target, arg_kind kind)
      : Target(target), kind_(kind) {}

  constexpr void on_align(alignment a) {
    if (a == alignment::numeric) demand_numeric_padding();
    Target::on_align(a);
  }
  constexpr void on_sign(sign_mode s) {
    demand_signed_kind();
    Target::on_sign(s);
  }
  constexpr void on_hash() {
    demand_numeric_kind();
    Target::on_hash();
  }
  constexpr void on_zero() {
    demand_numeric_padding();
    Target::on_zero();
  }
  constexpr void end_precision() {
    forbid_precision_for_kind();
    Target::end_precision();
  }
  // 'L', the locale's form, is for the arithmetic types: numbers, characters, bool.
  constexpr void on_localized() {
    demand_numeric_kind();
    Target::on_localized();
  }

  ZANT_ALWAYS_INLINE constexpr void demand_numeric_kind() const {
    if (!kind_has<&kind_traits::numeric>(kind_))
      format_fault::requires_numeric_argument();
  }
  // The padding between a prefix and the digits ('=' and '0'), which a pointer takes
  // too (between its "0x" and its digits), as numbers do.
  constexpr void demand_numeric_padding() const {
    if (kind_ != pointer_kind) demand_numeric_kind();
  }
  constexpr void demand_signed_kind() const {
    demand_numeric_kind();
    if (!kind_has<&kind_traits::takes_sign>(kind_))
      format_fault::requires_signed_argument();
  }
  constexpr void forbid_precision_for_kind() const {
    if (kind_has<&kind_traits::refuses_precision>(kind_))
      format_fault::precision_not_allowed();
  }

 private:
  arg_kind kind_;
};

// The sign mode of a sign code unit (' ', '+' or '-').
template <typename Char>
constexpr sign_mode sign_of(Char c) {
  return c == Char(' ')   ? sign_mode::space
         : c == Char('+') ? sign_mode::plus
                          : sign_mode::minus;
}

// The alignment of an align code unit ('<', '>', '^' or '=').
template <typename Char>
constexpr alignment align_of(Char c) {
  switch (static_cast<char>(c)) {
    case '<':
      return alignment::left;
    case '>':
      return alignment::right;
    case '^':
      return alignment::center;
    default:
      return alignment::numeric;
  }
}

// ----- The padding grammar ----------------------------------------------------------
//
// The padding of a spec, which every formatter of the library reads with these steps
// and any later one should: [[fill] align] [width] ['.' precision], where the fill is
// one character (see parse_fill_and_align) and the width and the precision
// are digits or a nested field ({}, {n}, {name}) whose argument gives the count. The
// standard spec (parse_field_spec) puts its sign, '#' and '0' between the alignment
// and the width, and its type after the precision; a chrono spec takes the whole
// padding (parse_padding) before its conversions; a range's or tuple's takes the fill,
// alignment and width. The target of each step is told what it read (on_fill,
// on_align, on_width, on_precision and end_precision; nested() makes the target of a
// nested field's id, handed to on_dynamic_width or on_dynamic_precision), and refuses
// what its formatter's values cannot take. Each step needs p before last.

// The code units of the Unicode scalar value that starts at p when it takes more than
// one and they are well-formed: two to four of UTF-8 in narrow text, a surrogate pair in
// 16-bit wide text (where wchar_t is UTF-16). 1 for everything else: a unit that is a
// character of its own, and one that starts no well-formed sequence (an overlong or
// truncated form, an encoded surrogate, a value above U+10FFFF, a lone surrogate),
// which is taken as the one code unit it is. The units after the first of a sequence
// are never ASCII, so no align character is mistaken for one of them.
template <typename Char>
constexpr int scalar_units(const Char* p, const Char* last) {
  if constexpr (sizeof(Char) == 1) {
    unsigned lead = static_cast<unsigned char>(*p);
    if (lead < 0xC2 || lead > 0xF4) return 1;
    int n = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (last - p < n) return 1;
    // The second unit's range is narrower after E0 (no overlong form), ED (no
    // surrogate), F0 (no overlong form) and F4 (nothing above U+10FFFF).
    unsigned low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
    unsigned high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
    unsigned second = static_cast<unsigned char>(p[1]);
    if (second < low || second > high) return 1;
    for (int i = 2; i < n; ++i) {
      unsigned unit = static_cast<unsigned char>(p[i]);
      if (unit < 0x80 || unit > 0xBF) return 1;
    }
    return n;
  } else if constexpr (sizeof(Char) == 2) {
    auto high = static_cast<unsigned>(*p);
    if (high < 0xD800 || high > 0xDBFF || last - p < 2) return 1;
    auto low = static_cast<unsigned>(p[1]);
    return low >= 0xDC00 && low <= 0xDFFF ? 2 : 1;
  } else {
    static_cast<void>(last);
    return 1;
  }
}

// Reads a fill of several code units (scalar_units) and an alignment of the dialect D
// after it at p, if they are there; returns the position after them, or p. Out of line,
// so that the specs without such a fill pay nothing for it.
template <padding_dialect D, typename Char, typename Target>
ZANT_SCAN_STEP constexpr const Char* parse_sequence_fill(const Char* p, const Char* last,
                                                         Target& target) {
  int n = scalar_units(p, last);
  if (n > 1 && last - p > n && is_align_char<D>(p[n])) {
    target.on_fill(basic_string_view<Char>(p, static_cast<size_t>(n)));
    target.on_align(align_of(p[n]));
    return p + n + 1;
  }
  return p;
}

// Reads [[fill] align] at p: a fill and an alignment of the dialect D, or an alignment
// alone. The fill is one character: any code unit but '{' (and '}', which ends a spec),
// or the code units of one Unicode scalar value (scalar_units). Returns the position
// after them.
template <padding_dialect D = padding_dialect::standard, typename Char, typename Target>
constexpr const Char* parse_fill_and_align(const Char* p, const Char* last,
                                           Target& target) {
  if (p + 1 != last && is_align_char<D>(p[1])) {
    if (*p == Char('{')) format_fault::invalid_fill_character();
    target.on_fill(basic_string_view<Char>(p, 1));
    target.on_align(align_of(p[1]));
    return p + 2;
  }
  if (is_align_char<D>(*p)) {
    target.on_align(align_of(*p));
    return p + 1;
  }
  // A fill of several code units ("{:\xc3\xa9>6}", an e acute in UTF-8): its first
  // unit is none of ASCII.
  if (sizeof(Char) < 4 && !(*p >= Char(0) && *p < Char(0x80)))
    return parse_sequence_fill<D>(p, last, target);
  return p;
}

// Reads the id of a nested width or precision field, p just after its '{', selects
// that argument and hands it to use; the field must close with '}'. Returns the
// position after the '}'.
template <typename Char, typename Target, typename Use>
ZANT_SCAN_STEP constexpr const Char* parse_nested_count(const Char* p, const Char* last,
                                                        Target& target, Use use) {
  if (p != last) {
    auto id = target.nested();
    p = scan_arg_id(p, last, id);
    use(id);
  }
  if (p == last || *p != Char('}')) format_fault::invalid_format_string();
  return p + 1;
}

// Reads [width] at p: digits (in the chrono dialect not starting with '0') or a nested
// field; anything else is no width. Returns the position after it.
template <padding_dialect D = padding_dialect::standard, typename Char, typename Target>
constexpr const Char* parse_width(const Char* p, const Char* last, Target& target) {
  bool digits =
      D == padding_dialect::standard ? is_digit(*p) : *p >= Char('1') && *p <= Char('9');
  if (digits) {
    target.on_width(read_decimal_count(p, last));
  } else if (*p == Char('{')) {
    p = parse_nested_count(p + 1, last, target,
                           [&](const auto& id) { target.on_dynamic_width(id); });
  }
  return p;
}

// Reads ". precision" with p at the '.'; returns the position after it.
template <typename Char, typename Target>
ZANT_SCAN_STEP constexpr const Char* parse_precision_part(const Char* p, const Char* last,
                                                          Target& target) {
  ++p;
  if (p == last) format_fault::missing_precision_specifier();
  if (is_digit(*p)) {
    target.on_precision(read_decimal_count(p, last));
  } else if (*p == Char('{')) {
    p = parse_nested_count(p + 1, last, target,
                           [&](const auto& id) { target.on_dynamic_precision(id); });
  } else {
    format_fault::missing_precision_specifier();
  }
  target.end_precision();
  return p;
}

// Reads ['.' precision] at p: a '.' must be followed by digits or a nested field.
// Returns the position after it.
template <typename Char, typename Target>
constexpr const Char* parse_precision(const Char* p, const Char* last, Target& target) {
  if (*p != Char('.')) return p;
  if (p + 1 != last && is_digit(p[1])) {
    // A precision written as digits ("{:.2f}"), read here rather than by the call.
    ++p;
    target.on_precision(read_decimal_count(p, last));
    target.end_precision();
    return p;
  }
  return parse_precision_part(p, last, target);
}

// Reads the whole padding, [[fill] align] [width] ['.' precision], of the dialect D at
// p. Returns the position after it, which may be last.
template <padding_dialect D = padding_dialect::standard, typename Char, typename Target>
constexpr const Char* parse_padding(const Char* p, const Char* last, Target& target) {
  p = parse_fill_and_align<D>(p, last, target);
  if (p == last) return p;
  p = parse_width<D>(p, last, target);
  if (p == last) return p;
  return parse_precision(p, last, target);
}

// ----- The standard spec ------------------------------------------------------------

// Reads the 'L' at p, and when no precision came before it (had_precision), a
// precision after it ("{:L.2f}" as well as the standard's "{:.2Lf}"). Returns the
// position after them.
template <typename Char, typename Target>
ZANT_SCAN_STEP constexpr const Char* parse_localized(const Char* p, const Char* last,
                                                     Target& target, bool had_precision) {
  target.on_localized();
  ++p;
  if (!had_precision && p != last) p = parse_precision(p, last, target);
  return p;
}

// The rest of a standard spec from where a width may start (p, never last): [width]
// ['.' precision] ['L'] [type], where the 'L' may also stand before the precision.
// Returns the position after the last code unit it consumed.
template <typename Char, typename Target>
constexpr const Char* parse_spec_from_width(const Char* p, const Char* last,
                                            Target& target) {
  p = parse_width(p, last, target);
  if (p == last) return p;
  const Char* precision = p;
  p = parse_precision(p, last, target);
  if (p == last || *p == Char('}')) return p;
  if (*p == Char('L')) {
    p = parse_localized(p, last, target, p != precision);
    if (p == last || *p == Char('}')) return p;
  }
  target.on_type(*p);
  return p + 1;
}

// The rest of a spec from where a width may start (p) when it has the common short
// form: [width] ['.' precision] [type] and the closing '}', the width and the
// precision of one or two digits (the width's first 1 to 9, the precision's second
// only after a first 1 to 9), the type no digit and neither 'L', '{' nor '}'. Then it
// tells target of them as parse_spec_from_width would and returns the position of the
// '}'; for any other form it tells target nothing and returns null, and the spec is
// read by parse_spec_from_width. Most specs have that form ("{:>20}", "{:.10f}",
// "{:04}", "{:08x}"), which this reads without the general steps and their calls.
template <typename Char, typename Target>
ZANT_ALWAYS_INLINE constexpr const Char* parse_short_tail(const Char* p, const Char* last,
                                                          Target& target) {
  int width = -1;
  if (p != last && *p >= Char('1') && *p <= Char('9')) {
    width = static_cast<int>(*p++ - Char('0'));
    if (p != last && is_digit(*p))
      width = width * 10 + static_cast<int>(*p++ - Char('0'));
  }
  int precision = -1;
  if (p != last && *p == Char('.')) {
    ++p;
    if (p == last || !is_digit(*p)) return nullptr;
    precision = static_cast<int>(*p++ - Char('0'));
    if (precision != 0 && p != last && is_digit(*p))
      precision = precision * 10 + static_cast<int>(*p++ - Char('0'));
  }
  if (p == last) return nullptr;
  Char type = *p;
  bool has_type = type != Char('}');
  if (has_type) {
    if (is_digit(type) || type == Char('L') || type == Char('{')) return nullptr;
    if (++p == last || *p != Char('}')) return nullptr;
  }
  if (width >= 0) target.on_width(width);
  if (precision >= 0) {
    target.on_precision(precision);
    target.end_precision();
  }
  if (has_type) target.on_type(type);
  return p;
}

// The whole grammar of parse_field_spec below from p, for the specs that none of its
// shortcuts takes; out of line, so that the shortcuts' code stays small.
template <typename Char, typename Target>
ZANT_SCAN_STEP constexpr const Char* parse_full_spec(const Char* p, const Char* last,
                                                     Target& target) {
  p = parse_fill_and_align(p, last, target);
  if (p == last) return p;
  if (*p == Char(' ') || *p == Char('+') || *p == Char('-')) {
    target.on_sign(sign_of(*p));
    ++p;
  }

  if (p == last) return p;
  if (*p == Char('#')) {
    target.on_hash();
    if (++p == last) return p;
  }
  if (*p == Char('0')) {
    target.on_zero();
    if (++p == last) return p;
  }

  return parse_spec_from_width(p, last, target);
}

// Parses [[fill] align] [sign] ['#'] ['0'] [width] ['.' precision] ['L'] [type] from
// first (after the ':') and returns the position after the last code unit it consumed;
// the caller requires a '}' there. last is the end of the whole format string.
template <typename Char, typename Target>
ZANT_SCAN_STEP constexpr const Char* parse_field_spec(const Char* first, const Char* last,
                                                      Target& target) {
  const Char* p = first;
  if (p == last || *p == Char('}')) return p;

  // One code unit before the '}' ("{:+}", "{:x}", "{:5}"): it cannot be a fill, so
  // it is a sign, a flag, a one-digit width or a type, and the sections below
  // would test it against each in turn. Align units, '{' and '.' take the full
  // parse (and its errors).
  if (p + 1 != last && p[1] == Char('}')) {
    Char c = *p;
    if (c == Char('+') || c == Char(' ') || c == Char('-')) {
      target.on_sign(sign_of(c));
      return p + 1;
    }
    if (c >= Char('1') && c <= Char('9')) {
      target.on_width(static_cast<int>(c - Char('0')));
      return p + 1;
    }
    if (c == Char('0')) {
      target.on_zero();
      return p + 1;
    }
    if (c == Char('#')) {
      target.on_hash();
      return p + 1;
    }
    if (!is_align_char(c) && c != Char('{') && c != Char('.')) {
      if (c == Char('L'))
        target.on_localized();
      else
        target.on_type(c);
      return p + 1;
    }
  }

  // A spec that starts with '.' or '0' not followed by an align code unit (so not a
  // fill): "{:.2f}", "{:.10f}", "{:04}", "{:08x}". It has no fill, align, sign or '#',
  // and the sections that look for them are skipped.
  if ((*p == Char('.') || *p == Char('0')) && p + 1 != last && !is_align_char(p[1])) {
    if (*p == Char('0')) {
      target.on_zero();
      ++p;
    }
  } else if (is_align_char(*p) && p + 1 != last && p[1] >= Char('1') &&
             p[1] <= Char('9')) {
    // An align code unit with no fill before it and a width of 1 to 9 after it
    // ("{:>20}", "{:<8}", "{:^5s}"): no sign, '#' or zero flag can follow.
    target.on_align(align_of(*p));
    ++p;
  } else {
    return parse_full_spec(p, last, target);
  }
  if (const Char* end = parse_short_tail(p, last, target)) return end;
  return parse_spec_from_width(p, last, target);
}

// Appends literal text [first, last) through driver, where "}}" stands for '}' and a
// lone '}' is an error. Text up to the last complete pair is appended before the error
// is raised.
template <typename Char, typename Driver>
ZANT_SCAN_STEP constexpr void copy_literal_text(const Char* first, const Char* last,
                                                Driver& driver) {
  // A single code unit between two fields (":" or ", ") is the common run: no search,
  // no block copy.
  if (last - first == 1 && *first != Char('}')) {
    driver.append_code_unit(*first);
    return;
  }
  for (;;) {
    const Char* brace = find_code_unit(first, last, Char('}'));
    if (!brace) {
      if (first != last) driver.append_text(first, last);
      return;
    }
    if (brace + 1 == last || brace[1] != Char('}'))
      format_fault::unmatched_closing_brace();
    driver.append_text(first, brace + 1);
    first = brace + 2;
  }
}

// Scans the format string once: literal runs go to the driver's append_text and
// append_code_unit, each replacement field selects its argument (on_auto, on_index,
// on_name) and is handed to put_field or, with a spec, put_field_with_spec, which
// returns the position of the field's closing '}'.
template <typename Char, typename Driver>
constexpr void scan_format_string(basic_string_view<Char> format_str, Driver& driver) {
  const Char* p = format_str.begin();
  const Char* end = format_str.end();
  while (p != end) {
    const Char* q = find_code_unit(p, end, Char('{'));
    if (!q) {
      copy_literal_text(p, end, driver);
      return;
    }
    if (q + 1 != end && q[1] == Char('{')) {
      // "{{": the '{' ends this run of literal text, which is appended in one piece.
      copy_literal_text(p, q + 1, driver);
      p = q + 2;
      continue;
    }
    if (q - p == 1 && *p != Char('}')) {
      // One code unit between two fields, the common run, without the call.
      driver.append_code_unit(*p);
    } else if (p != q) {
      copy_literal_text(p, q, driver);
    }
    p = q + 1;
    if (p == end) format_fault::invalid_format_string();
    if (*p == Char('}')) {
      driver.on_auto();
      driver.put_field(p);
      ++p;
      continue;
    }
    if (*p == Char(':')) {
      // An empty id before a spec, as scan_arg_id would read it.
      driver.on_auto();
      p = driver.put_field_with_spec(p + 1, end) + 1;
      continue;
    }
    p = scan_arg_id(p, end, driver);
    if (p == end) format_fault::missing_closing_brace();
    if (*p == Char('}')) {
      driver.put_field(p);
    } else if (*p == Char(':')) {
      p = driver.put_field_with_spec(p + 1, end);
    } else {
      format_fault::missing_closing_brace();
    }
    ++p;
  }
}

}  // namespace internal

}  // namespace v6
}  // namespace zant

#endif  // ZANT_INTERNAL_PARSER_H_
