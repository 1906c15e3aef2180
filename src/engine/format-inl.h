// The driver of a formatting call and the bodies of the entry points: the spec
// builder, the driver that the scanner reports to, run_format with its forms for text
// that lies in the output, the built-in formatters' format, and what vformat and
// vformatted_size do. Instantiated for char and wchar_t by src/engine/format_narrow.cc
// and src/engine/format_wide.cc, which define the entry points with them.
#ifndef ZANT_SRC_ENGINE_FORMAT_INL_H_
#define ZANT_SRC_ENGINE_FORMAT_INL_H_

#include <climits>
#include <cstddef>
#include <string>

#include "src/engine/arg_writer.h"
#include "src/engine/counts.h"
#include "src/errors/fault_trap.h"
#include "zant/format.h"

namespace zant {
inline namespace v6 {
namespace internal {

// Fills a field_spec; the parse and format contexts serve nested width and
// precision fields, which take part in the call's argument numbering.
template <typename Char>
class spec_builder {
 public:
  using context = buffer_context<Char>;

  spec_builder(field_spec<Char>& spec, basic_format_parse_context<Char>& parse_ctx,
               context& ctx) noexcept
      : spec_(&spec), parse_ctx_(&parse_ctx), ctx_(&ctx) {}

  void on_fill(basic_string_view<Char> fill) { spec_->set_fill(fill.data(), fill.size()); }
  void on_align(alignment a) { spec_->align = a; }
  void on_sign(sign_mode s) { spec_->sign = s; }
  void on_hash() { spec_->alternate = true; }
  void on_zero() {
    spec_->align = alignment::numeric;
    spec_->set_zero_fill();
  }
  void on_width(int w) { spec_->width = w; }
  void on_precision(int p) { spec_->precision = p; }
  void end_precision() {}
  void on_localized() { spec_->localized = true; }
  void on_type(Char c) { spec_->type = type_code(c); }

  // Selects the argument of a nested id, with the numbering rules of fields.
  struct nested_id {
    spec_builder* self;
    arg_ref<context> arg;
    void on_auto() { arg = self->ctx_->arg_slot(self->parse_ctx_->next_arg_id()); }
    void on_index(int index) {
      self->parse_ctx_->check_arg_id(index);
      arg = self->ctx_->arg_slot(index);
    }
    void on_name(basic_string_view<Char> name) { arg = self->ctx_->arg_slot(name); }
  };
  nested_id nested() { return nested_id{this, {none_kind, nullptr}}; }
  void on_dynamic_width(const nested_id& id) { spec_->width = width_from_arg(id.arg); }
  void on_dynamic_precision(const nested_id& id) {
    spec_->precision = precision_from_arg(id.arg);
  }

 private:
  field_spec<Char>* spec_;
  basic_format_parse_context<Char>* parse_ctx_;
  context* ctx_;
};

// The per-call state: the two contexts and the argument of the field at hand. The
// target of scan_format_string.
template <typename Char>
class format_driver {
 public:
  using context = buffer_context<Char>;

  format_driver(buffer<Char>& out, basic_string_view<Char> format_str,
                basic_format_args<context> args, locale_handle loc)
      : parse_ctx_(format_str, &ctx_), ctx_(out, args, loc) {}

  // A literal run is mostly a few code units (": ", "%\n"), which copy_units copies
  // without memcpy's call.
  void append_text(const Char* first, const Char* last) {
    buffer<Char>& out = ctx_.out().container();
    size_t n = static_cast<size_t>(last - first);
    if (ZANT_LIKELY(n <= out.claim_limit())) {
      size_t old = out.size();
      out.resize(old + n);
      copy_units(first, n, out.data() + old);
    } else {
      out.append(first, last);
    }
  }
  void append_code_unit(Char c) { ctx_.out().container().push_back(c); }

  void on_auto() { current_ = ctx_.arg_slot(parse_ctx_.next_arg_id()); }
  void on_index(int index) {
    parse_ctx_.check_arg_id(index);
    current_ = ctx_.arg_slot(index);
  }
  void on_name(basic_string_view<Char> name) { current_ = ctx_.arg_slot(name); }

  // A field without a spec; position is its closing '}'.
  void put_field(const Char* position) {
    parse_ctx_.advance_to(position);
    arg_writer<Char>(ctx_, parse_ctx_, nullptr)
        .put_argument(current_.kind, *current_.value);
  }

  // A field with a spec starting at first (after the ':'); returns the field's
  // closing '}'. A spec that does not end at a '}' throws: "missing '}' in format
  // string", or for a user-defined type, whose formatter decides where its spec ends,
  // "unknown format specifier".
  ZANT_ALWAYS_INLINE const Char* put_field_with_spec(const Char* first, const Char* last) {
    parse_ctx_.advance_to(first);
    arg_kind kind = current_.kind;
    if (kind == custom_kind) {
      kind_slot<context, custom_kind>::get(*current_.value).format(parse_ctx_, ctx_);
      const Char* p = parse_ctx_.begin();
      if (p == last || *p != Char('}')) format_fault::unknown_format_specifier();
      return p;
    }
    ZANT_ASSERT(kind != named_arg_kind, "invalid argument type");
    field_spec<Char> spec;
    spec_validator<spec_builder<Char>> target(spec_builder<Char>(spec, parse_ctx_, ctx_),
                                              kind);
    const Char* p = parse_field_spec(first, last, target);
    if (p == last || *p != Char('}')) format_fault::missing_closing_brace();
    parse_ctx_.advance_to(p);
    arg_writer<Char>(ctx_, parse_ctx_, &spec)
        .put_argument(current_.kind, *current_.value);
    return p;
  }

 private:
  basic_format_parse_context<Char> parse_ctx_;
  context ctx_;
  // The argument of the field at hand, read in place; starts as none_kind.
  arg_ref<context> current_{none_kind, nullptr};
};

// What format_builtin does (core.h): the nested width and precision are read from
// ctx's arguments into a copy of the spec, by which the argument writer writes value.
template <typename Char>
void run_builtin_formatter(buffer_context<Char>& ctx, arg_kind kind,
                           const arg_value<buffer_context<Char>>& value,
                           const dynamic_field_spec<Char>& dynamic) {
  field_spec<Char> spec = dynamic.spec;
  if (dynamic.width.source != count_source::none)
    spec.width = width_from_arg(count_arg(ctx, dynamic.width));
  if (dynamic.precision.source != count_source::none)
    spec.precision = precision_from_arg(count_arg(ctx, dynamic.precision));
  // The parse context is read by custom arguments only, which take no built-in
  // formatter.
  basic_format_parse_context<Char> unused{basic_string_view<Char>()};
  ctx.advance_to(arg_writer<Char>(ctx, unused, &spec).put_argument(kind, value));
}

// Inlined into each entry point whatever the number of them: a call of its own costs
// vformat's "{}" path some eight instructions of register saving and argument
// passing.
#if defined(__GNUC__) || defined(__clang__)
#define ZANT_ENTRY_INLINE inline __attribute__((always_inline))
#else
#define ZANT_ENTRY_INLINE inline
#endif

// Formats format_str with args, appending to out.
template <typename Char>
ZANT_ENTRY_INLINE void run_format(buffer<Char>& out, basic_string_view<Char> format_str,
                                  basic_format_args<buffer_context<Char>> args,
                                  locale_handle loc) {
  format_driver<Char> driver(out, format_str, args, loc);
  // A format string that is one bare field, the most common call, skips the scan:
  // the scan would select the next automatic argument and write it the same way.
  if (format_str.size() == 2 && format_str[0] == Char('{') &&
      format_str[1] == Char('}')) {
    driver.on_auto();
    driver.put_field(format_str.begin() + 1);
    return;
  }
  // A format string that starts with a field with a spec ("{:>20}", "{:.2f}",
  // "{:.10f}:{:04}") writes that field before the scan, as the scan's first step
  // would, and leaves the scan the rest, if any.
  if (format_str.size() > 2 && format_str[0] == Char('{') && format_str[1] == Char(':')) {
    const Char* end = format_str.end();
    driver.on_auto();
    const Char* p = driver.put_field_with_spec(format_str.begin() + 2, end) + 1;
    if (p != end)
      scan_format_string(basic_string_view<Char>(p, static_cast<size_t>(end - p)),
                         driver);
    return;
  }
  scan_format_string(format_str, driver);
}

// Whether the format string or any text in args (strings, C strings, the names of
// named arguments) starts in buf's storage.
template <typename Char>
bool inputs_point_into_storage(const buffer<Char>& buf,
                               basic_string_view<Char> format_str,
                               basic_format_args<buffer_context<Char>> args) {
  return inputs_start_in(buf.data(), buf.capacity(), format_str, args);
}

// run_format for a call of which some text lies in out's storage. The output goes to
// a buffer of the call's own and is appended to out at the end, also when an
// exception leaves (output before an error stays, as in every call): until then out's
// storage is neither freed nor written, so that text reads as it was when the call
// started.
template <typename Char>
void run_format_aliased(buffer<Char>& out, basic_string_view<Char> format_str,
                        basic_format_args<buffer_context<Char>> args, locale_handle loc) {
  basic_memory_buffer<Char> own;
  ZANT_TRY { run_format(own, format_str, args, loc); }
  ZANT_CATCH_ALL {
    out.append(own.data(), own.data() + own.size());
    ZANT_RETHROW();
  }
  out.append(own.data(), own.data() + own.size());
}

// run_format for any call: through a buffer of its own when some text lies in out's
// storage.
template <typename Char>
void run_format_checked(buffer<Char>& out, basic_string_view<Char> format_str,
                        basic_format_args<buffer_context<Char>> args, locale_handle loc) {
  if (ZANT_UNLIKELY(inputs_point_into_storage(out, format_str, args)))
    run_format_aliased(out, format_str, args, loc);
  else
    run_format(out, format_str, args, loc);
}

// What vformat does: the text formatted into a memory buffer of the call's own (no
// text of the call can lie in it) and returned as a string.
template <typename Char>
ZANT_ENTRY_INLINE std::basic_string<Char> format_to_string(
    basic_string_view<Char> format_str, basic_format_args<buffer_context<Char>> args,
    locale_handle loc) {
  basic_memory_buffer<Char> buf;
  run_format(buf, format_str, args, loc);
  return std::basic_string<Char>(buf.data(), buf.size());
}

// What vformatted_size does: the length of the text, counted as it passes through a
// bounded buffer.
template <typename Char>
size_t formatted_size_of(basic_string_view<Char> format_str,
                         basic_format_args<buffer_context<Char>> args,
                         locale_handle loc) {
  bounded_buffer<Char, count_sink<Char>> buf{count_sink<Char>()};
  run_format(buf, format_str, args, loc);
  return buf.finish();
}

#if !ZANT_HAS_EXCEPTIONS
// What the check of a call knows: the format string and each argument's kind.
template <typename Char>
struct call_check {
  basic_string_view<Char> format_str;
  const checked_arg<Char>* args;  // count entries and one of none_kind
  int count;
  bool has_names;
  bool opaque_names;  // whether some named argument has a formatter of its own
  const checked_name<Char>* names;  // name_count entries, in the list's order
  int name_count;
};

template <typename Char>
ZANT_NOINLINE void run_call_check(const call_check<Char>& c) {
  format_checker<Char> checker(c.format_str, c.args, c.count, c.has_names, c.opaque_names,
                               c.names, c.name_count);
  scan_format_string(c.format_str, checker);
}

// Runs the check under a fault trap: the message of its first fault, or null. The
// check has only trivially destructible objects, which the jump out of it leaves.
template <typename Char>
const char* trapped_call_check(const call_check<Char>& c) {
  static_assert(std::is_trivially_destructible<format_checker<Char>>::value,
                "a fault trap jumps out of the check without running destructors");
  fault_trap trap;
  trap.message = nullptr;
  trap.outer = current_fault_trap();
  current_fault_trap() = &trap;
  if (setjmp(trap.landing) == 0) run_call_check(c);
  current_fault_trap() = trap.outer;
  return trap.message;
}

// The check of format_str against args that a compile-time check makes (format_checker
// over each argument's kind, and here the arguments' names too; a custom argument's
// spec by its formatter's parse where that may run under the trap, else left to the
// formatting): the message of the first fault, or null.
template <typename Char>
const char* check_call(basic_string_view<Char> format_str,
                       basic_format_args<buffer_context<Char>> args) {
  call_arg_checks<Char> checks(args);
  return trapped_call_check(
      call_check<Char>{format_str, checks.kinds.data(), checks.count, checks.has_names,
                       checks.opaque_names, checks.names.data(), checks.name_count()});
}
#endif

// What try_vformat_to does (see its declaration): with exceptions, the call with its
// format_error caught; without them, the check and then the call.
template <typename Char>
format_result<> try_format(buffer<Char>& buf, basic_string_view<Char> format_str,
                           basic_format_args<buffer_context<Char>> args) {
  size_t size = buf.size();
#if ZANT_HAS_EXCEPTIONS
  try {
    run_format_checked(buf, format_str, args, locale_handle());
  } catch (const format_error& e) {
    buf.resize(size);
    return format_result<>(failure_tag(), e.what());
  } catch (...) {
    buf.resize(size);
    throw;
  }
#else
  if (const char* message = check_call(format_str, args)) {
    ZANT_ASSERT(buf.size() == size, "a check wrote output");
    return format_result<>(failure_tag(), message);
  }
  run_format_checked(buf, format_str, args, locale_handle());
#endif
  return format_result<>();
}

// What try_vformat does: try_format into a memory buffer of the call's own.
template <typename Char>
format_result<std::basic_string<Char>> try_format_to_string(
    basic_string_view<Char> format_str, basic_format_args<buffer_context<Char>> args) {
  basic_memory_buffer<Char> buf;
  format_result<> r = try_format(buf, format_str, args);
  if (!r) return {failure_tag(), r.error()};
  return format_result<std::basic_string<Char>>(
      std::basic_string<Char>(buf.data(), buf.size()));
}

#undef ZANT_ENTRY_INLINE

}  // namespace internal
}  // namespace v6
}  // namespace zant

#endif  // ZANT_SRC_ENGINE_FORMAT_INL_H_
