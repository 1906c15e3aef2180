// zant chrono: formatters for std::chrono::duration, system_clock time points (UTC) and
// std::tm, with strftime-style conversion specs ("{:%Y-%m-%d %H:%M:%S}").
#ifndef ZANT_CHRONO_H_
#define ZANT_CHRONO_H_

#include <chrono>
#include <climits>
#include <ctime>
#include <ratio>
#include <type_traits>

#include "zant/format.h"

// The calendar types, hh_mm_ss and local_t of C++20's <chrono>: where the standard
// library says it has all of C++20's chrono, or is one known to have these parts
// (libstdc++ 11 on, libc++ 14 on).
#if ZANT_CPLUSPLUS >= 202002L &&                                   \
    ((defined(__cpp_lib_chrono) && __cpp_lib_chrono >= 201907L) || \
     (defined(_GLIBCXX_RELEASE) && _GLIBCXX_RELEASE >= 11) ||      \
     (defined(_LIBCPP_VERSION) && _LIBCPP_VERSION >= 14000))
#define ZANT_HAS_CHRONO_CALENDAR 1
#else
#define ZANT_HAS_CHRONO_CALENDAR 0
#endif
// utc_clock, tai_clock and gps_clock, with the leap second table: only where the
// standard library says it has all of C++20's chrono (libstdc++ 12 declares the
// clocks but does not define them).
#if ZANT_HAS_CHRONO_CALENDAR && defined(__cpp_lib_chrono) && __cpp_lib_chrono >= 201907L
#define ZANT_HAS_CHRONO_UTC_CLOCK 1
#else
#define ZANT_HAS_CHRONO_UTC_CLOCK 0
#endif

