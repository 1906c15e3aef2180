// zant ranges: formatters for ranges (sequences, sets and maps), std::pair and
// std::tuple, and zant::join.
#ifndef ZANT_RANGES_H_
#define ZANT_RANGES_H_

#include <iterator>
#include <tuple>
#include <type_traits>
#include <utility>

#include "zant/format.h"

namespace zant {
inline namespace v6 {
namespace internal {

namespace range_lookup {
// begin and end as a range-based for finds them: the members, or the free functions
// that argument-dependent lookup finds, or std::begin / std::end for arrays.
using std::begin;
using std::end;
template <typename R>
constexpr auto begin_of(const R& r) -> decltype(begin(r)) {
  return begin(r);
}
template <typename R>
constexpr auto end_of(const R& r) -> decltype(end(r)) {
  return end(r);
}
}  // namespace range_lookup

template <typename R, typename = void>
struct has_begin_end : std::false_type {};
template <typename R>
struct has_begin_end<
    R, std::void_t<decltype(range_lookup::begin_of(std::declval<const R&>()) !=
                            range_lookup::end_of(std::declval<const R&>())),
                   decltype(*range_lookup::begin_of(std::declval<const R&>()))>>
    : std::true_type {};

// What iterating a const R gives, without cv or reference (for a map, the
// pair<const K, V> of its entries).
template <typename R>
using range_reference_t = decltype(*range_lookup::begin_of(std::declval<const R&>()));

// The type whose formatter writes the elements of R: what iterating R gives or, when
// that is a proxy without a formatter (std::vector<bool>'s reference), R's value_type
// if the proxy converts to it.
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

// Whether T is a text of any code unit (a string, a view, a character array or
// pointer): those have formatters of their own, or none in a call of another code
// unit, and are never formatted as ranges of characters.
template <typename T>
struct is_any_text : is_code_unit<typename text_char<T>::type> {};

template <typename R, typename Char, typename = void>
struct is_range_to_format : std::false_type {};
// A range: begin and end, and not a text or a built-in type. A type whose elements are
// of the type itself (std::filesystem::path, whose elements are paths) is no range
// here: it would have no end of nesting.
template <typename R, typename Char>
struct is_range_to_format<R, Char, std::enable_if_t<has_begin_end<R>::value>>
    : std::integral_constant<bool,
                             builtin_kind<std::remove_cv_t<R>, Char>() == none_kind &&
                                 !is_any_text<std::remove_cv_t<R>>::value &&
                                 !std::is_same<remove_cvref_t<range_reference_t<R>>,
                                               std::remove_cv_t<R>>::value> {};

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

// How a range is written: a sequence "[a, b]", a set "{a, b}", a map "{k: v, ...}".
// A type with key_type is a set, or a map when it also has mapped_type and its
// entries are pair-like.
enum class range_shape : unsigned char { sequence, set, map };

template <typename R, typename = void>
struct has_key_type : std::false_type {};
template <typename R>
struct has_key_type<R, std::void_t<typename R::key_type>> : std::true_type {};
template <typename R, typename = void>
struct has_mapped_type : std::false_type {};
template <typename R>
struct has_mapped_type<R, std::void_t<typename R::mapped_type>> : std::true_type {};

template <typename R>
constexpr range_shape shape_of() {
  if constexpr (!has_key_type<R>::value)
    return range_shape::sequence;
  else if constexpr (has_mapped_type<R>::value &&
                     is_pair_like<remove_cvref_t<range_reference_t<R>>>::value)
    return range_shape::map;
  else
    return range_shape::set;
}

template <typename F, typename = void>
struct has_set_debug_format : std::false_type {};
template <typename F>
struct has_set_debug_format<F,
                            std::void_t<decltype(std::declval<F&>().set_debug_format())>>
    : std::true_type {};

// The part of a range's or tuple's spec that is its own: fill, alignment and width
// of the whole (the width perhaps a nested field), 'n', and for a range its type.
template <typename Char>
struct composite_spec {
  dynamic_field_spec<Char> padding;
  bool bare = false;  // 'n': no brackets
  // 0, 's' (the characters as a string), '?' ("?s", as an escaped string) or 'm'
  // (the pair-like elements as a map's entries)
  char type = 0;
};

// Reads [[fill] align] [width] ['n'] into spec from ctx.begin(), the fill and width
// by the padding grammar (parse_fill_and_align, parse_width), with the checks of a
// string's padding (the whole is padded as a text is: '=' is for numbers); with
// takes_type also [type] ('s', "?s", 'm'). A ':' first begins the element spec, and is
// no fill. Returns where it stopped: the spec's '}', the ':' of an element spec, or
// what it does not know.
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

// Writes what write(ctx) writes, padded as a whole by spec (its fill, alignment and
// width; text is left-aligned by default): into a buffer of its own, then into a
// field of ctx.out() as a text is. What was written before an exception stays in the
// output, as in every call.
template <typename Char, typename Context, typename Write>
void put_padded(Context& ctx, const dynamic_field_spec<Char>& spec, Write write) {
  auto out = ctx.out();
  basic_memory_buffer<Char> own;
  ctx.advance_to(buffer_appender<Char>(own));
  try {
    write(ctx);
  } catch (...) {
    ctx.advance_to(out);
    out.container().append(own.data(), own.data() + own.size());
    throw;
  }
  ctx.advance_to(out);
  arg_value<buffer_context<Char>> slot;
  slot.as_string = {own.data(), own.size()};
  format_builtin(ctx, string_kind, slot, spec);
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
  constexpr const Char* parse(basic_format_parse_context<Char>& ctx) {
    return ctx.begin();
  }
  template <typename T, typename Context>
  void format(const T&, Context&) const {}
};
template <typename T, typename Char>
using element_formatter = std::conditional_t<has_formatter<T, Char>::value,
                                             formatter<T, Char>, missing_formatter<Char>>;

template <typename Char>
inline void append_units(buffer<Char>& out, const char* s) {
  for (; *s != 0; ++s) out.push_back(Char(*s));
}

// The formatter of a std::pair or std::tuple of the types Ts (without cv): "(a, b)",
// with 'n' "a, b", and as a map's entry "a: b". Its spec is [[fill] align] [width]
// ['n']; each element is written by its own formatter without a spec, strings and
// characters escaped.
template <typename Char, typename... Ts>
class tuple_formatter {
 public:
  // The assertion is made where a formatter is made, not where the class is: clang
  // takes a class whose assertion fails for one that cannot be constructed, which
  // would give a second error, has_formatter's, for the pair or tuple itself.
  constexpr tuple_formatter() : spec_(), elements_() {
    static_assert((has_formatter<Ts, Char>::value && ...),
                  "zant: cannot format a pair or tuple with an element of a type that "
                  "has no formatter; specialise zant::formatter<T, Char> for it");
  }

  // Writes the elements as a map's entry: no brackets, ": " between them.
  constexpr void set_map_entry() { map_entry_ = true; }

  constexpr const Char* parse(basic_format_parse_context<Char>& ctx) {
    const Char* p = parse_composite_spec(ctx, spec_, false);
    if (p == ctx.end() || *p != Char('}')) return p;
    ctx.advance_to(p);
    parse_elements(ctx, std::index_sequence_for<Ts...>());
    return p;
  }

  template <typename Tuple, typename Context>
  auto format(const Tuple& value, Context& ctx) const -> decltype(ctx.out()) {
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
    bool brackets = !spec_.bare && !map_entry_;
    if (brackets) ctx.out().container().push_back(Char('('));
    (put_element<I>(value, ctx), ...);
    if (brackets) ctx.out().container().push_back(Char(')'));
  }
  template <size_t I, typename Tuple, typename Context>
  void put_element(const Tuple& value, Context& ctx) const {
    if (I != 0) append_units(ctx.out().container(), map_entry_ ? ": " : ", ");
    format_element(std::get<I>(elements_), std::get<I>(value), ctx);
  }

  composite_spec<Char> spec_;
  bool map_entry_ = false;
  std::tuple<element_formatter<Ts, Char>...> elements_;
};

// The formatter of a range R (see is_range_to_format): "[a, b]", a set "{a, b}", a
// map "{k: v}". Its spec is [[fill] align] [width] ['n'] [type] [':' element spec]:
// 'n' drops the brackets; type 's' writes a range of characters as a string, "?s" as
// an escaped string, 'm' a range of pairs as a map; the element spec is handed to the
// elements' formatter, and without one strings and characters are written escaped.
template <typename R, typename Char>
class range_formatter {
  using element = range_element_t<R, Char>;
  static constexpr range_shape shape = shape_of<R>();

 public:
  // The assertion is in the constructor for the reason given at tuple_formatter's.
  constexpr range_formatter() : spec_(), element_() {
    static_assert(has_formatter<element, Char>::value,
                  "zant: cannot format a range whose elements have no formatter; "
                  "specialise zant::formatter<T, Char> for the element type");
  }

  constexpr const Char* parse(basic_format_parse_context<Char>& ctx) {
    const Char* p = parse_composite_spec(ctx, spec_, true);
    const Char* last = ctx.end();
    bool element_spec = p != last && *p == Char(':');
    if (!element_spec && (p == last || *p != Char('}'))) return p;
    if (spec_.type == 's' || spec_.type == '?') {
      if (!std::is_same<element, Char>::value || spec_.bare || element_spec)
        format_fault::invalid_type_specifier();
    } else if (spec_.type == 'm') {
      if (!is_pair_like<element>::value) format_fault::invalid_type_specifier();
    }
    ctx.advance_to(element_spec ? p + 1 : p);
    p = element_.parse(ctx);
    if constexpr (has_set_debug_format<formatter<element, Char>>::value) {
      if (!element_spec && spec_.type == 0) element_.set_debug_format();
    }
    if constexpr (is_pair_like<element>::value) {
      if (shape == range_shape::map || spec_.type == 'm') element_.set_map_entry();
    }
    return p;
  }

  template <typename Context>
  auto format(const R& range, Context& ctx) const -> decltype(ctx.out()) {
    if (spec_.type == 's' || spec_.type == '?') {
      put_as_text(range, ctx);
    } else if (is_padded(spec_)) {
      put_padded<Char>(ctx, spec_.padding, [&](Context& c) { put_elements(range, c); });
    } else {
      put_elements(range, ctx);
    }
    return ctx.out();
  }

 private:
  template <typename Context>
  void put_elements(const R& range, Context& ctx) const {
    bool braces = shape != range_shape::sequence || spec_.type == 'm';
    if (!spec_.bare) ctx.out().container().push_back(Char(braces ? '{' : '['));
    bool first = true;
    for (auto&& e : range) {
      if (!first) append_units(ctx.out().container(), ", ");
      first = false;
      if constexpr (std::is_same<remove_cvref_t<decltype(e)>, element>::value) {
        format_element(element_, e, ctx);
      } else {
        const element value = e;  // a proxy, as its value
        format_element(element_, value, ctx);
      }
    }
    if (!spec_.bare) ctx.out().container().push_back(Char(braces ? '}' : ']'));
  }

  // 's' and "?s": the characters as one text, padded as a text is.
  template <typename Context>
  void put_as_text(const R& range, Context& ctx) const {
    if constexpr (std::is_same<element, Char>::value) {
      basic_memory_buffer<Char> text;
      for (Char c : range) text.push_back(c);
      dynamic_field_spec<Char> spec = spec_.padding;
      spec.spec.type = spec_.type == '?' ? '?' : 0;
      arg_value<buffer_context<Char>> slot;
      slot.as_string = {text.data(), text.size()};
      format_builtin(ctx, string_kind, slot, spec);
    }
  }

  composite_spec<Char> spec_;
  element_formatter<element, Char> element_;
};

// What join makes: the elements of [first, last) with sep between them.
template <typename It, typename Sentinel, typename Char>
struct join_view {
  It first;
  Sentinel last;
  basic_string_view<Char> sep;
};

}  // namespace internal

template <typename T, typename Char>
struct formatter<T, Char, std::enable_if_t<internal::is_range_to_format<T, Char>::value>>
    : internal::range_formatter<std::remove_cv_t<T>, Char> {};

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

  constexpr const Char* parse(basic_format_parse_context<Char>& ctx) {
    return element_.parse(ctx);
  }

  template <typename Context>
  auto format(const internal::join_view<It, Sentinel, Char>& view, Context& ctx) const
      -> decltype(ctx.out()) {
    It it = view.first;
    if (it != view.last) {
      internal::format_element(element_, *it, ctx);
      for (++it; it != view.last; ++it) {
        ctx.out().container().append(view.sep.begin(), view.sep.end());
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

}  // namespace v6
}  // namespace zant

#endif  // ZANT_RANGES_H_
