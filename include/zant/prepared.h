// zant prepared format strings: ZANT_PREPARED, a format string parsed once, at compile
// time, into steps (literal runs, and fields with their specs decoded and checked), the
// preparer that makes them (which also runs over a string chosen at run time), and the
// entry points that run them.
#ifndef ZANT_PREPARED_H_
#define ZANT_PREPARED_H_

#include <cstddef>
#include <cstdio>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "zant/format.h"

namespace zant {
inline namespace v6 {
namespace internal {

// What one step of a prepared format string does.
enum class step_kind : unsigned char {
  text,     // appends [first, first + size): literal text, "{{" and "}}" already one unit
  unit,     // appends the one code unit `unit`
  bare,     // writes argument `index`, of a built-in kind, as "{}" does
  spec,     // writes argument `index`, of a built-in kind, by spec.spec
  dynamic,  // the same with a nested width or precision, read from the arguments
  custom,   // argument `index` has a formatter of its own, whose spec starts at first
  named     // the argument named `name`; its spec (if any) starts at first
};

// One step of a prepared format string. A literal type: a constant format string's
// steps are a constant array. Text and specs point into the format string, which
// outlives the steps (a literal's static storage, or the run-time string's caller).
template <typename Char>
struct prepared_step {
  step_kind kind = step_kind::text;
  arg_kind arg = none_kind;  // the argument's kind, where a field selects it by index
  Char unit = 0;
  int index = 0;
  // The argument numbering before a custom field's spec, at which the parse of its
  // formatter resumes (see basic_format_parse_context::numbering_state).
  int numbering = 0;
  const Char* first = nullptr;
  size_t size = 0;  // of the text; of a spec, up to its closing '}'
  basic_string_view<Char> name;
  dynamic_field_spec<Char> spec;
};

// The driver of scan_format_string that prepares a format string: it selects each
// field's argument and checks its spec as format_checker does (the same numbering,
// the same spec parser with its validator and presentation checks, the same faults
// in the same order), and records what it found as steps. It runs in a constant
// evaluation for ZANT_PREPARED and at run time over a run-time string (for a string
// chosen at run time, and for tests that compare the two). With out null it only
// counts the steps.
template <typename Char>
class format_preparer {
 public:
  constexpr format_preparer(basic_string_view<Char> format_str,
                            const checked_arg<Char>* args, int count, bool has_names,
                            const checked_name<Char>* names, int name_count,
                            prepared_step<Char>* out) noexcept
      : checks_{args, count, has_names, names, name_count},
        ctx_(format_str, &checks_),
        out_(out) {}

  constexpr size_t size() const { return size_; }

  constexpr void append_text(const Char* first, const Char* last) {
    prepared_step<Char> s;
    if (last - first == 1) {
      s.kind = step_kind::unit;
      s.unit = *first;
    } else {
      s.first = first;
      s.size = static_cast<size_t>(last - first);
    }
    push(s);
  }
  constexpr void append_code_unit(Char c) {
    prepared_step<Char> s;
    s.kind = step_kind::unit;
    s.unit = c;
    push(s);
  }

  constexpr void on_auto() {
    current_ = ctx_.next_arg_id();
    check_arg_index(ctx_, current_);
  }
  constexpr void on_index(int index) {
    ctx_.check_arg_id(index);
    check_arg_index(ctx_, index);
    current_ = index;
  }
  constexpr void on_name(basic_string_view<Char> name) {
    check_arg_name(ctx_);
    current_ = checks_.find_name(name);
    name_ = name;
  }

  constexpr void put_field(const Char* position) {
    prepared_step<Char> s = field_step(position);
    if (s.kind == step_kind::custom) {
      ctx_.advance_to(position);
      parse_custom(s, position + 1);
    } else if (s.kind == step_kind::named) {
      s.size = 0;
    }
    push(s);
  }

  constexpr const Char* put_field_with_spec(const Char* first, const Char* last) {
    ctx_.advance_to(first);
    prepared_step<Char> s = field_step(first);
    const Char* p = first;
    if (s.kind == step_kind::named) {
      // Its argument, and so what its spec may say, is known at run time only: the
      // spec is parsed then, and must end at the first '}'.
      p = opaque_spec_end(first, last, false);
    } else if (s.kind == step_kind::custom) {
      p = parse_custom(s, last);
    } else {
      p = parse_builtin_spec(ctx_, s.arg, s.spec);
      if (p == last || *p != Char('}')) format_fault::missing_closing_brace();
      if (s.spec.width.source != count_source::none ||
          s.spec.precision.source != count_source::none)
        s.kind = step_kind::dynamic;
      else if (p != first)
        s.kind = step_kind::spec;
    }
    s.size = static_cast<size_t>(p - first);
    push(s);
    return p;
  }

 private:
  constexpr void push(const prepared_step<Char>& s) {
    if (out_) out_[size_] = s;
    ++size_;
  }

  // The step of the field whose argument was just selected, its spec at first.
  constexpr prepared_step<Char> field_step(const Char* first) {
    prepared_step<Char> s;
    s.first = first;
    if (current_ < 0) {
      s.kind = step_kind::named;
      s.name = name_;
      return s;
    }
    s.index = current_;
    s.arg = checks_.args[current_].kind;
    s.kind = s.arg == custom_kind ? step_kind::custom : step_kind::bare;
    current_ = -1;
    return s;
  }

  // A custom field's spec: parsed here by its formatter's parse where that can run
  // in a constant evaluation (which checks it, as a check does; the executor runs it
  // again, from the same numbering, to keep the parsed formatter), else kept to be
  // parsed when the call runs; then, unless the value's parse can run here, the spec
  // must end at the first '}' and hold no nested field, whose argument numbering only
  // that parse could tell. Returns the spec's end.
  constexpr const Char* parse_custom(prepared_step<Char>& s, const Char* last) {
    s.numbering = ctx_.numbering_state();
    const checked_arg<Char>& arg = checks_.args[s.index];
    if (!arg.has_parse) {
      // At run time the value's own parse may run here, where it can (a trap-safe
      // one: it only parses), in a context of its own that, as a call's, checks no
      // arguments (the call reads them when it formats): its faults are the call's,
      // and it tells where the spec ends and what the numbering is after it.
      if (arg.custom) {
        basic_format_parse_context<Char> own(
            basic_string_view<Char>(s.first, static_cast<size_t>(last - s.first)));
        own.resume_numbering(s.numbering);
        if (arg.custom->format(arg.custom->object, own, nullptr)) {
          ctx_.resume_numbering(own.numbering_state());
          return own.begin();
        }
      }
      return opaque_spec_end(s.first, last, true);
    }
    const Char* p = arg.parse(ctx_);
    if (p == last || *p != Char('}')) format_fault::unknown_format_specifier();
    return p;
  }

  // The first '}' from first: the end of a spec parsed at run time. Without one the
  // fault is the field's: a formatter's parse would end at the string's end ("unknown
  // format specifier"), the spec parser would miss its '}'.
  constexpr const Char* opaque_spec_end(const Char* first, const Char* last,
                                        bool custom) const {
    for (const Char* p = first; p != last; ++p) {
      if (*p == Char('}')) return p;
      if (*p == Char('{')) format_fault::nested_field_not_preparable();
    }
    if (custom) format_fault::unknown_format_specifier();
    format_fault::missing_closing_brace();
  }

  arg_checks<Char> checks_;  // what ctx_ checks: declared first, made first
  basic_format_parse_context<Char> ctx_;
  prepared_step<Char>* out_;
  size_t size_ = 0;
  int current_ = -1;  // the field's argument; -1 for one selected by a name
  basic_string_view<Char> name_;
};

// Prepares format_str for arguments of the kinds args (count entries and one of
// none_kind after them) into out (null: only counts) and returns the number of steps.
template <typename Char>
constexpr size_t prepare_format(basic_string_view<Char> format_str,
                                const checked_arg<Char>* args, int count, bool has_names,
                                prepared_step<Char>* out,
                                const checked_name<Char>* names = nullptr,
                                int name_count = 0) {
  format_preparer<Char> preparer(format_str, args, count, has_names, names, name_count,
                                 out);
  scan_format_string(format_str, preparer);
  return preparer.size();
}

// A prepared string as the library's loop takes it: the string and its steps, one
// constant that a call site hands on by its address.
template <typename Char>
struct prepared_steps {
  basic_string_view<Char> format_str;
  const prepared_step<Char>* steps;
  size_t count;
};

// N steps (at least one entry, so that an empty string has an array too).
template <typename Char, size_t N>
struct step_array {
  prepared_step<Char> steps[N == 0 ? 1 : N];
};

// Marks the types that ZANT_PREPARED makes: a constant string, S::view(), of code
// units S::char_type.
struct prepared_string_tag {};
template <typename S>
using is_prepared_string = std::is_base_of<prepared_string_tag, remove_cvref_t<S>>;

// What preparing the constant format string S for arguments of the types Args
// starts from: the arguments' kinds as a check knows them, and the count of steps.
template <typename S, typename... Args>
struct prepared_input {
  using Char = typename S::char_type;
  static constexpr checked_arg<Char> kinds[] = {checked_arg_of<Char, Args>()...,
                                                {none_kind, false, nullptr}};
  static constexpr bool has_names = (false || ... || is_named_arg<Args>::value);
  static constexpr int arg_count = static_cast<int>(sizeof...(Args));
  static constexpr size_t count_steps() {
    return prepare_format<Char>(S::view(), kinds, arg_count, has_names, nullptr);
  }
};

// Whether S prepares for Args without a fault: when it does not, the default argument
// of the first overload is no constant and that overload drops out, so that the fault
// is reported once, by the executor (prepared_executor::run), and nothing else
// fails after it.
template <typename In, size_t = In::count_steps()>
constexpr bool prepares(int) {
  return true;
}
template <typename In>
constexpr bool prepares(...) {
  return false;
}

// The steps of the constant format string S for arguments of the types Args, made
// at compile time: a fault of the string, or of a spec against its argument, does
// not compile.
template <typename S, typename... Args>
struct prepared_plan : prepared_input<S, Args...> {
  using input = prepared_input<S, Args...>;
  using char_type = typename S::char_type;
  using Char = char_type;
  using input::arg_count;
  using input::has_names;
  using input::kinds;
  static constexpr bool ok = prepares<input>(0);
  static constexpr size_t size = ok ? input::count_steps() : 0;

  static constexpr step_array<Char, size> make() {
    step_array<Char, size> a{};
    if (ok) prepare_format<Char>(S::view(), kinds, arg_count, has_names, a.steps);
    return a;
  }
  static constexpr step_array<Char, size> steps = make();
  static constexpr prepared_steps<Char> ref = {S::view(), steps.steps, size};

  // Whether a step needs the call's format context: a nested count, a custom field,
  // a name, or an argument list with names (read through the run-time steps).
  static constexpr bool needs_context() {
    if (has_names) return true;
    for (size_t i = 0; i < size; ++i) {
      step_kind k = steps.steps[i].kind;
      if (k == step_kind::dynamic || k == step_kind::custom || k == step_kind::named)
        return true;
    }
    return false;
  }
  // Whether some step is a field with a formatter of its own, whose parse may have run
  // at compile time.
  static constexpr bool has_custom_steps() {
    for (size_t i = 0; i < size; ++i)
      if (steps.steps[i].kind == step_kind::custom) return true;
    return false;
  }
  // Whether some field writes text (a string or a C string argument), which may lie
  // in the output's storage.
  static constexpr bool writes_text() {
    for (size_t i = 0; i < size; ++i) {
      arg_kind k = steps.steps[i].arg;
      if (k == string_kind || k == cstring_kind) return true;
    }
    return false;
  }
};

// The parts of a call that the executor runs in the library besides put_spec_field:
// one step of any kind in a call (the format context, the format string whose end a
// formatter's parse sees), and all of a run-time prepared string's steps.
// A field of kind K by its spec (a prepared string's, decoded at compile time), without
// a call: as put_sole writes a field without one. Compiled into the library for every
// kind of kind_table that holds a value, custom arguments excepted.
template <arg_kind K, typename Char>
ZANT_API void put_spec_field(buffer<Char>& out,
                             typename kind_slot<buffer_context<Char>, K>::type value,
                             const field_spec<Char>& spec);
ZANT_API void run_prepared_step(buffer_context<char>& ctx, string_view format_str,
                                const prepared_step<char>& step);
ZANT_API void run_prepared_step(buffer_context<wchar_t>& ctx, wstring_view format_str,
                                const prepared_step<wchar_t>& step);
// The text of fill(buffer, args) (the executor of one call) as a string, and printed
// to f: the memory buffer and the copy are made here, once, rather than at each call.
using prepared_fill = void (*)(buffer<char>&, const void* args);
using wprepared_fill = void (*)(buffer<wchar_t>&, const void* args);
ZANT_API std::string format_prepared(prepared_fill fill, const void* args);
ZANT_API std::wstring format_prepared(wprepared_fill fill, const void* args);
ZANT_API void print_prepared(std::FILE* f, prepared_fill fill, const void* args);
ZANT_API void print_prepared(std::FILE* f, wprepared_fill fill, const void* args);
// The text of steps run over args as a string, and printed to f: what format and
// print of a constant string whose steps need no formatter of a program's run, so that
// their call sites are an argument list and a call, as a run-time string's are.
ZANT_API std::string format_steps(const prepared_steps<char>& steps, format_args args);
ZANT_API std::wstring format_steps(const prepared_steps<wchar_t>& steps,
                                   wformat_args args);
ZANT_API void print_steps(std::FILE* f, const prepared_steps<char>& steps,
                          format_args args);
ZANT_API void print_steps(std::FILE* f, const prepared_steps<wchar_t>& steps,
                          wformat_args args);
ZANT_API void run_prepared(buffer<char>& out, string_view format_str,
                           const prepared_step<char>* steps, size_t count,
                           format_args args);
ZANT_API void run_prepared(buffer<wchar_t>& out, wstring_view format_str,
                           const prepared_step<wchar_t>* steps, size_t count,
                           wformat_args args);

// The value of an argument as its slot stores it: a named argument's value.
template <typename T>
constexpr const auto& unnamed(const T& v) {
  if constexpr (is_named_arg<T>::value)
    return v.value;
  else
    return v;
}

// Appends a prepared string's literal text: one function that every call site shares,
// which keeps the steps' code small.
template <typename Char>
ZANT_NOINLINE void append_units(buffer<Char>& out, const Char* first, size_t size) {
  out.append(first, first + size);
}

// The parse of the formatter F of a custom field, run in a constant evaluation from
// the step's numbering so that the parsed formatter is a constant.
template <typename P, size_t I, typename F>
constexpr F parsed_formatter() {
  using Char = typename P::Char;
  constexpr const prepared_step<Char>& s = P::steps.steps[I];
  arg_checks<Char> checks{P::kinds, P::arg_count, P::has_names};
  basic_string_view<Char> view = P::S_view();
  basic_format_parse_context<Char> ctx(view, &checks);
  ctx.resume_numbering(s.numbering);
  ctx.advance_to(s.first);
  F f{};
  f.parse(ctx);
  return f;
}

// The executor of a constant prepared string: one step after another, each known at
// compile time: text is appended, a field without a spec of a built-in kind goes
// straight to its kind's "{}" writer, a field with a spec to the writer of its kind
// with the spec made at compile time, a custom field whose formatter's parse ran at
// compile time to a copy of that formatter, and the rest to run_prepared_step.
template <typename S, typename... Args>
struct prepared_executor {
  using Char = typename S::char_type;
  struct plan : prepared_plan<S, Args...> {
    static constexpr basic_string_view<Char> S_view() { return S::view(); }
  };
  using mapper = arg_mapper<buffer_context<Char>>;

  template <size_t I>
  static constexpr const prepared_step<Char>& step() {
    return plan::steps.steps[I];
  }

  // The step I without a format context.
  template <size_t I>
  static ZANT_ALWAYS_INLINE void run_plain(buffer<Char>& out,
                                           const std::tuple<const Args&...>& args) {
    constexpr const prepared_step<Char>& s = step<I>();
    if constexpr (s.kind == step_kind::unit) {
      out.push_back(s.unit);
    } else if constexpr (s.kind == step_kind::text) {
      append_units(out, s.first, s.size);
    } else if constexpr (s.kind == step_kind::bare || s.kind == step_kind::spec) {
      constexpr arg_kind k = s.arg;
      const auto& v = unnamed(std::get<static_cast<size_t>(s.index)>(args));
      if constexpr (s.kind == step_kind::bare) {
        put_sole<k>(out, mapper::slot_value(v));
      } else {
        auto value = mapper::slot_value(v);
        // Storing the value into a slot is what links the writers of the kinds that
        // are linked by use (floats, 128-bit integers); the store itself folds away.
        arg_value<buffer_context<Char>> link;
        kind_slot<buffer_context<Char>, k>::set(link, value);
        put_spec_field<k>(out, value, s.spec.spec);
      }
    }
  }

  // The step I in a call with a format context.
  template <size_t I>
  static ZANT_ALWAYS_INLINE void run_in_context(buffer_context<Char>& ctx,
                                                const std::tuple<const Args&...>& args) {
    constexpr const prepared_step<Char>& s = step<I>();
    if constexpr (plan::has_names || s.kind == step_kind::named) {
      run_prepared_step(ctx, S::view(), s);
    } else if constexpr (s.kind == step_kind::dynamic) {
      const auto& v = unnamed(std::get<static_cast<size_t>(s.index)>(args));
      arg_value<buffer_context<Char>> slot;
      mapper::fill(slot, v);
      format_builtin(ctx, s.arg, slot, s.spec);
    } else if constexpr (s.kind == step_kind::custom) {
      using T =
          remove_cvref_t<decltype(unnamed(std::get<static_cast<size_t>(s.index)>(args)))>;
      using F = formatter<T, Char>;
      if constexpr (plan::kinds[s.index].has_parse) {
        static constexpr F parsed = parsed_formatter<plan, I, F>();
        F f = parsed;
        call_format(f, unnamed(std::get<static_cast<size_t>(s.index)>(args)), ctx);
      } else {
        run_prepared_step(ctx, S::view(), s);
      }
    } else {
      run_plain<I>(ctx.out().container(), args);
    }
  }

  template <size_t... I>
  static void run(buffer<Char>& out, const Args&... args, std::index_sequence<I...>) {
    std::tuple<const Args&...> refs(args...);
    if constexpr (!plan::ok) {
      // The fault of the string, reported here alone.
      constexpr size_t fault = plan::input::count_steps();
      static_cast<void>(fault);
    } else if constexpr (plan::needs_context()) {
      auto store = make_format_args<buffer_context<Char>>(args...);
      buffer_context<Char> ctx(out, basic_format_args<buffer_context<Char>>(store));
      (run_in_context<I>(ctx, refs), ...);
    } else {
      (run_plain<I>(out, refs), ...);
      static_cast<void>(refs);
    }
  }

  // Appends the text to out, which no argument's text may lie in.
  static void format_unaliased(buffer<Char>& out, const Args&... args) {
    run(out, args..., std::make_index_sequence<plan::size>());
  }

  // Appends the text to out; text of an argument that lies in out's storage is read
  // as it was when the call started (through a buffer of the call's own).
  static void format_to(buffer<Char>& out, const Args&... args) {
    if constexpr (plan::writes_text() || plan::needs_context()) {
      if (ZANT_UNLIKELY((arg_points_into_storage(out, args) || ...))) {
        basic_memory_buffer<Char> own;
        ZANT_TRY { format_unaliased(own, args...); }
        ZANT_CATCH_ALL {
          out.append(own.data(), own.data() + own.size());
          ZANT_RETHROW();
        }
        out.append(own.data(), own.data() + own.size());
        return;
      }
    }
    format_unaliased(out, args...);
  }

  // format_unaliased of the arguments that args points to (a tuple of references):
  // what the library's format_prepared and print_prepared call.
  static void fill(buffer<Char>& out, const void* args) {
    const auto& refs = *static_cast<const std::tuple<const Args&...>*>(args);
    std::apply([&out](const Args&... a) { format_unaliased(out, a...); }, refs);
  }

  // The text as a string. One integer field alone builds its string directly, as
  // format("{}", n) does.
  static std::basic_string<Char> format(const Args&... args) {
    if constexpr (sizeof...(Args) == 1 && (has_integer_kind<Char, Args>() && ...)) {
      if constexpr (is_sole_field(S::view())) return integer_text<Char>(args...);
    }
    if constexpr (in_library()) {
      auto store = make_format_args<buffer_context<Char>>(args...);
      return format_steps(plan::ref, basic_format_args<buffer_context<Char>>(store));
    } else {
      std::tuple<const Args&...> refs(args...);
      return format_prepared(&fill, &refs);
    }
  }
  static void print(std::FILE* f, const Args&... args) {
    if constexpr (in_library()) {
      auto store = make_format_args<buffer_context<Char>>(args...);
      print_steps(f, plan::ref, basic_format_args<buffer_context<Char>>(store));
    } else {
      std::tuple<const Args&...> refs(args...);
      print_prepared(f, &fill, &refs);
    }
  }

  // Whether format and print run the steps in the library's loop: where no step keeps
  // a formatter parsed at compile time (and the string prepares), the text goes to a
  // string or a stream anyway, and a call site of an argument list and a call is
  // smaller than the steps' own code.
  static constexpr bool in_library() { return plan::ok && !plan::has_custom_steps(); }
};

template <typename S, typename... Args>
using prepared_for = prepared_executor<remove_cvref_t<S>, remove_cvref_t<Args>...>;

template <typename S, typename Char>
using if_prepared =
    std::enable_if_t<is_prepared_string<S>::value &&
                     std::is_same<typename remove_cvref_t<S>::char_type, Char>::value>;

// The steps of a format string chosen at run time, prepared by the code that prepares
// a constant one, for the kinds (and names) of the arguments args: what the executor
// runs with a list of those arguments. Throws format_error for a fault of the string
// or of a spec, as the call would.
template <typename Char>
class runtime_prepared {
 public:
  runtime_prepared(basic_string_view<Char> format_str,
                   basic_format_args<buffer_context<Char>> args)
      : format_str_(format_str) {
    call_arg_checks<Char> checks(args);
    size_t size = prepare_format<Char>(format_str, checks.kinds.data(), checks.count,
                                       checks.has_names, nullptr, checks.names.data(),
                                       checks.name_count());
    steps_.resize(size);
    prepare_format(format_str, checks.kinds.data(), checks.count, checks.has_names,
                   steps_.data(), checks.names.data(), checks.name_count());
  }

  // Appends the text of args (of the kinds the steps were prepared for) to out.
  void format_to(buffer<Char>& out, basic_format_args<buffer_context<Char>> args) const {
    run_prepared(out, format_str_, steps_.data(), steps_.size(), args);
  }
  std::basic_string<Char> format(basic_format_args<buffer_context<Char>> args) const {
    basic_memory_buffer<Char> buf;
    format_to(buf, args);
    return std::basic_string<Char>(buf.data(), buf.size());
  }
  const prepared_step<Char>* steps() const noexcept { return steps_.data(); }
  size_t size() const noexcept { return steps_.size(); }

 private:
  basic_string_view<Char> format_str_;
  basic_memory_buffer<prepared_step<Char>, 16> steps_;
};

}  // namespace internal

// ZANT_PREPARED("...") is the format string "..." prepared at compile time: its literal
// runs and fields are parsed once, when the program compiles, into steps, each field's
// spec decoded and checked against its argument's type with the checks of a
// compile-time check, so that a call scans and parses nothing. format, format_to (a
// buffer, an output iterator), format_to_n, formatted_size and print take it as they
// take any format string, with the same output. s is a string literal (L"..." for wide
// text), or a constant a local class may name.
#define ZANT_PREPARED(s)                                                  \
  [] {                                                                    \
    struct zant_prepared_string : ::zant::internal::prepared_string_tag { \
      using char_type = ::zant::internal::format_char_t<decltype(s)>;     \
      static constexpr ::zant::basic_string_view<char_type> view() {      \
        return ::zant::internal::to_format_view<char_type>(s);            \
      }                                                                   \
    };                                                                    \
    return zant_prepared_string{};                                        \
  }()

template <typename S, typename... Args, typename = internal::if_prepared<S, char>>
std::string format(const S&, const Args&... args) {
  return internal::prepared_for<S, Args...>::format(args...);
}
template <typename S, typename... Args, typename = internal::if_prepared<S, wchar_t>,
          typename = void>
std::wstring format(const S&, const Args&... args) {
  return internal::prepared_for<S, Args...>::format(args...);
}

template <typename S, typename... Args, typename = internal::if_prepared<S, char>>
buffer<char>& format_to(buffer<char>& buf, const S&, const Args&... args) {
  internal::prepared_for<S, Args...>::format_to(buf, args...);
  return buf;
}
template <typename S, typename... Args, typename = internal::if_prepared<S, wchar_t>>
buffer<wchar_t>& format_to(buffer<wchar_t>& buf, const S&, const Args&... args) {
  internal::prepared_for<S, Args...>::format_to(buf, args...);
  return buf;
}
template <typename S, typename... Args, typename = internal::if_prepared<S, char>>
buffer_appender<char> format_to(buffer_appender<char> out, const S&,
                                const Args&... args) {
  internal::prepared_for<S, Args...>::format_to(out.container(), args...);
  return out;
}
template <typename S, typename... Args, typename = internal::if_prepared<S, wchar_t>>
buffer_appender<wchar_t> format_to(buffer_appender<wchar_t> out, const S&,
                                   const Args&... args) {
  internal::prepared_for<S, Args...>::format_to(out.container(), args...);
  return out;
}

// Into any other output iterator: the text is made in a buffer of the call's own and
// then written through out in one piece, so that out is untouched until the call has
// read all of its arguments.
template <typename OutputIt, typename S, typename... Args,
          typename Char = typename internal::remove_cvref_t<S>::char_type,
          typename = internal::if_prepared<S, Char>,
          typename = internal::if_output_iterator<OutputIt, Char>>
OutputIt format_to(OutputIt out, const S&, const Args&... args) {
  basic_memory_buffer<Char> buf;
  internal::prepared_for<S, Args...>::format_unaliased(buf, args...);
  return internal::copy_units(buf.data(), buf.size(), out);
}

// At most n code units of the text through out, and the length of the whole text.
template <typename OutputIt, typename S, typename... Args,
          typename Char = typename internal::remove_cvref_t<S>::char_type,
          typename = internal::if_prepared<S, Char>,
          typename = internal::if_output_iterator<OutputIt, Char>>
format_to_n_result<OutputIt> format_to_n(OutputIt out, ptrdiff_t n, const S&,
                                         const Args&... args) {
  basic_memory_buffer<Char> buf;
  internal::prepared_for<S, Args...>::format_unaliased(buf, args...);
  size_t limit = internal::unit_limit(n);
  out = internal::copy_units(buf.data(), buf.size() < limit ? buf.size() : limit, out);
  return format_to_n_result<OutputIt>{out, static_cast<ptrdiff_t>(buf.size())};
}

// The length of the text, counted as it passes through a bounded buffer.
template <typename S, typename... Args,
          typename Char = typename internal::remove_cvref_t<S>::char_type,
          typename = internal::if_prepared<S, Char>>
size_t formatted_size(const S&, const Args&... args) {
  internal::bounded_buffer<Char, internal::count_sink<Char>> buf{
      internal::count_sink<Char>()};
  internal::prepared_for<S, Args...>::format_unaliased(buf, args...);
  return buf.finish();
}

// Formats the text and writes it to f (stdout) as print does, with one write.
template <typename S, typename... Args,
          typename Char = typename internal::remove_cvref_t<S>::char_type,
          typename = internal::if_prepared<S, Char>>
void print(std::FILE* f, const S&, const Args&... args) {
  internal::prepared_for<S, Args...>::print(f, args...);
}
template <typename S, typename... Args,
          typename Char = typename internal::remove_cvref_t<S>::char_type,
          typename = internal::if_prepared<S, Char>>
void print(const S& s, const Args&... args) {
  print(stdout, s, args...);
}

}  // namespace v6
}  // namespace zant

#endif  // ZANT_PREPARED_H_