namespace zant {
inline namespace v6 {
namespace internal {

// What a chrono field formats. It decides which conversions its spec may use.
enum class chrono_subject : unsigned char {
  duration,        // an integral count of a period
  float_duration,  // a floating-point count: the only subject that takes a precision
  sys_time,        // a system_clock time point, read as UTC
  tm,              // a std::tm: a date and a time of day, without a time zone
  local_time,      // a local_t time point: a sys_time without a time zone
  hh_mm_ss,        // a time of day split from a duration: a duration's clock fields
  // The calendar types of C++20, each with the fields it holds (chrono_calendar).
  day,
  month,
  year,
  weekday,
  weekday_indexed,
  weekday_last,
  month_day,
  month_day_last,
  month_weekday,
  month_weekday_last,
  year_month,
  year_month_day,
  year_month_day_last,
  year_month_weekday,
  year_month_weekday_last
};

// What a conversion reads of a value, one class a letter; a subject supplies a set of
// them (chrono_subject_classes), and a conversion whose class it lacks is not
// applicable to it.
enum class chrono_class : unsigned char {
  none,           // %n %t %%: no field
  day,            // %d %e: the day of the month
  month,          // %b %h %B %m
  year,           // %C %y %Y
  weekday,        // %a %A %u %w
  date,           // %D %F %x %g %G %U %V %W: a whole date
  date_and_time,  // %c
  time,           // %H %I %M %S %p %r %R %T %X: a time of day, or a duration's clock
  zone,           // %z %Z
  count,          // %Q %q: a duration's count and unit
  ordinal         // %j: the day of a date's year, or a duration's whole days
};
constexpr unsigned chrono_class_bit(chrono_class c) {
  return 1u << static_cast<unsigned>(c);
}

constexpr chrono_class chrono_conversion_class(char c) {
  switch (c) {
    case 'd':
    case 'e':
      return chrono_class::day;
    case 'b':
    case 'h':
    case 'B':
    case 'm':
      return chrono_class::month;
    case 'C':
    case 'y':
    case 'Y':
      return chrono_class::year;
    case 'a':
    case 'A':
    case 'u':
    case 'w':
      return chrono_class::weekday;
    case 'D':
    case 'F':
    case 'x':
    case 'g':
    case 'G':
    case 'U':
    case 'V':
    case 'W':
      return chrono_class::date;
    case 'c':
      return chrono_class::date_and_time;
    case 'H':
    case 'I':
    case 'M':
    case 'S':
    case 'p':
    case 'r':
    case 'R':
    case 'T':
    case 'X':
      return chrono_class::time;
    case 'z':
    case 'Z':
      return chrono_class::zone;
    case 'Q':
    case 'q':
      return chrono_class::count;
    case 'j':
      return chrono_class::ordinal;
    default:
      return chrono_class::none;
  }
}

// The classes of conversion each subject supplies: what the standard lets a spec of
// each type name, as the information the type holds. A whole date (a year_month_day
// and the three others that name one day) has its weekday, its day of the year and
// its weeks; a month_day has no year, so no day of the year; a time of day has no
// days.
constexpr unsigned chrono_subject_classes(chrono_subject s) {
  constexpr unsigned none = chrono_class_bit(chrono_class::none);
  constexpr unsigned day = chrono_class_bit(chrono_class::day);
  constexpr unsigned month = chrono_class_bit(chrono_class::month);
  constexpr unsigned year = chrono_class_bit(chrono_class::year);
  constexpr unsigned weekday = chrono_class_bit(chrono_class::weekday);
  constexpr unsigned date = none | day | month | year | weekday |
                            chrono_class_bit(chrono_class::date) |
                            chrono_class_bit(chrono_class::ordinal);
  constexpr unsigned time = chrono_class_bit(chrono_class::time);
  constexpr unsigned dated = date | time | chrono_class_bit(chrono_class::date_and_time);
  switch (s) {
    case chrono_subject::duration:
    case chrono_subject::float_duration:
      return none | time | chrono_class_bit(chrono_class::count) |
             chrono_class_bit(chrono_class::ordinal);
    case chrono_subject::sys_time:
      return dated | chrono_class_bit(chrono_class::zone);
    case chrono_subject::tm:
    case chrono_subject::local_time:
      return dated;
    case chrono_subject::hh_mm_ss:
      return none | time;
    case chrono_subject::day:
      return none | day;
    case chrono_subject::month:
    case chrono_subject::month_day_last:
      return none | month;
    case chrono_subject::year:
      return none | year;
    case chrono_subject::weekday:
    case chrono_subject::weekday_indexed:
    case chrono_subject::weekday_last:
      return none | weekday;
    case chrono_subject::month_day:
      return none | month | day;
    case chrono_subject::month_weekday:
    case chrono_subject::month_weekday_last:
      return none | month | weekday;
    case chrono_subject::year_month:
      return none | year | month;
    case chrono_subject::year_month_day:
    case chrono_subject::year_month_day_last:
    case chrono_subject::year_month_weekday:
    case chrono_subject::year_month_weekday_last:
      return date;
  }
  return none;
}

// Whether a subject is written with a duration's clock fields, whose hours may be any
// number (the conversions' duration sizes apply).
constexpr bool chrono_is_clock_subject(chrono_subject s) {
  return s == chrono_subject::duration || s == chrono_subject::float_duration ||
         s == chrono_subject::hh_mm_ss;
}

// The steps of a checked chrono spec, as its parse found them: each a conversion spec
// and the literal code units that follow it in the text, which the writer copies from
// there. A step is two bytes: the code of its conversion and the length of its literal
// run. The code is the conversion letter, with chrono_modified set for an E or O
// modifier (which changes nothing in the classic locale but the colon of %Ez and %Oz);
// %F and %T, which take no modifier, with that bit set are the runs "%Y-%m-%d" and
// "%H:%M:%S", which write the same (see parse_chrono_spec).
constexpr unsigned char chrono_modified = 0x80;

// The code units of a step's conversion spec in the text.
constexpr unsigned chrono_step_text_size(unsigned char code) {
  if ((code & chrono_modified) == 0) return 2;
  unsigned char letter = code & 0x7F;
  return letter == 'F' || letter == 'T' ? 8 : 3;
}

// The steps a chrono spec keeps. A spec with more (eight conversions is a long one)
// or with a literal run of more than 255 code units keeps those before it, and the
// writer reads the rest from the text again.
constexpr int chrono_kept_steps = 8;

// The checked spec of one chrono field. Its conversion specs are the text that
// parse_chrono_spec checked, [conversions, conversions_end) of the format string (which
// outlives the field), taken apart into the steps [0, step_count): the writer goes
// from step to step without reading the text again but for the literals, and reads
// only what the kept steps leave out as text. Empty (both at the field's closing '}',
// or both null) for a field without conversion specs, which writes the default form.
// Everything here is a literal type, so that a parse can fill it in a constant
// expression (the compile-time checks of format strings); and it is small, as every
// formatting call makes one and clears it first.
template <typename Char>
struct chrono_spec {
  const Char* conversions = nullptr;
  const Char* conversions_end = nullptr;
  // The most code units the conversions write, literal text included, leaving out the
  // sub-second digits (and their point) of each of the fraction_fields %S and %T, and
  // what %Q writes (counts_written is set then).
  size_t max_size = 0;
  unsigned char step_codes[chrono_kept_steps] = {};
  unsigned char step_literals[chrono_kept_steps] = {};
  int fraction_fields = 0;
  int width = 0;
  int precision = -1;  // -1 for none
  // The nested width and precision fields: -1 for none, an argument index, or for a
  // named argument -2 - d, where conversions - d is the start of its name (which ends
  // at the next '}'); see chrono_count_code.
  int width_arg = -1;
  int precision_arg = -1;
  // The fill character: fill_size code units (one, or those of a Unicode scalar value
  // that takes several).
  Char fill[max_fill_size] = {Char(' ')};
  unsigned char fill_size = 1;
  unsigned char step_count = 0;
  alignment align = alignment::none;  // none is left, as for other non-numbers
  // Whether a conversion needs the value taken apart into clock or calendar fields
  // (every conversion but %Q, %q, %n, %t and %%).
  bool splits_value = false;
  bool counts_written = false;  // a %Q
};

// What each conversion letter is and takes: the subjects it applies to, the modifiers
// it allows, whether it needs the value's fields, and the most code units it writes
// for a time point or std::tm (dated_size) and for a duration (duration_size). 0 for
// a letter that is none.
enum chrono_conversion_traits : unsigned {
  applies_to_duration = 1,
  applies_to_sys_time = 2,
  applies_to_tm = 4,
  applies_to_any = 7,
  takes_e_modifier = 8,
  takes_o_modifier = 16,
  needs_fields = 32,
  shows_fraction = 64,  // %S and %T: the sub-second digits
  writes_count = 128,   // %Q
  // bits 8-15: dated size, bits 16-23: duration size
  is_modifier = 1u << 24,  // E and O, with their takes bit
  begins_a_run = 1u << 25  // Y and H: see parse_chrono_spec
};
constexpr unsigned chrono_dated_size(unsigned n) { return n << 8; }
constexpr unsigned chrono_duration_size(unsigned n) { return n << 16; }

// The sizes: a year (and the week-based year) has at most 19 digits and a sign; a
// duration's hours or days at most 39 digits (2^128 has 39); a unit suffix is at most
// "[", 19 digits, "/", 19 digits and "]s"; a calendar type's month, day and weekday
// are as stored, up to 255 (3 digits); the rest is fixed. Which subjects a letter
// applies to follows from its class (chrono_conversion_class), which the table below
// is checked against.
constexpr unsigned chrono_conversion_info(char c) {
  constexpr unsigned all = applies_to_duration | applies_to_sys_time | applies_to_tm;
  constexpr unsigned dates = applies_to_sys_time | applies_to_tm | needs_fields;
  constexpr unsigned clock = all | needs_fields;
  constexpr unsigned e = takes_e_modifier, o = takes_o_modifier;
  constexpr unsigned year = 20;
  switch (c) {
    case 'a':
    case 'b':
    case 'h':
      return dates | chrono_dated_size(3);
    case 'A':
    case 'B':
      return dates | chrono_dated_size(9);  // "Wednesday", "September"
    case 'c':                               // "Sun Jan  1 00:00:00 " and a year
      return dates | e | chrono_dated_size(20 + year);
    case 'C':
    case 'G':
      return dates | (c == 'C' ? e : 0) | chrono_dated_size(year);
    case 'Y':
      return dates | e | begins_a_run | chrono_dated_size(year);
    case 'D':
      return dates | chrono_dated_size(10);
    case 'x':
      return dates | e | chrono_dated_size(10);
    case 'F':
      return dates | chrono_dated_size(year + 8);
    case 'g':
      return dates | chrono_dated_size(2);
    case 'd':
    case 'e':
    case 'm':
      return dates | o | chrono_dated_size(3);
    case 'U':
    case 'V':
    case 'W':
      return dates | o | chrono_dated_size(2);
    case 'u':
    case 'w':
      return dates | o | chrono_dated_size(3);
    case 'y':
      return dates | e | o | chrono_dated_size(2);
    case 'j':  // the day of the year, or a duration's whole days
      return clock | chrono_dated_size(3) | chrono_duration_size(39);
    case 'p':
      return clock | chrono_dated_size(2) | chrono_duration_size(2);
    case 'r':
      return clock | chrono_dated_size(11) | chrono_duration_size(11);
    case 'R':
      return clock | chrono_dated_size(5) | chrono_duration_size(39 + 3);
    case 'T':
      return clock | shows_fraction | chrono_dated_size(8) | chrono_duration_size(39 + 6);
    case 'X':
      return clock | e | chrono_dated_size(8) | chrono_duration_size(39 + 6);
    case 'H':
      return clock | o | begins_a_run | chrono_dated_size(2) | chrono_duration_size(39);
    case 'S':
      return clock | o | shows_fraction | chrono_dated_size(2) | chrono_duration_size(2);
    case 'I':
    case 'M':
      return clock | o | chrono_dated_size(2) | chrono_duration_size(2);
    case 'Q':
      return applies_to_duration | writes_count;
    case 'q':
      return applies_to_duration | chrono_duration_size(43);
    case 'z':
      return applies_to_sys_time | needs_fields | e | o | chrono_dated_size(6);
    case 'Z':
      return applies_to_sys_time | needs_fields | chrono_dated_size(3);
    case 'n':
    case 't':
    case '%':
      return all | chrono_dated_size(1) | chrono_duration_size(1);
    case 'E':
      return is_modifier | e;
    case 'O':
      return is_modifier | o;
    default:
      return 0;
  }
}

// The subjects of chrono_conversion_info's applies_to bits, which its table states
// for the first three, agree with the classes of the letters.
constexpr bool chrono_table_agrees_with_classes() {
  for (int c = 1; c < 128; ++c) {
    unsigned info = chrono_conversion_info(static_cast<char>(c));
    if ((info & applies_to_any) == 0) continue;
    unsigned bit = chrono_class_bit(chrono_conversion_class(static_cast<char>(c)));
    bool duration = (chrono_subject_classes(chrono_subject::duration) & bit) != 0;
    bool sys_time = (chrono_subject_classes(chrono_subject::sys_time) & bit) != 0;
    bool tm = (chrono_subject_classes(chrono_subject::tm) & bit) != 0;
    if (duration != ((info & applies_to_duration) != 0) ||
        sys_time != ((info & applies_to_sys_time) != 0) ||
        tm != ((info & applies_to_tm) != 0))
      return false;
  }
  return true;
}
static_assert(chrono_table_agrees_with_classes(),
              "the conversions' subjects follow from their classes");

// chrono_conversion_info of a subject laid out as a table indexed by the letter's
// code, with applies_here set for the letters whose class the subject supplies, for
// the parser's one lookup and one test per conversion.
constexpr unsigned applies_here = 1u << 30;
struct chrono_conversion_table {
  unsigned entries[128];
};
constexpr chrono_conversion_table make_chrono_conversion_table(chrono_subject subject) {
  chrono_conversion_table t{};
  unsigned classes = chrono_subject_classes(subject);
  for (int c = 1; c < 128; ++c) {
    unsigned info = chrono_conversion_info(static_cast<char>(c));
    unsigned bit = chrono_class_bit(chrono_conversion_class(static_cast<char>(c)));
    bool applies = (info & applies_to_any) != 0 && (classes & bit) != 0;
    t.entries[c] = info | (applies ? applies_here : 0);
  }
  return t;
}
template <chrono_subject subject>
inline constexpr chrono_conversion_table chrono_conversions =
    make_chrono_conversion_table(subject);

template <chrono_subject subject, typename Char>
constexpr unsigned chrono_conversion_entry(Char c) {
  return c >= Char(1) && c <= Char(127)
             ? chrono_conversions<subject>.entries[static_cast<int>(c)]
             : 0;
}

// The target of the padding of a chrono spec (parse_padding, in the chrono dialect):
// fills spec, records a nested width or precision by its id, read with the argument
// numbering of ctx, and refuses a precision for every subject but a floating-point
// duration. The arguments of nested fields are checked once the spec has been read
// (check_chrono_counts).
template <typename Char, typename ParseContext>
struct chrono_padding {
  chrono_spec<Char>* spec;
  ParseContext* ctx;
  bool takes_precision;
  count_ref<Char> width = {};
  count_ref<Char> precision = {};

  constexpr void on_fill(basic_string_view<Char> fill) {
    for (size_t i = 0; i < fill.size(); ++i) spec->fill[i] = fill[i];
    spec->fill_size = static_cast<unsigned char>(fill.size());
  }
  constexpr void on_align(alignment a) { spec->align = a; }
  constexpr void on_width(int w) { spec->width = w; }
  constexpr void on_precision(int p) { spec->precision = p; }
  constexpr void end_precision() {
    if (!takes_precision) format_fault::precision_not_allowed();
  }
  constexpr count_id<Char, ParseContext> nested() const { return {ctx, {}}; }
  constexpr void on_dynamic_width(const count_id<Char, ParseContext>& id) {
    width = id.ref;
  }
  constexpr void on_dynamic_precision(const count_id<Char, ParseContext>& id) {
    precision = id.ref;
  }
};

// The code of a nested width or precision field ref in a spec whose conversions start
// at conversions (see chrono_spec::width_arg).
template <typename Char>
constexpr int chrono_count_code(const count_ref<Char>& ref, const Char* conversions) {
  if (ref.source == count_source::index) return ref.index;
  if (ref.source == count_source::none) return -1;
  ptrdiff_t distance = conversions - ref.name.data();
  if (distance > INT_MAX - 2) format_fault::invalid_format_string();
  return -2 - static_cast<int>(distance);
}

// Whether the text at p (up to last) goes on from a %Y to "-%m-%d", or from a %H to
// ":%M:%S". These runs write what a %F and a %T write, with the same sizes, fields and
// sub-second digits (of the %S, or the %T), so the parser may take them as those.
template <typename Char>
constexpr bool chrono_run_follows(const Char* p, const Char* last, char letter) {
  bool date = letter == 'Y';
  Char separator = Char(date ? '-' : ':');
  return last - p >= 6 && p[0] == separator && p[1] == Char('%') &&
         p[2] == Char(date ? 'm' : 'M') && p[3] == separator && p[4] == Char('%') &&
         p[5] == Char(date ? 'd' : 'S');
}
constexpr unsigned chrono_run_size(unsigned info, int shift) {
  return (info >> shift) & 0xFF;
}
static_assert(chrono_run_size(chrono_conversion_info('F'), 8) ==
                  chrono_run_size(chrono_conversion_info('Y'), 8) + 1 +
                      chrono_run_size(chrono_conversion_info('m'), 8) + 1 +
                      chrono_run_size(chrono_conversion_info('d'), 8),
              "%F writes what %Y-%m-%d writes");
static_assert(chrono_run_size(chrono_conversion_info('T'), 8) ==
                      chrono_run_size(chrono_conversion_info('H'), 8) + 1 +
                          chrono_run_size(chrono_conversion_info('M'), 8) + 1 +
                          chrono_run_size(chrono_conversion_info('S'), 8) &&
                  chrono_run_size(chrono_conversion_info('T'), 16) ==
                      chrono_run_size(chrono_conversion_info('H'), 16) + 1 +
                          chrono_run_size(chrono_conversion_info('M'), 16) + 1 +
                          chrono_run_size(chrono_conversion_info('S'), 16),
              "%T writes what %H:%M:%S writes");

// Parses and checks a chrono spec of a field of subject starting at first (after the
// ':', or the closing '}' of a field without a spec) up to at most last, the end of
// the format string:
//   [[fill] align] [width] ['.' precision] [conversion-spec {conversion-spec | literal}]
// with align one of < > ^, width and precision digits or a nested field ({}, {n},
// {name}), a conversion-spec '%' with an optional E or O modifier and a letter, and a
// literal any code unit but '{', '}' and '%'. Fills spec and returns the position of
// the field's closing '}'. Throws format_error with one fixed message per kind of
// fault (listed in docs/chrono.md). ctx supplies the argument numbering of nested
// fields (next_arg_id, check_arg_id). Runs in constant expressions. The subject is a
// template argument, which folds what depends on it into constants.
template <chrono_subject subject, typename Char, typename ParseContext>
constexpr const Char* parse_chrono_spec(const Char* first, const Char* last,
                                        chrono_spec<Char>& spec, ParseContext& ctx) {
  const Char* p = first;
  if (p == last) format_fault::missing_closing_brace();
  if (*p == Char('}')) return p;

  // A spec that starts with its first conversion spec (a '%' that is not a fill) has
  // no fill, alignment, width or precision.
  if (*p != Char('%') ||
      (p + 1 != last && is_align_char<padding_dialect::chrono>(p[1]))) {
    chrono_padding<Char, ParseContext> padding{&spec, &ctx,
                                               subject == chrono_subject::float_duration};
    p = parse_padding<padding_dialect::chrono>(p, last, padding);
    if (p == last) format_fault::missing_closing_brace();
    spec.width_arg = chrono_count_code(padding.width, p);
    spec.precision_arg = chrono_count_code(padding.precision, p);
    if (*p == Char('}')) {
      spec.conversions = spec.conversions_end = p;
      return p;
    }
    if (*p != Char('%')) format_fault::invalid_chrono_specifier();
  }

  constexpr int size_shift = chrono_is_clock_subject(subject) ? 16 : 8;
  spec.conversions = p;
  size_t size = 0;
  unsigned traits = 0;
  int fractions = 0;
  // One step a round: a conversion spec at p, then the literal run up to the next one
  // or the closing '}'. The first keep steps are kept (fewer when a literal run is too
  // long for its step).
  int count = 0;
  int keep = chrono_kept_steps;
  for (;;) {
    if (++p == last) format_fault::missing_chrono_conversion();
    unsigned info = chrono_conversion_entry<subject>(*p++);
    unsigned required = applies_here;
    unsigned char modified = 0;
    if ((info & is_modifier) != 0) {
      modified = chrono_modified;
      required |= info & (takes_e_modifier | takes_o_modifier);
      if (p == last) format_fault::missing_chrono_conversion();
      info = chrono_conversion_entry<subject>(*p++);
    }
    if ((info & required) != required) {
      // The letter, p[-1], settles which fault it is.
      if (p[-1] == Char('}')) format_fault::missing_chrono_conversion();
      if ((info & applies_to_any) == 0) format_fault::unknown_chrono_conversion();
      if ((info & required & ~applies_here) != (required & ~applies_here))
        format_fault::invalid_chrono_modifier();
      format_fault::chrono_conversion_not_applicable();
    }
    // A checked letter is ASCII.
    unsigned char code = static_cast<unsigned char>(p[-1]) | modified;
    if ((info & begins_a_run) != 0 && modified == 0 &&
        chrono_run_follows(p, last, static_cast<char>(code))) {
      // "%Y-%m-%d" and "%H:%M:%S", the usual dates and times, become one step each, a
      // %F and a %T: they write the same, and the step's text is the whole run.
      code = code == 'Y' ? 'F' : 'T';
      info = chrono_conversion_entry<subject>(Char(code));
      code |= chrono_modified;
      p += 6;
    }
    const Char* run = p;
    for (;;) {
      if (p == last) format_fault::missing_closing_brace();
      Char c = *p;
      if (c == Char('%') || c == Char('}')) break;
      if (c == Char('{')) format_fault::invalid_chrono_specifier();
      ++p;
    }
    size_t literal_size = static_cast<size_t>(p - run);
    size += ((info >> size_shift) & 0xFF) + literal_size;
    traits |= info;
    fractions += (info & shows_fraction) != 0 ? 1 : 0;
    if (count < keep) {
      if (literal_size > 255) {
        keep = count;
      } else {
        spec.step_codes[count] = code;
        spec.step_literals[count] = static_cast<unsigned char>(literal_size);
      }
    }
    ++count;
    if (*p == Char('}')) break;
  }
  spec.step_count = static_cast<unsigned char>(count < keep ? count : keep);
  spec.conversions_end = p;
  spec.max_size = size;
  spec.fraction_fields = fractions;
  spec.splits_value = (traits & needs_fields) != 0;
  spec.counts_written = (traits & writes_count) != 0;
  return p;
}

// In a compile-time check of a format string (ctx a checking context), the checks of
// the arguments of spec's nested width and precision that the run time makes as it
// writes the field; elsewhere nothing.
template <typename Char>
constexpr void check_chrono_counts(const basic_format_parse_context<Char>& ctx,
                                   const chrono_spec<Char>& spec) {
  if (spec.width_arg >= 0)
    check_width_arg(ctx, spec.width_arg);
  else if (spec.width_arg < -1)
    check_arg_name(ctx);
  if (spec.precision_arg >= 0)
    check_precision_arg(ctx, spec.precision_arg);
  else if (spec.precision_arg < -1)
    check_arg_name(ctx);
}

// The argument numbering of a spec checked on its own, outside a formatting call (in a
// constant expression, for instance): the rules of the parse context.
struct chrono_check_numbering {
  int next = 0;  // as in basic_format_parse_context: -1 after a manual index
  constexpr int next_arg_id() {
    if (next < 0) format_fault::cannot_switch_to_automatic_indexing();
    return next++;
  }
  constexpr void check_arg_id(int) {
    if (next > 0) format_fault::cannot_switch_to_manual_indexing();
    next = -1;
  }
};

// Checks the chrono spec [first, last) for subject, where last is the position just
// after the spec's closing '}': true when it is valid and closes there, false when the
// closing '}' comes earlier; throws what parse_chrono_spec throws. Usable in constant
// expressions, where a throw makes the expression fail to compile.
template <chrono_subject subject, typename Char>
constexpr bool check_chrono_spec_of(const Char* first, const Char* last) {
  chrono_spec<Char> spec;
  chrono_check_numbering numbering;
  return parse_chrono_spec<subject>(first, last, spec, numbering) + 1 == last;
}
template <typename Char>
constexpr bool check_chrono_spec(const Char* first, const Char* last,
                                 chrono_subject subject) {
  using s = chrono_subject;
  switch (subject) {
#define ZANT_CHRONO_CHECK_CASE(name) \
  case s::name:                      \
    return check_chrono_spec_of<s::name>(first, last);
    ZANT_CHRONO_CHECK_CASE(duration)
    ZANT_CHRONO_CHECK_CASE(float_duration)
    ZANT_CHRONO_CHECK_CASE(sys_time)
    ZANT_CHRONO_CHECK_CASE(tm)
    ZANT_CHRONO_CHECK_CASE(local_time)
    ZANT_CHRONO_CHECK_CASE(hh_mm_ss)
    ZANT_CHRONO_CHECK_CASE(day)
    ZANT_CHRONO_CHECK_CASE(month)
    ZANT_CHRONO_CHECK_CASE(year)
    ZANT_CHRONO_CHECK_CASE(weekday)
    ZANT_CHRONO_CHECK_CASE(weekday_indexed)
    ZANT_CHRONO_CHECK_CASE(weekday_last)
    ZANT_CHRONO_CHECK_CASE(month_day)
    ZANT_CHRONO_CHECK_CASE(month_day_last)
    ZANT_CHRONO_CHECK_CASE(month_weekday)
    ZANT_CHRONO_CHECK_CASE(month_weekday_last)
    ZANT_CHRONO_CHECK_CASE(year_month)
    ZANT_CHRONO_CHECK_CASE(year_month_day)
    ZANT_CHRONO_CHECK_CASE(year_month_day_last)
    ZANT_CHRONO_CHECK_CASE(year_month_weekday)
    ZANT_CHRONO_CHECK_CASE(year_month_weekday_last)
#undef ZANT_CHRONO_CHECK_CASE
  }
  return false;
}

// The decimals that show every value of a period num / den seconds (in lowest terms)
// exactly: the smallest w in 0..18 such that den divides 10^w, or 6 when there is
// none (a third of a second, a 2^-60th), as the fractional width of the standard's
// hh_mm_ss. Such a den is 2^a * 5^b, and w = max(a, b). These are the sub-second
// digits that %S and %T show.
constexpr int chrono_fraction_width(long long den) {
  int twos = 0, fives = 0;
  while (den % 2 == 0) {
    den /= 2;
    ++twos;
  }
  while (den % 5 == 0) {
    den /= 5;
    ++fives;
  }
  int w = twos > fives ? twos : fives;
  return den == 1 && w <= 18 ? w : 6;
}

// The kind of a duration's count, stored in chrono_value.
enum class chrono_count_kind : unsigned char {
  signed_integer,
  unsigned_integer,
  float_value,
  double_value,
  long_double_value
};

// The zones of chrono_value::zone.
constexpr unsigned char chrono_zone_utc = 0;
constexpr unsigned char chrono_zone_tai = 1;
constexpr unsigned char chrono_zone_gps = 2;

// The fields of a C++20 calendar value as it stores them, unchecked (a month may be
// 13, a day 0): those its subject holds, the others 0. The writer works out the rest
// (the day of a year_month_weekday, the weekday of a year_month_day) and whether the
// value is valid.
struct chrono_calendar {
  int year;
  unsigned month;
  unsigned day;
  unsigned weekday;  // the C encoding, 0 for Sunday
  unsigned index;    // of a weekday_indexed
};

// A chrono value handed to the compiled writer: the count and period of a duration
// or of a time point's time since the epoch, a std::tm, or a calendar value.
struct chrono_value {
  chrono_subject subject;
  chrono_count_kind kind;  // of the count, for durations and time points
  // The time zone that %Z names, for a time point of a clock of its own: "UTC", or
  // "TAI" or "GPS" (chrono_zone), and whether the time point lies in a leap second,
  // whose second shows as 60 (a utc_clock time point; the count is then that of the
  // second before it).
  unsigned char zone = 0;
  bool leap_second = false;
  int fraction_width;  // chrono_fraction_width(den)
  long long num;       // the period num / den seconds, in lowest terms, both > 0
  long long den;
  union {
    long long signed_count;
    unsigned long long unsigned_count;
    long double floating_count;  // for the floating kinds (an exact copy)
    const std::tm* tm;           // for subject tm
    chrono_calendar calendar;    // for the calendar subjects
  };
};

template <typename T>
struct is_chrono_count
    : std::integral_constant<bool, std::is_arithmetic<T>::value &&
                                       !std::is_same<T, bool>::value &&
                                       !is_code_unit<T>::value &&
                                       (std::is_floating_point<T>::value ||
                                        sizeof(T) <= sizeof(long long))> {};

// Sets v to a count of a period (subject a duration or a time point).
template <typename Rep, typename Period>
void set_chrono_value(chrono_value& v, chrono_subject subject, Rep count) {
  static_assert(is_chrono_count<Rep>::value,
                "zant: a chrono count must be an integer of at most 64 bits (not bool or "
                "a character type) or a floating-point number");
  static_assert(Period::num > 0, "zant: a chrono period must be positive");
  constexpr int width = chrono_fraction_width(static_cast<long long>(Period::den));
  v.subject = subject;
  v.fraction_width = width;
  v.num = static_cast<long long>(Period::num);
  v.den = static_cast<long long>(Period::den);
  if constexpr (std::is_floating_point<Rep>::value) {
    v.kind = std::is_same<Rep, float>::value    ? chrono_count_kind::float_value
             : std::is_same<Rep, double>::value ? chrono_count_kind::double_value
                                                : chrono_count_kind::long_double_value;
    v.floating_count = static_cast<long double>(count);
  } else if constexpr (std::is_signed<Rep>::value) {
    v.kind = chrono_count_kind::signed_integer;
    v.signed_count = static_cast<long long>(count);
  } else {
    v.kind = chrono_count_kind::unsigned_integer;
    v.unsigned_count = static_cast<unsigned long long>(count);
  }
}

// Writes value by spec to ctx.out(), padded to the field's width, after resolving a
// nested width or precision from ctx's arguments. Everything that can fail (those
// arguments, a value out of range) fails before anything is written.
ZANT_API void format_chrono(buffer_context<char>& ctx, const chrono_spec<char>& spec,
                            const chrono_value& value);
ZANT_API void format_chrono(buffer_context<wchar_t>& ctx,
                            const chrono_spec<wchar_t>& spec, const chrono_value& value);

}  // namespace internal

// A duration: its count and unit suffix ("42ms", "1.5min") without conversion specs,
// otherwise the conversions of a time of day and %Q, %q, %j (whole days).
template <typename Rep, typename Period, typename Char>
struct formatter<std::chrono::duration<Rep, Period>, Char> {
  // The parse may run under a fault trap (see internal::parse_is_trap_safe).
  using trap_safe_parse = formatter;
  constexpr const Char* parse(basic_format_parse_context<Char>& ctx) {
    const Char* end =
        internal::parse_chrono_spec<subject>(ctx.begin(), ctx.end(), spec_, ctx);
    internal::check_chrono_counts(ctx, spec_);
    return end;
  }
  auto format(const std::chrono::duration<Rep, Period>& d,
              buffer_context<Char>& ctx) const ->
      typename buffer_context<Char>::iterator {
    // A floating count is written by the library's float writers.
    if constexpr (std::is_floating_point<Rep>::value)
      internal::link_float_writers<Char>();
    internal::chrono_value v;
    internal::set_chrono_value<Rep, Period>(v, subject, d.count());
    internal::format_chrono(ctx, spec_, v);
    return ctx.out();
  }

 private:
  static constexpr internal::chrono_subject subject =
      std::is_floating_point<Rep>::value ? internal::chrono_subject::float_duration
                                         : internal::chrono_subject::duration;
  internal::chrono_spec<Char> spec_;
};

// A system_clock time point, in UTC: "%F %T" without conversion specs.
template <typename Duration, typename Char>
struct formatter<std::chrono::time_point<std::chrono::system_clock, Duration>, Char> {
  // The parse may run under a fault trap (see internal::parse_is_trap_safe).
  using trap_safe_parse = formatter;
  constexpr const Char* parse(basic_format_parse_context<Char>& ctx) {
    const Char* end = internal::parse_chrono_spec<internal::chrono_subject::sys_time>(
        ctx.begin(), ctx.end(), spec_, ctx);
    internal::check_chrono_counts(ctx, spec_);
    return end;
  }
  auto format(const std::chrono::time_point<std::chrono::system_clock, Duration>& tp,
              buffer_context<Char>& ctx) const ->
      typename buffer_context<Char>::iterator {
    if constexpr (std::is_floating_point<typename Duration::rep>::value)
      internal::link_float_writers<Char>();
    internal::chrono_value v;
    internal::set_chrono_value<typename Duration::rep, typename Duration::period>(
        v, internal::chrono_subject::sys_time, tp.time_since_epoch().count());
    internal::format_chrono(ctx, spec_, v);
    return ctx.out();
  }

 private:
  internal::chrono_spec<Char> spec_;
};

// A std::tm, such as localtime_r or localtime_s fill: "%F %T" without conversion specs.
// Its fields must be in range (format_error otherwise); the weekday and the day of the
// year are worked out from the date, so tm_wday and tm_yday need only be in range.
template <typename Char>
struct formatter<std::tm, Char> {
  // The parse may run under a fault trap (see internal::parse_is_trap_safe).
  using trap_safe_parse = formatter;
  constexpr const Char* parse(basic_format_parse_context<Char>& ctx) {
    const Char* end = internal::parse_chrono_spec<internal::chrono_subject::tm>(
        ctx.begin(), ctx.end(), spec_, ctx);
    internal::check_chrono_counts(ctx, spec_);
    return end;
  }
  auto format(const std::tm& t, buffer_context<Char>& ctx) const ->
      typename buffer_context<Char>::iterator {
    internal::chrono_value v;
    v.subject = internal::chrono_subject::tm;
    v.kind = internal::chrono_count_kind::signed_integer;
    v.fraction_width = 0;
    v.num = 1;
    v.den = 1;
    v.tm = &t;
    internal::format_chrono(ctx, spec_, v);
    return ctx.out();
  }

 private:
  internal::chrono_spec<Char> spec_;
};

#if ZANT_HAS_CHRONO_CALENDAR
namespace internal {

// The fields of each calendar type, as it stores them.
inline chrono_calendar calendar_of(const std::chrono::day& d) {
  return {0, 0, static_cast<unsigned>(d), 0, 0};
}
inline chrono_calendar calendar_of(const std::chrono::month& m) {
  return {0, static_cast<unsigned>(m), 0, 0, 0};
}
inline chrono_calendar calendar_of(const std::chrono::year& y) {
  return {static_cast<int>(y), 0, 0, 0, 0};
}
inline chrono_calendar calendar_of(const std::chrono::weekday& w) {
  return {0, 0, 0, w.c_encoding(), 0};
}
inline chrono_calendar calendar_of(const std::chrono::weekday_indexed& w) {
  return {0, 0, 0, w.weekday().c_encoding(), w.index()};
}
inline chrono_calendar calendar_of(const std::chrono::weekday_last& w) {
  return {0, 0, 0, w.weekday().c_encoding(), 0};
}
inline chrono_calendar calendar_of(const std::chrono::month_day& md) {
  return {0, static_cast<unsigned>(md.month()), static_cast<unsigned>(md.day()), 0, 0};
}
inline chrono_calendar calendar_of(const std::chrono::month_day_last& md) {
  return {0, static_cast<unsigned>(md.month()), 0, 0, 0};
}
inline chrono_calendar calendar_of(const std::chrono::month_weekday& mw) {
  return {0, static_cast<unsigned>(mw.month()), 0,
          mw.weekday_indexed().weekday().c_encoding(), mw.weekday_indexed().index()};
}
inline chrono_calendar calendar_of(const std::chrono::month_weekday_last& mw) {
  return {0, static_cast<unsigned>(mw.month()), 0,
          mw.weekday_last().weekday().c_encoding(), 0};
}
inline chrono_calendar calendar_of(const std::chrono::year_month& ym) {
  return {static_cast<int>(ym.year()), static_cast<unsigned>(ym.month()), 0, 0, 0};
}
inline chrono_calendar calendar_of(const std::chrono::year_month_day& ymd) {
  return {static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
          static_cast<unsigned>(ymd.day()), 0, 0};
}
inline chrono_calendar calendar_of(const std::chrono::year_month_day_last& ymd) {
  return {static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()), 0, 0, 0};
}
inline chrono_calendar calendar_of(const std::chrono::year_month_weekday& ymw) {
  return {static_cast<int>(ymw.year()), static_cast<unsigned>(ymw.month()), 0,
          ymw.weekday().c_encoding(), ymw.index()};
}
inline chrono_calendar calendar_of(const std::chrono::year_month_weekday_last& ymw) {
  return {static_cast<int>(ymw.year()), static_cast<unsigned>(ymw.month()), 0,
          ymw.weekday().c_encoding(), 0};
}

// The formatter of a calendar type T of subject: its spec parsed for what T holds,
// its fields written by the compiled writer.
template <typename T, typename Char, chrono_subject subject>
struct calendar_formatter {
  // The parse may run under a fault trap (see internal::parse_is_trap_safe).
  using trap_safe_parse = calendar_formatter;
  constexpr const Char* parse(basic_format_parse_context<Char>& ctx) {
    const Char* end = parse_chrono_spec<subject>(ctx.begin(), ctx.end(), spec_, ctx);
    check_chrono_counts(ctx, spec_);
    return end;
  }
  decltype(auto) format(const T& value, buffer_context<Char>& ctx) {
    chrono_value v;
    v.subject = subject;
    v.kind = chrono_count_kind::signed_integer;
    v.fraction_width = 0;
    v.num = 1;
    v.den = 1;
    v.calendar = calendar_of(value);
    return format_chrono(ctx, spec_, v);
  }

 private:
  chrono_spec<Char> spec_;
};

// The formatter of a time point of a clock whose time is written as a sys_time's: the
// time point taken to its count (to_count, which gives a duration), with the zone
// that %Z names.
template <typename Char, chrono_subject subject>
struct clock_time_formatter {
  // The parse may run under a fault trap (see internal::parse_is_trap_safe).
  using trap_safe_parse = clock_time_formatter;
  constexpr const Char* parse(basic_format_parse_context<Char>& ctx) {
    const Char* end = parse_chrono_spec<subject>(ctx.begin(), ctx.end(), spec_, ctx);
    check_chrono_counts(ctx, spec_);
    return end;
  }
  template <typename Rep, typename Period>
  decltype(auto) format_count(const std::chrono::duration<Rep, Period>& since_epoch,
                              buffer_context<Char>& ctx, unsigned char zone = 0,
                              bool leap_second = false) {
    if constexpr (std::is_floating_point<Rep>::value) link_float_writers<Char>();
    chrono_value v;
    set_chrono_value<Rep, Period>(v, subject, since_epoch.count());
    v.zone = zone;
    v.leap_second = leap_second;
    return format_chrono(ctx, spec_, v);
  }

 private:
  chrono_spec<Char> spec_;
};

// Whether Clock converts its time points to system_clock's (Clock::to_sys).
template <typename Clock, typename Duration, typename = void>
struct converts_to_sys : std::false_type {};
template <typename Clock, typename Duration>
struct converts_to_sys<Clock, Duration,
                       std::void_t<decltype(Clock::to_sys(
                           std::declval<std::chrono::time_point<Clock, Duration>>()))>>
    : std::true_type {};

// A time point in seconds at least, for a clock whose epoch is a count of seconds from
// another's (which a count of days cannot hold).
template <typename Clock, typename Duration>
auto in_seconds_at_least(const std::chrono::time_point<Clock, Duration>& t) {
  return std::chrono::time_point_cast<std::common_type_t<Duration, std::chrono::seconds>>(
      t);
}

}  // namespace internal

#define ZANT_CHRONO_CALENDAR_FORMATTER(type)                  \
  template <typename Char>                                    \
  struct formatter<std::chrono::type, Char>                   \
      : internal::calendar_formatter<std::chrono::type, Char, \
                                     internal::chrono_subject::type> {};
// The calendar types: without conversion specs, what their operator<< writes
// ("2024-02-29", "Feb/29", "Mon[2]", "13 is not a valid month"); with them, the
// conversions of the fields each holds.
ZANT_CHRONO_CALENDAR_FORMATTER(day)
ZANT_CHRONO_CALENDAR_FORMATTER(month)
ZANT_CHRONO_CALENDAR_FORMATTER(year)
ZANT_CHRONO_CALENDAR_FORMATTER(weekday)
ZANT_CHRONO_CALENDAR_FORMATTER(weekday_indexed)
ZANT_CHRONO_CALENDAR_FORMATTER(weekday_last)
ZANT_CHRONO_CALENDAR_FORMATTER(month_day)
ZANT_CHRONO_CALENDAR_FORMATTER(month_day_last)
ZANT_CHRONO_CALENDAR_FORMATTER(month_weekday)
ZANT_CHRONO_CALENDAR_FORMATTER(month_weekday_last)
ZANT_CHRONO_CALENDAR_FORMATTER(year_month)
ZANT_CHRONO_CALENDAR_FORMATTER(year_month_day)
ZANT_CHRONO_CALENDAR_FORMATTER(year_month_day_last)
ZANT_CHRONO_CALENDAR_FORMATTER(year_month_weekday)
ZANT_CHRONO_CALENDAR_FORMATTER(year_month_weekday_last)
#undef ZANT_CHRONO_CALENDAR_FORMATTER

// A time of day: "%T" without conversion specs, with a '-' before the first
// conversion's text when it is negative; the conversions of a time of day, the hours
// as many as there are, and the sub-second digits of its precision.
template <typename Duration, typename Char>
struct formatter<std::chrono::hh_mm_ss<Duration>, Char> {
  // The parse may run under a fault trap (see internal::parse_is_trap_safe).
  using trap_safe_parse = formatter;
  constexpr const Char* parse(basic_format_parse_context<Char>& ctx) {
    const Char* end = internal::parse_chrono_spec<internal::chrono_subject::hh_mm_ss>(
        ctx.begin(), ctx.end(), spec_, ctx);
    internal::check_chrono_counts(ctx, spec_);
    return end;
  }
  decltype(auto) format(const std::chrono::hh_mm_ss<Duration>& t,
                        buffer_context<Char>& ctx) {
    using precision = typename std::chrono::hh_mm_ss<Duration>::precision;
    if constexpr (std::is_floating_point<typename precision::rep>::value)
      internal::link_float_writers<Char>();
    internal::chrono_value v;
    internal::set_chrono_value<typename precision::rep, typename precision::period>(
        v, internal::chrono_subject::hh_mm_ss, t.to_duration().count());
    return internal::format_chrono(ctx, spec_, v);
  }

