// zant ranges: range_formatter and the trait that says how a range is written
// (range_format, format_kind, range_format_kind); the formatters of ranges, container
// adaptors, std::pair, std::tuple and std::vector<bool>'s reference; zant::join.
#ifndef ZANT_RANGES_H_
#define ZANT_RANGES_H_

#include <iterator>
#include <tuple>
#include <type_traits>
#include <utility>

#include "zant/format.h"

namespace zant {
inline namespace v6 {

// How a range is formatted: not at all (disabled), as a map "{k: v, ...}", a set
// "{a, b}", a sequence "[a, b]", or, for a range of the call's characters, as their text
// (string) or that text escaped (debug_string).
enum class range_format : unsigned char {
  disabled,
  map,
  set,
  sequence,
  string,
  debug_string
};

namespace internal {

namespace range_lookup {
// begin and end as a range-based for finds them: the members, or the free functions
// that argument-dependent lookup finds, or std::begin / std::end for arrays. R may be
// const: a const range is iterated as one.
using std::begin;
using std::end;
template <typename R>
constexpr auto begin_of(R& r) -> decltype(begin(r)) {
  return begin(r);
}
template <typename R>
constexpr auto end_of(R& r) -> decltype(end(r)) {
  return end(r);
}
}  // namespace range_lookup

// Whether an object of type R (perhaps const) can be iterated.
template <typename R, typename = void>
struct has_begin_end : std::false_type {};
template <typename R>
struct has_begin_end<R,
                     std::void_t<decltype(range_lookup::begin_of(std::declval<R&>()) !=
                                          range_lookup::end_of(std::declval<R&>())),
                                 decltype(*range_lookup::begin_of(std::declval<R&>()))>>
    : std::true_type {};

// What iterating an R (perhaps const) gives.
template <typename R>
using range_reference_t = decltype(*range_lookup::begin_of(std::declval<R&>()));

// The type whose formatter writes the elements of R (perhaps const): what iterating R
// gives or, when that is a proxy without a formatter (the const reference of some
// std::vector<bool>), R's value_type if the proxy converts to it.
template <typename R, typename Char, typename = void>
struct range_element {
  using type = remove_cvref_t<range_reference_t<R>>;
};
template <typename R, typename Char>
struct range_element<
    R, Char,
    std::enable_if_t<
        !has_formatter<remove_cvref_t<range_reference_t<R>>, Char>::value &&
        std::is_convertible<range_reference_t<R>, typename R::value_type>::value &&
        has_formatter<typename R::value_type, Char>::value>> {
  using type = typename R::value_type;
};
template <typename R, typename Char>
using range_element_t = typename range_element<R, Char>::type;

// The type through which a range R is iterated when it is formatted: const R when a
// const R can be iterated to elements that can be formatted, R otherwise (a view that
// caches its begin, std::views::filter's, can be iterated only as non-const).
template <typename R, typename Char, typename = void>
struct const_formattable : std::false_type {};
template <typename R, typename Char>
struct const_formattable<R, Char, std::enable_if_t<has_begin_end<const R>::value>>
    : has_formatter<range_element_t<const R, Char>, Char> {};
template <typename R, typename Char>
using maybe_const_range_t =
    std::conditional_t<const_formattable<R, Char>::value, const R, R>;

// Whether T is a text of any code unit (a string, a view, a character array or
// pointer): those have formatters of their own, or none in a call of another code
// unit, and are never formatted as ranges of characters.
template <typename T>
struct is_any_text : is_code_unit<typename text_char<T>::type> {};

template <typename T>
struct is_pair_or_tuple : std::false_type {};
template <typename A, typename B>
struct is_pair_or_tuple<std::pair<A, B>> : std::true_type {};
template <typename... Ts>
struct is_pair_or_tuple<std::tuple<Ts...>> : std::true_type {};

// A pair, or a tuple of two: what a map's entries are and what 'm' writes as "k: v".
template <typename T>
struct is_pair_like : std::false_type {};
template <typename A, typename B>
struct is_pair_like<std::pair<A, B>> : std::true_type {};
template <typename A, typename B>
struct is_pair_like<std::tuple<A, B>> : std::true_type {};

template <typename R, typename = void>
struct has_key_type : std::false_type {};
template <typename R>
struct has_key_type<R, std::void_t<typename R::key_type>> : std::true_type {};
template <typename R, typename = void>
struct has_mapped_type : std::false_type {};
template <typename R>
struct has_mapped_type<R, std::void_t<typename R::mapped_type>> : std::true_type {};

// The kind of a range R (cv-unqualified) by its shape: none for a type that cannot be
// iterated or whose elements are of the type itself (std::filesystem::path, whose
// elements are paths: its nesting would have no end); a map for a type with key_type
// and mapped_type whose elements are pair-like; a set for another type with key_type;
// a sequence for everything else.
template <typename R>
constexpr range_format default_format_kind() {
  if constexpr (!has_begin_end<R>::value) {
    return range_format::disabled;
  } else if constexpr (std::is_same<remove_cvref_t<range_reference_t<R>>, R>::value) {
    return range_format::disabled;
  } else if constexpr (!has_key_type<R>::value) {
    return range_format::sequence;
  } else if constexpr (has_mapped_type<R>::value &&
                       is_pair_like<remove_cvref_t<range_reference_t<R>>>::value) {
    return range_format::map;
  } else {
    return range_format::set;
  }
}

}  // namespace internal

// How the library formats a range R (cv-unqualified) in a call of any code unit:
// internal::default_format_kind's choice by the range's shape. A program may specialise
// it for a range type of its own, with a constant of type const range_format.
template <typename R>
inline constexpr range_format format_kind = internal::default_format_kind<R>();

// How the library formats a range R (cv-unqualified) in a call of Char text: `value`,
// a range_format, which is format_kind<R> unless a program specialises this for R (and
// Char): disabled leaves R without the library's formatter (for a formatter of the
// program's own), string and debug_string write a range of Char as its text.
template <typename R, typename Char = char>
struct range_format_kind : std::integral_constant<range_format, format_kind<R>> {};

namespace internal {

// Whether R (cv-unqualified) is formatted as a range in a call of Char text: it can be
// iterated, it is no built-in type or text, and its kind is not disabled.
template <typename R, typename Char, typename = void>
struct is_range_to_format : std::false_type {};
template <typename R, typename Char>
struct is_range_to_format<R, Char, std::enable_if_t<has_begin_end<R>::value>>
    : std::integral_constant<bool,
                             builtin_kind<std::remove_cv_t<R>, Char>() == none_kind &&
                                 !is_any_text<std::remove_cv_t<R>>::value &&
                                 range_format_kind<std::remove_cv_t<R>, Char>::value !=
                                     range_format::disabled> {};

template <typename F, typename = void>
struct has_set_debug_format : std::false_type {};
template <typename F>
struct has_set_debug_format<F,
                            std::void_t<decltype(std::declval<F&>().set_debug_format())>>
    : std::true_type {};

// The part of a range's or tuple's spec that is its own: fill, alignment and width
// of the whole (the width perhaps a nested field), 'n', and a type.
template <typename Char>
struct composite_spec {
  dynamic_field_spec<Char> padding;
  bool bare = false;  // 'n': no brackets
  // 0, 's' (the characters as a string), '?' ("?s", as an escaped string) or 'm'
  // (the pair-like elements as a map's entries, or a pair as one entry)
  char type = 0;
};

// Reads [[fill] align] [width] ['n'] into spec from ctx.begin(), the fill and width
// by the padding grammar (parse_fill_and_align, parse_width), with the checks of a
// string's padding (the whole is padded as a text is: '=' is for numbers); with
// takes_type also a range's type ('s', "?s", 'm'). A ':' first begins the element
// spec, and is no fill. Returns where it stopped: the spec's '}', the ':' of an
// element spec, or what it does not know.
template <typename Char>
constexpr const Char* parse_composite_spec(basic_format_parse_context<Char>& ctx,
                                           composite_spec<Char>& spec, bool takes_type) {
  const Char* p = ctx.begin();
  const Char* last = ctx.end();
  if (p == last || *p == Char('}') || *p == Char(':')) return p;
  spec_validator<spec_store<Char>> target(spec_store<Char>(spec.padding, ctx),
                                          string_kind);
  p = parse_fill_and_align(p, last, target);
  if (p == last) return p;
  p = parse_width(p, last, target);
  if (p == last) return p;
  if (*p == Char('n')) {
    spec.bare = true;
    if (++p == last) return p;
  }
  if (!takes_type) return p;
  if (*p == Char('s') || *p == Char('m')) {
    spec.type = static_cast<char>(*p);
    ++p;
  } else if (*p == Char('?') && p + 1 != last && p[1] == Char('s')) {
    spec.type = '?';
    p += 2;
  }
  return p;
}

// Whether a range or tuple of this spec is written into a buffer of its own first, to
// be padded as a whole.
template <typename Char>
constexpr bool is_padded(const composite_spec<Char>& spec) {
  return spec.padding.spec.width != 0 || spec.padding.width.source != count_source::none;
}

// A write of put_padded, called through one pointer: each formatter's own loop is
// then written out once in it, and the formatter's unpadded path keeps it inline.
template <typename Context>
struct padded_write {
  void (*run)(void*, Context&);
  void* write;
  void operator()(Context& ctx) const { run(write, ctx); }
};
template <typename Context, typename Write>
void run_padded_write(void* write, Context& ctx) {
  (*static_cast<Write*>(write))(ctx);
}

template <typename Char, typename Context>
void put_padded_in_bounds(Context& ctx, const dynamic_field_spec<Char>& spec,
                          padded_write<Context> write);

// Writes what write(ctx) writes, padded as a whole by spec (its fill, alignment and
// width; text is left-aligned by default): into a buffer of its own, then into a
// field of ctx.out() as a text is. What was written before an exception stays in the
// output, as in every call.
template <typename Char, typename Context, typename Write>
void put_padded(Context& ctx, const dynamic_field_spec<Char>& spec, Write write_in) {
  padded_write<Context> write{&run_padded_write<Context, Write>, &write_in};
  auto out = ctx.out();
  if (ZANT_UNLIKELY(out.container().claim_limit() != SIZE_MAX)) {
    put_padded_in_bounds(ctx, spec, write);
    return;
  }
  basic_memory_buffer<Char> own;
  ctx.advance_to(buffer_appender<Char>(own));
  ZANT_TRY { write(ctx); }
  ZANT_CATCH_ALL {
    ctx.advance_to(out);
    out.container().append(own.data(), own.data() + own.size());
    ZANT_RETHROW();
  }
  ctx.advance_to(out);
  arg_value<buffer_context<Char>> slot;
  slot.as_string = {own.data(), own.size()};
  format_builtin(ctx, string_kind, slot, spec);
}

// The size of the text of a text field of spec around an empty text: the width the
// spec's nested width reads, or the spec's own.
template <typename Char, typename Context>
size_t padded_empty_size(Context& ctx, const dynamic_field_spec<Char>& spec) {
  auto out = ctx.out();
  bounded_buffer<Char, count_sink<Char>> counter{count_sink<Char>()};
  ctx.advance_to(buffer_appender<Char>(counter));
  arg_value<buffer_context<Char>> slot;
  slot.as_string = {};
  ZANT_TRY { format_builtin(ctx, string_kind, slot, spec); }
  ZANT_CATCH_ALL {
    ctx.advance_to(out);
    ZANT_RETHROW();
  }
  ctx.advance_to(out);
  return counter.finish();
}

// put_padded into a bounded buffer (format_to_n, formatted_size), whose memory must
// not grow with the text: what write writes is counted first through a counting
// buffer, then the fill before it, its text and the fill after go straight to the
// output, each fill as the field of an empty text of that width. write is called
// twice, so what it writes must not change between the calls, as for every
// formatter; a fault in the count leaves nothing of it in the output.
template <typename Char, typename Context>
ZANT_NOINLINE void put_padded_in_bounds(Context& ctx,
                                        const dynamic_field_spec<Char>& spec,
                                        padded_write<Context> write) {
  auto out = ctx.out();
  size_t size = 0;
  {
    bounded_buffer<Char, count_sink<Char>> counter{count_sink<Char>()};
    ctx.advance_to(buffer_appender<Char>(counter));
    ZANT_TRY { write(ctx); }
    ZANT_CATCH_ALL {
      ctx.advance_to(out);
      ZANT_RETHROW();
    }
    ctx.advance_to(out);
    size = counter.finish();
  }
  // The empty field is all fill: its code units over a fill character's are the width.
  size_t width = padded_empty_size<Char>(ctx, spec) / spec.spec.fill_size;
  size_t fill_count = width > size ? width - size : 0;
  alignment align = spec.spec.align;
  size_t before = align == alignment::right    ? fill_count
                  : align == alignment::center ? fill_count / 2
                                               : 0;
  dynamic_field_spec<Char> fill_spec = spec;
  fill_spec.width = count_ref<Char>();
  fill_spec.precision = count_ref<Char>();
  fill_spec.spec.precision = -1;
  arg_value<buffer_context<Char>> slot;
  slot.as_string = {};
  if (before != 0) {
    fill_spec.spec.width = static_cast<int>(before);
    format_builtin(ctx, string_kind, slot, fill_spec);
  }
  write(ctx);
  ctx.advance_to(out);
  if (fill_count != before) {
    fill_spec.spec.width = static_cast<int>(fill_count - before);
    format_builtin(ctx, string_kind, slot, fill_spec);
  }
}

// Appends text (a bracket, a separator) to the output of ctx: the one place where the
// formatters of ranges and tuples write their own punctuation.
template <typename Context, typename Char>
inline void put_punctuation(Context& ctx, basic_string_view<Char> text) {
  buffer<Char>& out = ctx.out().container();
  // A bracket or ", " one code unit at a time: cheaper than a copy's call.
  size_t size = text.size();
  if (size == 2) {
    out.push_back(text[0]);
    out.push_back(text[1]);
  } else if (size == 1) {
    out.push_back(text[0]);
  } else if (size != 0) {
    out.append(text.begin(), text.end());
  }
}

// Writes value by the element formatter f. A formatter's format need not be const
// (the library's own formatters of chrono values are not), while the formatters here
// format from a const member function, as the built-in ones do: every formatter the
// library makes is a non-const object (format_custom_arg), so f is not const itself.
template <typename F, typename T, typename Context>
inline void format_element(const F& f, const T& value, Context& ctx) {
  call_format(const_cast<F&>(f), value, ctx);
}

// The formatter of an element of a composite (a tuple, a range, a join): the
// element's own, or, for an element type that has none, a stand-in that parses and
// writes nothing. The composite's static_assert says what is wrong; with the stand-in
// the composite's formatter is still whole, so that the assertion is the only error.
template <typename Char>
struct missing_formatter {
  // The parse may run under a fault trap (see internal::parse_is_trap_safe).
  using trap_safe_parse = missing_formatter;
  constexpr const Char* parse(basic_format_parse_context<Char>& ctx) {
    return ctx.begin();
  }
  template <typename T, typename Context>
  void format(const T&, Context&) const {}
  constexpr void set_separator(basic_string_view<Char>) noexcept {}
  constexpr void set_brackets(basic_string_view<Char>, basic_string_view<Char>) noexcept {
  }
};
template <typename T, typename Char>
using element_formatter = std::conditional_t<has_formatter<T, Char>::value,
                                             formatter<T, Char>, missing_formatter<Char>>;

// The punctuation of ranges and tuples as views of Char text.
template <typename Char>
struct punctuation {
  static constexpr Char text[10] = {Char('['), Char(']'), Char('{'), Char('}'),
                                    Char('('), Char(')'), Char(','), Char(' '),
                                    Char(':'), Char(' ')};
  static constexpr basic_string_view<Char> open_square() { return {text, 1}; }
  static constexpr basic_string_view<Char> close_square() { return {text + 1, 1}; }
  static constexpr basic_string_view<Char> open_brace() { return {text + 2, 1}; }
  static constexpr basic_string_view<Char> close_brace() { return {text + 3, 1}; }
  static constexpr basic_string_view<Char> open_paren() { return {text + 4, 1}; }
  static constexpr basic_string_view<Char> close_paren() { return {text + 5, 1}; }
  static constexpr basic_string_view<Char> comma() { return {text + 6, 2}; }
  static constexpr basic_string_view<Char> colon() { return {text + 8, 2}; }
};

// The formatter of a std::pair or std::tuple of the types Ts (without cv): "(a, b)".
// Its spec is [[fill] align] [width] ['n' | 'm']: 'n' drops the brackets, 'm' (a pair
// or a tuple of two only) writes the elements as a map's entry "a: b". Each element is
// written by its own formatter without a spec, strings and characters escaped.
// set_brackets and set_separator change the text around and between the elements.
template <typename Char, typename... Ts>
class tuple_formatter {
  using text = punctuation<Char>;

 public:
  // The assertion is made where a formatter is made, not where the class is: clang
  // takes a class whose assertion fails for one that cannot be constructed, which
  // would give a second error, has_formatter's, for the pair or tuple itself.
  constexpr tuple_formatter()
      : spec_(),
        separator_(text::comma()),
        opening_(text::open_paren()),
        closing_(text::close_paren()),
        elements_() {
    static_assert((has_formatter<Ts, Char>::value && ...),
                  "zant: cannot format a pair or tuple with an element of a type that "
                  "has no formatter; specialise zant::formatter<T, Char> for it");
  }

  // The text between two elements (", " unless set).
  constexpr void set_separator(basic_string_view<Char> sep) noexcept { separator_ = sep; }
  // The texts before the first element and after the last ("(" and ")" unless set).
  constexpr void set_brackets(basic_string_view<Char> opening,
                              basic_string_view<Char> closing) noexcept {
    opening_ = opening;
    closing_ = closing;
  }

  // The parse may run under a fault trap where the inner formatters' may.
  using trap_safe_parse = trap_safe_if<tuple_formatter, element_formatter<Ts, Char>...>;

  // Reads the spec at ctx.begin(), and the empty spec of each element's formatter
  // (which writes strings and characters escaped). Returns where the spec ends, the
  // field's '}' unless it is malformed there.
  constexpr const Char* parse(basic_format_parse_context<Char>& ctx) {
    const Char* p = parse_composite_spec(ctx, spec_, false);
    const Char* last = ctx.end();
    if (spec_.bare) {
      set_brackets({}, {});
    } else if (p != last && *p == Char('m')) {
      if (sizeof...(Ts) != 2) format_fault::invalid_type_specifier();
      set_separator(text::colon());
      set_brackets({}, {});
      ++p;
    }
    if (p == last || *p != Char('}')) return p;
    ctx.advance_to(p);
    parse_elements(ctx, std::index_sequence_for<Ts...>());
    return p;
  }

  template <typename Tuple, typename Context>
  decltype(auto) format(const Tuple& value, Context& ctx) const {
    auto write = [&](Context& c) {
      put_elements(value, c, std::index_sequence_for<Ts...>());
    };
    if (is_padded(spec_))
      put_padded<Char>(ctx, spec_.padding, write);
    else
      write(ctx);
    return ctx.out();
  }

 private:
  template <size_t... I>
  constexpr void parse_elements(basic_format_parse_context<Char>& ctx,
                                std::index_sequence<I...>) {
    (parse_element(std::get<I>(elements_), ctx), ...);
  }
  template <typename F>
  static constexpr void parse_element(F& f, basic_format_parse_context<Char>& ctx) {
    f.parse(ctx);
    if constexpr (has_set_debug_format<F>::value) f.set_debug_format();
  }

  template <typename Tuple, typename Context, size_t... I>
  void put_elements(const Tuple& value, Context& ctx, std::index_sequence<I...>) const {
    put_punctuation(ctx, opening_);
    (put_element<I>(value, ctx), ...);
    put_punctuation(ctx, closing_);
  }
  template <size_t I, typename Tuple, typename Context>
  void put_element(const Tuple& value, Context& ctx) const {
    if (I != 0) put_punctuation(ctx, separator_);
    format_element(std::get<I>(elements_), std::get<I>(value), ctx);
  }

  composite_spec<Char> spec_;
  basic_string_view<Char> separator_;
  basic_string_view<Char> opening_;
  basic_string_view<Char> closing_;
  std::tuple<element_formatter<Ts, Char>...> elements_;
};

}  // namespace internal

// The formatter of a range whose elements are of type T (without cv or reference), for
// the library's formatters of ranges and for a program's formatter of a container-like
// type to derive from or to hold: "[a, b, c]", its elements written by
// formatter<T, Char> (underlying()) with the separator ", " between them.
//
// parse reads the range spec [[fill] align] [width] ['n'] [type] [':' element spec]
// (syntax.md): the padding of the whole by the padding grammar, 'n' for no brackets,
// type 's' or "?s" (T the call's character type: the characters as a string, or as an
// escaped one; neither with 'n' or an element spec) or 'm' (T a pair or a tuple of
// two: "{k: v, ...}"); the element spec goes to the element formatter's parse, and
// without one (and without 's' or "?s") the element formatter's set_debug_format() is
// called where it has one, which writes strings and characters escaped. parse is
// constexpr: the checks of a constant format string run it.
//
// format writes a range (anything with begin and end, iterated as it is passed) whose
// elements are T or convert to it.
template <typename T, typename Char = char>
class range_formatter {
  static_assert(std::is_same<T, internal::remove_cvref_t<T>>::value,
                "zant: range_formatter takes an element type without cv or reference");
  using text = internal::punctuation<Char>;

 public:
  // The assertion is in the constructor for the reason given at tuple_formatter's.
  constexpr range_formatter()
      : underlying_(),
        separator_(text::comma()),
        opening_(text::open_square()),
        closing_(text::close_square()),
        spec_() {
    static_assert(internal::has_formatter<T, Char>::value,
                  "zant: cannot format a range whose elements have no formatter; "
                  "specialise zant::formatter<T, Char> for the element type");
  }

  // The text between two elements (", " unless set).
  constexpr void set_separator(basic_string_view<Char> sep) noexcept { separator_ = sep; }
  // The texts before the first element and after the last ("[" and "]" unless set).
  constexpr void set_brackets(basic_string_view<Char> opening,
                              basic_string_view<Char> closing) noexcept {
    opening_ = opening;
    closing_ = closing;
  }

  // The formatter of the elements.
  constexpr internal::element_formatter<T, Char>& underlying() noexcept {
    return underlying_;
  }
  constexpr const internal::element_formatter<T, Char>& underlying() const noexcept {
    return underlying_;
  }

  // The parse may run under a fault trap where the inner formatters' may.
  using trap_safe_parse =
      internal::trap_safe_if<range_formatter, internal::element_formatter<T, Char>>;

  // Reads the range spec at ctx.begin() (see above) and the element spec; returns where
  // the spec ends, the field's '}' unless it is malformed there. A type the elements
  // cannot take ('s' but T is no character of the call, 'm' but T is no pair) throws
  // format_error "invalid type specifier"; the element formatter's parse throws what it
  // throws.
  constexpr const Char* parse(basic_format_parse_context<Char>& ctx) {
    const Char* p = internal::parse_composite_spec(ctx, spec_, true);
    const Char* last = ctx.end();
    bool element_spec = p != last && *p == Char(':');
    if (!element_spec && (p == last || *p != Char('}'))) return p;
    bool as_text = spec_.type == 's' || spec_.type == '?';
    if (as_text) {
      if (!std::is_same<T, Char>::value || spec_.bare || element_spec)
        internal::format_fault::invalid_type_specifier();
    } else if (spec_.type == 'm') {
      if (!internal::is_pair_like<T>::value)
        internal::format_fault::invalid_type_specifier();
      set_brackets(text::open_brace(), text::close_brace());
      set_separator(text::comma());
    }
    if (spec_.bare) set_brackets({}, {});
    ctx.advance_to(element_spec ? p + 1 : p);
    p = underlying_.parse(ctx);
    if constexpr (internal::has_set_debug_format<
                      internal::element_formatter<T, Char>>::value) {
      if (!element_spec && !as_text) underlying_.set_debug_format();
    }
    if constexpr (internal::is_pair_like<T>::value) {
      // The entries as a map's, as if their own spec had the type 'm'.
      if (spec_.type == 'm') {
        underlying_.set_brackets({}, {});
        underlying_.set_separator(text::colon());
      }
    }
    return p;
  }

  // Writes range by the spec that parse read: its elements between the brackets, or its
  // characters as a text ('s', "?s"), padded as a whole when the spec has a width.
  // Returns ctx.out(). Throws what the elements' formatter throws; what was written
  // before stays in the output.
  template <typename R, typename Context>
  decltype(auto) format(R&& range, Context& ctx) const {
    if (spec_.type == 's' || spec_.type == '?') {
      put_as_text(range, ctx);
    } else if (internal::is_padded(spec_)) {
      internal::put_padded<Char>(ctx, spec_.padding,
                                 [&](Context& c) { put_elements(range, c); });
    } else {
      put_elements(range, ctx);
    }
    return ctx.out();
  }

 private:
  template <typename R, typename Context>
  void put_elements(R& range, Context& ctx) const {
    internal::put_punctuation(ctx, opening_);
    if (separator_.size() == 2) {
      // The usual ", " (or ": "), from two locals: the code units of a view would be
      // loaded again after each element, as the output may be any memory.
      Char first = separator_[0], second = separator_[1];
      put_each(range, ctx, [first, second](Context& c) {
        c.out().push_back(first);
        c.out().push_back(second);
      });
    } else {
      put_each(range, ctx,
               [this](Context& c) { internal::put_punctuation(c, separator_); });
    }
    internal::put_punctuation(ctx, closing_);
  }

  // Writes the elements of range with put_separator(ctx) between them.
  template <typename R, typename Context, typename Separator>
  void put_each(R& range, Context& ctx, Separator put_separator) const {
    bool first = true;
    for (auto&& e : range) {
      if (!first) put_separator(ctx);
      first = false;
      if constexpr (std::is_same<internal::remove_cvref_t<decltype(e)>, T>::value) {
        internal::format_element(underlying_, e, ctx);
      } else {
        const T value = e;  // a proxy, as its value
        internal::format_element(underlying_, value, ctx);
      }
    }
  }

  // 's' and "?s": the characters as one text, padded as a text is.
  template <typename R, typename Context>
  void put_as_text(R& range, Context& ctx) const {
    if constexpr (std::is_same<T, Char>::value) {
      basic_memory_buffer<Char> chars;
      for (Char c : range) chars.push_back(c);
      internal::dynamic_field_spec<Char> spec = spec_.padding;
      spec.spec.type = spec_.type == '?' ? '?' : 0;
      internal::arg_value<buffer_context<Char>> slot;
      slot.as_string = {chars.data(), chars.size()};
      internal::format_builtin(ctx, string_kind, slot, spec);
    }
  }

  internal::element_formatter<T, Char> underlying_;
  basic_string_view<Char> separator_;
  basic_string_view<Char> opening_;
  basic_string_view<Char> closing_;
  internal::composite_spec<Char> spec_;
};

namespace internal {

// The library's formatter of a range R (cv-unqualified) of the kind K, a sequence, a
// set or a map, through a range_formatter of its elements: a set in braces, a map in
// braces with its entries written "k: v". R is iterated as const where it can be
// (maybe_const_range_t), otherwise (a view such as std::views::filter's) through a
// non-const reference to the argument, as the standard library's formatter does: such
// an argument must not be a const object.
template <range_format K, typename R, typename Char>
class range_default_formatter {
  using iterated = maybe_const_range_t<R, Char>;
  using element = range_element_t<iterated, Char>;
  using text = punctuation<Char>;

 public:
  constexpr range_default_formatter() : underlying_() {
    if constexpr (K == range_format::set) {
      underlying_.set_brackets(text::open_brace(), text::close_brace());
    } else if constexpr (K == range_format::map) {
      static_assert(is_pair_like<element>::value,
                    "zant: a range formatted as a map needs elements that are pairs or "
                    "tuples of two");
      underlying_.set_brackets(text::open_brace(), text::close_brace());
      if constexpr (is_pair_like<element>::value) {
        underlying_.underlying().set_brackets({}, {});
        underlying_.underlying().set_separator(text::colon());
      }
    }
  }

  constexpr void set_separator(basic_string_view<Char> sep) noexcept {
    underlying_.set_separator(sep);
  }
  constexpr void set_brackets(basic_string_view<Char> opening,
                              basic_string_view<Char> closing) noexcept {
    underlying_.set_brackets(opening, closing);
  }

  // The parse may run under a fault trap where the inner formatters' may.
  using trap_safe_parse =
      trap_safe_if<range_default_formatter, range_formatter<element, Char>>;
  constexpr const Char* parse(basic_format_parse_context<Char>& ctx) {
    return underlying_.parse(ctx);
  }

  template <typename Context>
  decltype(auto) format(const R& range, Context& ctx) const {
    return underlying_.format(const_cast<iterated&>(range), ctx);
  }

 private:
  range_formatter<element, Char> underlying_;
};

// The library's formatter of a range R of Char marked string or debug_string: its
// characters as one text by the spec of a string ("{:>8}", "{:.3}", "{:?}"), escaped
// for debug_string.
template <range_format K, typename R, typename Char>
class range_text_formatter {
  using iterated = maybe_const_range_t<R, Char>;

 public:
  constexpr range_text_formatter() : underlying_() {
    static_assert(std::is_same<range_element_t<iterated, Char>, Char>::value,
                  "zant: a range formatted as a string needs elements of the call's "
                  "character type");
  }

  // The parse may run under a fault trap (see internal::parse_is_trap_safe).
  using trap_safe_parse = range_text_formatter;
  constexpr const Char* parse(basic_format_parse_context<Char>& ctx) {
    const Char* p = underlying_.parse(ctx);
    if (K == range_format::debug_string) underlying_.set_debug_format();
    return p;
  }

  // Makes a string escaped, as a range or tuple asks of its elements' formatters when
  // the field gives them no spec: such a text is escaped inside them as a string is.
  constexpr void set_debug_format() { underlying_.set_debug_format(); }

  template <typename Context>
  decltype(auto) format(const R& range, Context& ctx) const {
    iterated& chars = const_cast<iterated&>(range);
    if constexpr (is_contiguous_text<iterated>::value) {
      return underlying_.format(
          basic_string_view<Char>(std::data(chars), std::size(chars)), ctx);
    } else {
      basic_memory_buffer<Char> copy;
      for (Char c : chars) copy.push_back(c);
      return underlying_.format(basic_string_view<Char>(copy.data(), copy.size()), ctx);
    }
  }

 private:
  // Whether std::data and std::size give the characters of an S in place.
  template <typename S, typename = void>
  struct is_contiguous_text : std::false_type {};
  template <typename S>
  struct is_contiguous_text<
      S,
      std::enable_if_t<std::is_convertible<decltype(std::data(std::declval<S&>())),
                                           const Char*>::value &&
                       std::is_integral<decltype(std::size(std::declval<S&>()))>::value>>
      : std::true_type {};

  formatter<basic_string_view<Char>, Char> underlying_;
};

template <typename R, typename Char, range_format K = range_format_kind<R, Char>::value>
using range_formatter_of =
    std::conditional_t<K == range_format::string || K == range_format::debug_string,
                       range_text_formatter<K, R, Char>,
                       range_default_formatter<K, R, Char>>;

// A reference to one bit of a std::vector<bool> (or a proxy like it, a bitset's): a
// class that converts to bool, can be assigned one and has flip(), and is no range.
// It is told by its members, not by its name, so that this header needs no <vector>.
template <typename T, typename = void>
struct is_bit_reference : std::false_type {};
template <typename T>
struct is_bit_reference<T, std::void_t<decltype(std::declval<T&>().flip()),
                                       decltype(std::declval<T&>() = true)>>
    : std::integral_constant<bool, std::is_class<T>::value &&
                                       std::is_convertible<const T&, bool>::value &&
                                       !has_begin_end<T>::value> {};

// The container of a container adaptor A (std::queue, std::priority_queue, std::stack,
// or an adaptor written like them): the protected member c, of A's container_type, read
// through a class derived from A, which may name it. The adaptors are told by these
// members, so that this header needs neither <queue> nor <stack>, and an adaptor is
// formatted whatever the order of the includes.
template <typename A>
struct adaptor_access : A {
  template <typename D = adaptor_access>
  static constexpr auto member(int) -> decltype(&D::c) {
    return &D::c;
  }
  static constexpr int member(...) { return 0; }
  static const typename A::container_type& container(const A& adaptor) {
    return adaptor.*member(0);
  }
};

template <typename T, typename = void>
struct is_container_adaptor : std::false_type {};
template <typename T>
struct is_container_adaptor<
    T, std::enable_if_t<std::is_class<T>::value && !std::is_final<T>::value &&
                            !has_begin_end<T>::value,
                        std::void_t<typename T::container_type>>>
    : std::integral_constant<bool,
                             has_begin_end<const typename T::container_type>::value &&
                                 std::is_same<decltype(adaptor_access<T>::member(0)),
                                              typename T::container_type T::*>::value> {};

// What join makes: the elements of [first, last) with sep between them.
template <typename It, typename Sentinel, typename Char>
struct join_view {
  It first;
  Sentinel last;
  basic_string_view<Char> sep;
};

}  // namespace internal

// The formatter of a range by its range_format_kind (see is_range_to_format).
template <typename T, typename Char>
struct formatter<T, Char, std::enable_if_t<internal::is_range_to_format<T, Char>::value>>
    : internal::range_formatter_of<std::remove_cv_t<T>, Char> {};

// The formatter of a container adaptor (std::queue, std::priority_queue, std::stack):
// its container as a sequence, in the container's order, by the spec of a range.
template <typename T, typename Char>
struct formatter<T, Char, std::enable_if_t<internal::is_container_adaptor<T>::value>> {
  // The parse may run under a fault trap where the inner formatters' may.
  using trap_safe_parse = internal::trap_safe_if<
      formatter, internal::range_default_formatter<range_format::sequence,
                                                   typename T::container_type, Char>>;
  constexpr const Char* parse(basic_format_parse_context<Char>& ctx) {
    return underlying_.parse(ctx);
  }
  template <typename Context>
  decltype(auto) format(const T& adaptor, Context& ctx) const {
    return underlying_.format(internal::adaptor_access<T>::container(adaptor), ctx);
  }

 private:
  internal::range_default_formatter<range_format::sequence, typename T::container_type,
                                    Char>
      underlying_;
};

// The formatter of a reference to a bit of a std::vector<bool> (internal::
// is_bit_reference): the bit as a bool, by bool's spec.
template <typename T, typename Char>
struct formatter<T, Char, std::enable_if_t<internal::is_bit_reference<T>::value>>
    : formatter<bool, Char> {
  template <typename Context>
  decltype(auto) format(const T& bit, Context& ctx) const {
    return formatter<bool, Char>::format(static_cast<bool>(bit), ctx);
  }
};

template <typename A, typename B, typename Char>
struct formatter<std::pair<A, B>, Char>
    : internal::tuple_formatter<Char, std::remove_cv_t<A>, std::remove_cv_t<B>> {};

template <typename... Ts, typename Char>
struct formatter<std::tuple<Ts...>, Char>
    : internal::tuple_formatter<Char, std::remove_cv_t<Ts>...> {};

// The formatter of join's result: the field's spec applies to each element, and the
// separator is written between them.
template <typename It, typename Sentinel, typename Char>
struct formatter<internal::join_view<It, Sentinel, Char>, Char> {
 private:
  using element = internal::remove_cvref_t<decltype(*std::declval<It&>())>;

 public:
  // The assertion is in the constructor for the reason given at tuple_formatter's.
  constexpr formatter() : element_() {
    static_assert(internal::has_formatter<element, Char>::value,
                  "zant: cannot join elements that have no formatter; "
                  "specialise zant::formatter<T, Char> for the element type");
  }

  // The parse may run under a fault trap where the inner formatters' may.
  using trap_safe_parse =
      internal::trap_safe_if<formatter, internal::element_formatter<element, Char>>;
  constexpr const Char* parse(basic_format_parse_context<Char>& ctx) {
    return element_.parse(ctx);
  }

  template <typename Context>
  decltype(auto) format(const internal::join_view<It, Sentinel, Char>& view,
                        Context& ctx) const {
    It it = view.first;
    if (it != view.last) {
      internal::format_element(element_, *it, ctx);
      for (++it; it != view.last; ++it) {
        internal::put_punctuation(ctx, view.sep);
        internal::format_element(element_, *it, ctx);
      }
    }
    return ctx.out();
  }

 private:
  internal::element_formatter<element, Char> element_;
};

// The elements of [first, last), each formatted by the field's spec ("{:+}" of
// join(v, " ") gives "+1 +2 +3"), with sep between them. The iterators and the text
// of sep are kept, not copied: they must outlive the formatting call.
template <typename It, typename Sentinel>
internal::join_view<It, Sentinel, char> join(It first, Sentinel last, string_view sep) {
  return {first, last, sep};
}
template <typename It, typename Sentinel>
internal::join_view<It, Sentinel, wchar_t> join(It first, Sentinel last,
                                                wstring_view sep) {
  return {first, last, sep};
}

// join(begin(range), end(range), sep): the range must outlive the formatting call.
template <typename Range>
auto join(const Range& range, string_view sep)
    -> internal::join_view<decltype(internal::range_lookup::begin_of(range)),
                           decltype(internal::range_lookup::end_of(range)), char> {
  return {internal::range_lookup::begin_of(range), internal::range_lookup::end_of(range),
          sep};
}
template <typename Range>
auto join(const Range& range, wstring_view sep)
    -> internal::join_view<decltype(internal::range_lookup::begin_of(range)),
                           decltype(internal::range_lookup::end_of(range)), wchar_t> {
  return {internal::range_lookup::begin_of(range), internal::range_lookup::end_of(range),
          sep};
}
// The same for a range that can be iterated only as non-const (a view that caches its
// begin): its iterators are taken from the range as it is.
template <typename Range,
          typename = std::enable_if_t<!internal::has_begin_end<const Range>::value>>
auto join(Range& range, string_view sep)
    -> internal::join_view<decltype(internal::range_lookup::begin_of(range)),
                           decltype(internal::range_lookup::end_of(range)), char> {
  return {internal::range_lookup::begin_of(range), internal::range_lookup::end_of(range),
          sep};
}
template <typename Range,
          typename = std::enable_if_t<!internal::has_begin_end<const Range>::value>>
auto join(Range& range, wstring_view sep)
    -> internal::join_view<decltype(internal::range_lookup::begin_of(range)),
                           decltype(internal::range_lookup::end_of(range)), wchar_t> {
  return {internal::range_lookup::begin_of(range), internal::range_lookup::end_of(range),
          sep};
}

}  // namespace v6
}  // namespace zant

#endif  // ZANT_RANGES_H_
