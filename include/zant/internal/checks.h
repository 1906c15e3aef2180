// The compile-time checks of format strings: what a check knows of its arguments (the
// parse context of a check points to it), the parse of the built-in formatters with
// every check a call makes, the driver of the scanner in a check (format_checker),
// check_format_string, and what a format string may be written as.
#ifndef ZANT_INTERNAL_CHECKS_H_
#define ZANT_INTERNAL_CHECKS_H_

#include <string>
#include <string_view>
#include <type_traits>

#include "zant/internal/arguments.h"
#include "zant/internal/config.h"
#include "zant/internal/faults.h"
#include "zant/internal/parser.h"

namespace zant {
inline namespace v6 {

// A constant format string is checked where it becomes a format_string: in C++20 every
// one (the constructor is consteval), under C++17 one written ZANT_CHECKED("..."). The
// scanner and the spec parser (zant/internal/parser.h) run over it in a constant
// evaluation, driven by a format_checker, which knows each argument's kind
// (arg_mapper's) and, for a type with a formatter of its own whose parse can be
// constant-evaluated, runs that parse. A fault is a call of its format_fault function
// in the constant evaluation: the program does not compile, and the diagnostic names
// the fault, with the run-time message where the compiler shows it (see
// ZANT_FORMAT_FAULTS). Left to the run time is what a check cannot know: values (a
// negative width, a null string, a float precision beyond the writers' limit), the
// arguments of fields selected by name, and the specs of formatters whose parse is not
// constexpr.

namespace internal {

// Refuses what the writer of kind's values refuses whatever the value: a type outside
// the kind's set (kind_table), and a character written as one (type none, 'c' or the
// escaped '?'; an integer with 'c') with '=', a sign or '#' (output_writer::put_char,
// put_integer_as_char).
template <typename Char>
constexpr void check_presentation(arg_kind kind, const field_spec<Char>& spec) {
  if (!kind_accepts_type(kind, spec.type)) format_fault::invalid_type_specifier();
  bool as_character = kind == char_kind ? spec.type == 0 || spec.type == 'c' ||
                                              spec.type == '?'
                                        : spec.type == 'c';
  if (as_character && (spec.align == alignment::numeric ||
                       spec.sign != sign_mode::none || spec.alternate))
    format_fault::invalid_format_specifier_for_char();
}

// What a check knows of one argument: its kind (a named argument's is its value's)
// and, for a custom argument whose formatter's parse can be constant-evaluated, a
// function that runs that parse (null otherwise). has_parse says which: a function
// address is no constant that may be compared with null where code is instrumented
// (g++ with -fsanitize), so the check never compares parse itself.
//
// A check at run time (the try forms' without exceptions) knows a custom argument's
// value instead: its function parses the spec, where its formatter's parse is
// trap-safe (see format_custom_arg).
template <typename Char>
struct checked_arg {
  arg_kind kind;
  bool has_parse;
  const Char* (*parse)(basic_format_parse_context<Char>&);
  const custom_value<buffer_context<Char>>* custom = nullptr;
};

// A named argument as a check at run time knows it: its name and its index.
template <typename Char>
struct checked_name {
  basic_string_view<Char> name;
  int index;
};

// What a check of a format string knows of the arguments of its call, and the checks
// it makes of them: the parse context of the check points to it (see
// basic_format_parse_context::checks), so that its numbering and the formatters'
// parse (the built-in ones, the chrono ones) check what they select, in a constant
// evaluation (a compile-time check) or, for a test, at run time. args holds count
// entries and one of none_kind after them.
template <typename Char>
struct arg_checks {
  const checked_arg<Char>* args;
  int count;
  bool has_names;  // whether some argument has a name
  // The named arguments in the order of the list, where a check knows them (at run
  // time, for the try forms); null in a compile-time check, where a name selects an
  // argument that only the run time knows.
  const checked_name<Char>* names = nullptr;
  int name_count = 0;

  // The index of the argument a name selects (the first of that name) when the names
  // are known, refusing a name that none has as a lookup does; -1 when they are not.
  constexpr int find_name(basic_string_view<Char> name) const {
    if (!names) return -1;
    for (int i = 0; i < name_count; ++i)
      if (names[i].name == name) return names[i].index;
    format_fault::argument_not_found();
  }

  // Refuses an index without an argument.
  constexpr void check_index(int index) const {
    if (index >= count) format_fault::argument_index_out_of_range();
  }
  // Refuses a nested width or precision without an argument, or whose argument can
  // give none, as width_from_arg and precision_from_arg do when a call formats (a
  // formatter's parse at run time has not had its index checked by the numbering).
  constexpr void check_width(int index) const {
    check_index(index);
    if (!kind_is_count(args[index].kind)) format_fault::width_is_not_integer();
  }
  constexpr void check_precision(int index) const {
    check_index(index);
    if (!kind_is_count(args[index].kind)) format_fault::precision_is_not_integer();
  }
  // Refuses an argument name in a call without named arguments, where no lookup can
  // find it.
  constexpr void check_name() const {
    if (!has_names) format_fault::argument_not_found();
  }
};

// The checks of arg_checks on the arguments of ctx's check, or nothing for the context
// of a formatting call. The numbering of a context makes check_arg_index itself in a
// constant evaluation; the check's own selections and the formatters' parse call it
// in any evaluation.
template <typename Char>
constexpr void check_arg_index(const basic_format_parse_context<Char>& ctx, int index) {
  if (const arg_checks<Char>* c = ctx.checks()) c->check_index(index);
}
template <typename Char>
constexpr void check_width_arg(const basic_format_parse_context<Char>& ctx, int index) {
  if (const arg_checks<Char>* c = ctx.checks()) c->check_width(index);
}
template <typename Char>
constexpr void check_precision_arg(const basic_format_parse_context<Char>& ctx,
                                   int index) {
  if (const arg_checks<Char>* c = ctx.checks()) c->check_precision(index);
}
template <typename Char>
constexpr void check_arg_name(const basic_format_parse_context<Char>& ctx) {
  if (const arg_checks<Char>* c = ctx.checks()) c->check_name();
}
// The index of the argument that name selects in ctx's check, where it knows the
// names; -1 otherwise.
template <typename Char>
constexpr int checked_name_index(const basic_format_parse_context<Char>& ctx,
                                 basic_string_view<Char> name) {
  const arg_checks<Char>* c = ctx.checks();
  return c ? c->find_name(name) : -1;
}

// The target of a built-in formatter's parse: fills a dynamic_field_spec, and records
// a nested width or precision by its id, with ctx's numbering.
template <typename Char>
class spec_store {
 public:
  constexpr spec_store(dynamic_field_spec<Char>& out,
                       basic_format_parse_context<Char>& ctx) noexcept
      : out_(&out), ctx_(&ctx) {}

  constexpr void on_fill(basic_string_view<Char> fill) {
    out_->spec.set_fill(fill.data(), fill.size());
  }
  constexpr void on_align(alignment a) { out_->spec.align = a; }
  constexpr void on_sign(sign_mode s) { out_->spec.sign = s; }
  constexpr void on_hash() { out_->spec.alternate = true; }
  constexpr void on_zero() {
    out_->spec.align = alignment::numeric;
    out_->spec.set_zero_fill();
  }
  constexpr void on_width(int w) { out_->spec.width = w; }
  constexpr void on_precision(int p) { out_->spec.precision = p; }
  constexpr void end_precision() {}
  constexpr void on_localized() { out_->spec.localized = true; }
  constexpr void on_type(Char c) { out_->spec.type = type_code(c); }

  // The id of a nested field, checked against the arguments as it is read.
  struct nested_id : count_id<Char, basic_format_parse_context<Char>> {
    using base = count_id<Char, basic_format_parse_context<Char>>;
    constexpr void on_auto() {
      base::on_auto();
      check_arg_index(*this->numbering, this->ref.index);
    }
    constexpr void on_index(int index) {
      base::on_index(index);
      check_arg_index(*this->numbering, index);
    }
    constexpr void on_name(basic_string_view<Char> name) {
      check_arg_name(*this->numbering);
      base::on_name(name);
    }
  };
  constexpr nested_id nested() const { return nested_id{{ctx_, {}}}; }
  constexpr void on_dynamic_width(const nested_id& id) {
    int index = selected_index(id.ref);
    if (index >= 0) check_width_arg(*ctx_, index);
    out_->width = id.ref;
  }
  constexpr void on_dynamic_precision(const nested_id& id) {
    int index = selected_index(id.ref);
    if (index >= 0) check_precision_arg(*ctx_, index);
    out_->precision = id.ref;
  }

 private:
  // The argument a nested field selects, where the check knows it; -1 otherwise.
  constexpr int selected_index(const count_ref<Char>& ref) const {
    if (ref.source == count_source::index) return ref.index;
    if (ref.source == count_source::name) return checked_name_index(*ctx_, ref.name);
    return -1;
  }

  dynamic_field_spec<Char>* out_;
  basic_format_parse_context<Char>* ctx_;
};

// The parse of a built-in formatter of values of kind: reads the spec at ctx.begin()
// into out with the checks of spec_validator and, when the spec ends at a '}', of
// check_presentation (what the writers would refuse). Returns where the spec ends.
template <typename Char>
constexpr const Char* parse_builtin_spec(basic_format_parse_context<Char>& ctx,
                                         arg_kind kind, dynamic_field_spec<Char>& out) {
  spec_validator<spec_store<Char>> target(spec_store<Char>(out, ctx), kind);
  const Char* p = parse_field_spec(ctx.begin(), ctx.end(), target);
  if (p != ctx.end() && *p == Char('}')) check_presentation(kind, out.spec);
  return p;
}

// The driver of scan_format_string in a check: selects each field's argument with the
// numbering of its parse context, which carries the checks of the arguments, checks
// the field's spec against the argument (a built-in kind by parse_builtin_spec, a
// custom argument by its formatter's parse) and writes nothing. The checks and their order are those of
// the run time's format_driver, so that a fault gives the message that it gives
// there. Where the rest of the string cannot be checked (after a spec that only the
// run time can read), put_field_with_spec returns the position before the end,
// which ends the scan.
template <typename Char>
class format_checker {
 public:
  constexpr format_checker(basic_string_view<Char> format_str,
                           const checked_arg<Char>* args, int count, bool has_names,
                           bool opaque_names, const checked_name<Char>* names = nullptr,
                           int name_count = 0) noexcept
      : checks_{args, count, has_names, names, name_count},
        ctx_(format_str, &checks_),
        opaque_names_(opaque_names) {}

  constexpr void append_text(const Char*, const Char*) {}
  constexpr void append_code_unit(Char) {}

  constexpr void on_auto() {
    current_ = ctx_.next_arg_id();
    check_arg_index(ctx_, current_);
  }
  constexpr void on_index(int index) {
    ctx_.check_arg_id(index);
    check_arg_index(ctx_, index);
    current_ = index;
  }
  // Which argument a name selects is known at run time only, unless the check was
  // given the names.
  constexpr void on_name(basic_string_view<Char> name) {
    check_arg_name(ctx_);
    current_ = checks_.find_name(name);
  }

  // A field without a spec: a custom argument's formatter parses the field's '}'.
  constexpr void put_field(const Char* position) {
    if (current_ < 0 || checks_.args[current_].kind != custom_kind) return;
    ctx_.advance_to(position);
    if (checks_.args[current_].has_parse) {
      const Char* p = checks_.args[current_].parse(ctx_);
      if (p == ctx_.end() || *p != Char('}')) format_fault::unknown_format_specifier();
    } else {
      check_custom_value(checks_.args[current_]);
    }
  }

  constexpr const Char* put_field_with_spec(const Char* first, const Char* last) {
    ctx_.advance_to(first);
    if (current_ < 0) return skip_named_spec(first, last);
    const checked_arg<Char>& arg = checks_.args[current_];
    if (arg.kind == custom_kind) {
      // A formatter whose parse only the run time can run may read anything as its
      // spec, and take arguments for it.
      if (!arg.has_parse) return check_custom_value(arg) ? ctx_.begin() : last - 1;
      const Char* p = arg.parse(ctx_);
      if (p == last || *p != Char('}')) format_fault::unknown_format_specifier();
      return p;
    }
    dynamic_field_spec<Char> spec;
    const Char* p = parse_builtin_spec(ctx_, arg.kind, spec);
    if (p == last || *p != Char('}')) format_fault::missing_closing_brace();
    return p;
  }

 private:
  // Runs the parse of the value of arg, a custom argument at run time, from ctx_ when
  // it is trap-safe, refusing a spec that does not end at a '}', and returns whether
  // it ran.
  constexpr bool check_custom_value(const checked_arg<Char>& arg) {
    return arg.custom && arg.custom->format(arg.custom->object, ctx_, nullptr);
  }

  // The spec of a field selected by name, whose argument, and so what its spec may
  // say, is known at run time only. Without nested fields it ends at the first '}',
  // and the scan goes on after it. A nested field (whose id may take part in the
  // numbering), a named argument with a formatter of its own (whose spec may be
  // anything) or a spec without its '}' end the scan.
  constexpr const Char* skip_named_spec(const Char* first, const Char* last) const {
    for (const Char* p = first; p != last && !opaque_names_; ++p) {
      if (*p == Char('}')) return p;
      if (*p == Char('{')) break;
    }
    return last - 1;
  }

  arg_checks<Char> checks_;  // what ctx_ checks: declared first, made first
  basic_format_parse_context<Char> ctx_;
  bool opaque_names_;
  int current_ = -1;  // the field's argument; -1 for one selected by name
};

// Runs the parse of a formatter F in a check.
template <typename F, typename Char>
constexpr const Char* run_constexpr_parse(basic_format_parse_context<Char>& ctx) {
  F f{};
  return f.parse(ctx);
}

// Whether F's parse can be constant-evaluated, probed on the spec of a field without
// one (its '}'): when it cannot (it is not constexpr, or it fails there), the default
// argument of the first parse_is_constexpr is no constant and that overload drops
// out.
template <typename F, typename Char>
constexpr bool probe_parse() {
  const Char closing[] = {Char('}')};
  basic_format_parse_context<Char> ctx(basic_string_view<Char>(closing, 1));
  F f{};
  f.parse(ctx);
  return true;
}
template <typename F, typename Char, bool = probe_parse<F, Char>()>
constexpr bool parse_is_constexpr(int) {
  return true;
}
template <typename F, typename Char>
constexpr bool parse_is_constexpr(...) {
  return false;
}

template <typename Char, typename T>
constexpr checked_arg<Char> checked_arg_of() {
  if constexpr (is_named_arg<T>::value) {
    return checked_arg_of<Char, std::remove_cv_t<typename T::value_type>>();
  } else {
    constexpr arg_kind kind = arg_mapper<buffer_context<Char>>::template kind_of<T>();
    if constexpr (kind == custom_kind) {
      using F = formatter<T, Char>;
      if constexpr (parse_is_constexpr<F, Char>(0))
        return {kind, true, &run_constexpr_parse<F, Char>};
      else
        return {kind, false, nullptr};
    } else {
      return {kind, false, nullptr};
    }
  }
}

// Checks format_str as a format string for arguments of the types Args (without cv
// or references) and returns true. In a constant evaluation, the first fault makes the
// program fail to compile, with its run-time message in the diagnostic; at run time it
// throws format_error.
template <typename Char, typename... Args>
constexpr bool check_format_string(basic_string_view<Char> format_str) {
  constexpr checked_arg<Char> args[] = {checked_arg_of<Char, Args>()...,
                                        {none_kind, false, nullptr}};
  constexpr bool has_names = (false || ... || is_named_arg<Args>::value);
  // A name may select any named argument: when one of them has a formatter of its own,
  // the spec of a field selected by name may be anything.
  constexpr bool opaque_names =
      (false || ... ||
       (is_named_arg<Args>::value && checked_arg_of<Char, Args>().kind == custom_kind));
  format_checker<Char> checker(format_str, args, static_cast<int>(sizeof...(Args)),
                               has_names, opaque_names);
  scan_format_string(format_str, checker);
  return true;
}

// Marks the types that ZANT_CHECKED makes: a constant string, S::view(), of code units
// S::char_type.
struct checked_string_tag {};
template <typename S>
using is_checked_string = std::is_base_of<checked_string_tag, S>;

// The code-unit type of a format string: a literal, a pointer, a std::basic_string, a
// std::basic_string_view, a basic_string_view or a ZANT_CHECKED string.
template <typename S, typename = void>
struct format_char {
  using type = typename text_char<S>::type;
};
template <typename S>
struct format_char<S, std::enable_if_t<is_checked_string<S>::value>> {
  using type = typename S::char_type;
};
template <typename S>
using format_char_t = typename format_char<remove_cvref_t<S>>::type;

template <typename S, typename Char>
struct is_format_source : std::is_same<format_char_t<S>, Char> {};

template <typename S>
struct is_std_string : std::false_type {};
template <typename C, typename Traits, typename Alloc>
struct is_std_string<std::basic_string<C, Traits, Alloc>> : std::true_type {};

template <typename Char>
constexpr basic_string_view<Char> to_format_view(const Char* s) {
  return basic_string_view<Char>(s);
}
template <typename Char>
constexpr basic_string_view<Char> to_format_view(basic_string_view<Char> s) {
  return s;
}
template <typename Char, typename Traits, typename Alloc>
basic_string_view<Char> to_format_view(const std::basic_string<Char, Traits, Alloc>& s) {
  return basic_string_view<Char>(s.data(), s.size());
}
template <typename Char, typename Traits>
constexpr basic_string_view<Char> to_format_view(std::basic_string_view<Char, Traits> s) {
  return basic_string_view<Char>(s.data(), s.size());
}
template <typename Char, typename S,
          typename = std::enable_if_t<is_checked_string<S>::value>>
constexpr basic_string_view<Char> to_format_view(const S&) {
  return S::view();
}

// The kind of an argument of type T as check_dynamic_spec<T> names it: one of the
// types the standard lists for it (bool, Char, the four integers, the three floats,
// const Char*, a string view of Char, const void*), or none_kind for any other type.
template <typename T, typename Char>
constexpr arg_kind dynamic_spec_kind() {
  if constexpr (std::is_same<T, const Char*>::value) {
    return cstring_kind;
  } else if constexpr (std::is_same<T, basic_string_view<Char>>::value ||
                       std::is_same<T, std::basic_string_view<Char>>::value) {
    return string_kind;
  } else if constexpr (std::is_same<T, const void*>::value) {
    return pointer_kind;
  } else if constexpr (std::is_same<T, bool>::value || std::is_same<T, Char>::value ||
                       std::is_same<T, int>::value || std::is_same<T, unsigned>::value ||
                       std::is_same<T, long long>::value ||
                       std::is_same<T, unsigned long long>::value ||
                       std::is_floating_point<T>::value) {
    return builtin_kind<T, Char>();
  } else {
    return none_kind;
  }
}

// Whether no two of Ts are the same type.
template <typename... Ts>
struct distinct_types : std::true_type {};
template <typename T, typename... Ts>
struct distinct_types<T, Ts...>
    : std::integral_constant<bool, !(std::is_same<T, Ts>::value || ...) &&
                                       distinct_types<Ts...>::value> {};

}  // namespace internal

}  // namespace v6
}  // namespace zant

#endif  // ZANT_INTERNAL_CHECKS_H_
