// The run-time parts of prepared format strings (zant/prepared.h): a built-in field by
// a spec decoded at compile time, one step of any kind in a call, and the loop over the
// steps of a string prepared at run time. Instantiated for char and wchar_t by
// src/engine/prepared_narrow.cc and src/engine/prepared_wide.cc.
#ifndef ZANT_SRC_ENGINE_PREPARED_INL_H_
#define ZANT_SRC_ENGINE_PREPARED_INL_H_

#include "src/engine/arg_writer.h"
#include "src/engine/counts.h"
#include "src/engine/format-inl.h"
#include "zant/prepared.h"

namespace zant {
inline namespace v6 {
namespace internal {

// A field of kind K by a spec decoded at compile time, which needs nothing of a call:
// the writer's copy of the spec (the float writer adjusts its own), the global locale
// for 'L'. The value is read through its slot, as the dispatch reads it, except for the
// kinds whose writers are linked by use: storing one into a slot here would make every
// program that prepares a string link them, so the value goes to its writer as it is
// (a float or a 128-bit integer, the slot's own type), and the program's call, which
// stores it into a slot of its own, links them.
template <arg_kind K, typename Char>
void put_spec_field(buffer<Char>& out,
                    typename kind_slot<buffer_context<Char>, K>::type value,
                    const field_spec<Char>& spec) {
  field_spec<Char> own = spec;
  if constexpr (sole_group_of<K>() != sole_group::common) {
    arg_writer<Char>(out, &own)(value);
  } else {
    arg_value<buffer_context<Char>> slot;
    kind_slot<buffer_context<Char>, K>::set(slot, value);
    arg_writer<Char>(out, &own)(kind_slot<buffer_context<Char>, K>::get(slot));
  }
}

// The address of put_spec_field<K, Char> for a kind of kind_table with a value of its
// own, custom arguments excepted; else null. (The float and 128-bit writers that some
// of them call are linked by use: a program that makes no such argument reaches none.)
template <size_t K, typename Char>
constexpr auto spec_writer_of() {
  if constexpr (kind_table[K].has_value && K != custom_kind)
    return &put_spec_field<static_cast<arg_kind>(K), Char>;
  else
    return nullptr;
}

// One entry per kind: building it (in a variable the library defines) instantiates
// put_spec_field for every kind that has one.
template <typename Char, size_t... K>
constexpr auto spec_writers(std::index_sequence<K...>) {
  return std::make_tuple(spec_writer_of<K, Char>()...);
}

// A field that the format driver writes as it would from the string: a custom
// argument's formatter parses its spec (from the numbering it had there) and formats,
// a named argument's spec is parsed by the spec parser for the kind found.
template <typename Char>
void put_parsed_field(buffer_context<Char>& ctx, basic_string_view<Char> format_str,
                      const prepared_step<Char>& s, arg_ref<buffer_context<Char>> arg) {
  basic_format_parse_context<Char> parse_ctx(
      basic_string_view<Char>(s.first, static_cast<size_t>(format_str.end() - s.first)),
      &ctx);
  parse_ctx.resume_numbering(s.numbering);
  bool has_spec = s.size != 0 || *s.first != Char('}');
  if (arg.kind == custom_kind || !has_spec) {
    // As the driver: a custom argument's parse starts after the ':' or at the '}'.
    arg_writer<Char>(ctx, parse_ctx, nullptr).put_argument(arg.kind, *arg.value);
    return;
  }
  field_spec<Char> spec;
  spec_validator<spec_builder<Char>> target(spec_builder<Char>(spec, parse_ctx, ctx),
                                            arg.kind);
  const Char* last = format_str.end();
  const Char* p = parse_field_spec(s.first, last, target);
  if (p == last || *p != Char('}')) format_fault::missing_closing_brace();
  arg_writer<Char>(ctx, parse_ctx, &spec).put_argument(arg.kind, *arg.value);
}

// One step in a call, whatever its kind: what the executor of a string prepared at
// run time does for each, and a constant one for its steps that need the call.
template <typename Char>
void run_step(buffer_context<Char>& ctx, basic_string_view<Char> format_str,
              const prepared_step<Char>& s) {
  buffer<Char>& out = ctx.out().container();
  switch (s.kind) {
    case step_kind::unit:
      out.push_back(s.unit);
      return;
    case step_kind::text:
      out.append(s.first, s.first + s.size);
      return;
    case step_kind::named:
      put_parsed_field(ctx, format_str, s, ctx.arg_slot(s.name));
      return;
    default:
      break;
  }
  arg_ref<buffer_context<Char>> arg = ctx.arg_slot(s.index);
  switch (s.kind) {
    case step_kind::bare: {
      basic_format_parse_context<Char> unused{basic_string_view<Char>()};
      arg_writer<Char>(ctx, unused, nullptr).put_argument(arg.kind, *arg.value);
      return;
    }
    case step_kind::spec: {
      field_spec<Char> spec = s.spec.spec;
      basic_format_parse_context<Char> unused{basic_string_view<Char>()};
      arg_writer<Char>(ctx, unused, &spec).put_argument(arg.kind, *arg.value);
      return;
    }
    case step_kind::dynamic:
      run_builtin_formatter(ctx, arg.kind, *arg.value, s.spec);
      return;
    default:
      put_parsed_field(ctx, format_str, s, arg);
      return;
  }
}

template <typename Char>
void run_steps(buffer<Char>& out, basic_string_view<Char> format_str,
               const prepared_step<Char>* steps, size_t count,
               basic_format_args<buffer_context<Char>> args) {
  buffer_context<Char> ctx(out, args);
  for (size_t i = 0; i < count; ++i) run_step(ctx, format_str, steps[i]);
}

}  // namespace internal
}  // namespace v6
}  // namespace zant

#endif  // ZANT_SRC_ENGINE_PREPARED_INL_H_