 private:
  internal::chrono_spec<Char> spec_;
};

// A local time, as a sys_time but without a time zone (no %z, %Z): "%F %T" without
// conversion specs.
template <typename Duration, typename Char>
struct formatter<std::chrono::local_time<Duration>, Char>
    : internal::clock_time_formatter<Char, internal::chrono_subject::local_time> {
  decltype(auto) format(const std::chrono::local_time<Duration>& t,
                        buffer_context<Char>& ctx) {
    return this->format_count(t.time_since_epoch(), ctx);
  }
};

// A file_clock time point: the sys_time its clock converts it to, in UTC (where the
// clock converts to system_clock; a file_clock that is system_clock is formatted as
// one).
template <typename Clock, typename Duration, typename Char>
struct formatter<std::chrono::time_point<Clock, Duration>, Char,
                 std::enable_if_t<std::is_same_v<Clock, std::chrono::file_clock> &&
                                  !std::is_same_v<Clock, std::chrono::system_clock> &&
                                  internal::converts_to_sys<Clock, Duration>::value>>
    : internal::clock_time_formatter<Char, internal::chrono_subject::sys_time> {
  decltype(auto) format(const std::chrono::time_point<Clock, Duration>& t,
                        buffer_context<Char>& ctx) {
    return this->format_count(
        Clock::to_sys(internal::in_seconds_at_least(t)).time_since_epoch(), ctx);
  }
};

#if ZANT_HAS_CHRONO_UTC_CLOCK
// A utc_clock time point: its UTC date and time, a leap second shown as second 60
// (the count is that of the second before, which gives the same sub-second digits).
template <typename Clock, typename Duration, typename Char>
struct formatter<std::chrono::time_point<Clock, Duration>, Char,
                 std::enable_if_t<std::is_same_v<Clock, std::chrono::utc_clock>>>
    : internal::clock_time_formatter<Char, internal::chrono_subject::sys_time> {
  decltype(auto) format(const std::chrono::time_point<Clock, Duration>& t,
                        buffer_context<Char>& ctx) {
    if (get_leap_second_info(t).is_leap_second)
      return this->format_count(
          Clock::to_sys(t - std::chrono::seconds(1)).time_since_epoch(), ctx, 0, true);
    return this->format_count(
        Clock::to_sys(internal::in_seconds_at_least(t)).time_since_epoch(), ctx);
  }
};

// tai_clock and gps_clock time points: the date and time of the clock's own count
// from its epoch (1958-01-01 and 1980-01-06 00:00:00), which runs ahead of UTC by its
// leap seconds, with "TAI" and "GPS" for %Z.
template <typename Clock, typename Duration, typename Char>
struct formatter<std::chrono::time_point<Clock, Duration>, Char,
                 std::enable_if_t<std::is_same_v<Clock, std::chrono::tai_clock> ||
                                  std::is_same_v<Clock, std::chrono::gps_clock>>>
    : internal::clock_time_formatter<Char, internal::chrono_subject::sys_time> {
  decltype(auto) format(const std::chrono::time_point<Clock, Duration>& t,
                        buffer_context<Char>& ctx) {
    // The days from 1970-01-01 to the clock's epoch: 1958-01-01 is 12 years with 3
    // leap days before it, 1980-01-06 10 years with 2 leap days and 5 days after it.
    constexpr bool tai = std::is_same_v<Clock, std::chrono::tai_clock>;
    constexpr long long epoch_days = tai ? -(12 * 365 + 3) : 10 * 365 + 2 + 5;
    return this->format_count(
        t.time_since_epoch() + std::chrono::seconds(epoch_days * 86400), ctx,
        tai ? internal::chrono_zone_tai : internal::chrono_zone_gps);
  }
};
#endif  // ZANT_HAS_CHRONO_UTC_CLOCK
#endif  // ZANT_HAS_CHRONO_CALENDAR

}  // namespace v6
}  // namespace zant

#endif  // ZANT_CHRONO_H_
