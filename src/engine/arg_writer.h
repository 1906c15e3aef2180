// The argument writer: one argument of a field written by its kind, through the one
// dispatch over kinds, and the "{}" writers of each kind built on it (put_sole).
#ifndef ZANT_SRC_ENGINE_ARG_WRITER_H_
#define ZANT_SRC_ENGINE_ARG_WRITER_H_

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <tuple>
#include <utility>

#include "src/engine/float_writer.h"
#include "src/engine/int128_writer.h"
#include "src/engine/output_writer.h"
#include "zant/core.h"

namespace zant {
inline namespace v6 {
namespace internal {

// An argument without a value (none_kind, or a 128-bit kind where the compiler has no
// such integers) reached a writer: the driver reports missing arguments first, so
// this is a bug.
[[noreturn]] inline void report_valueless_arg() {
  ZANT_ASSERT(false, "invalid argument type");
  std::abort();
}

// Writes one argument of a field, with the field's spec or (null) without one: one
// function call operator per value type of the kinds (what kind_slot gives), which is
// what the one dispatch (dispatch_kind) calls.
template <typename Char>
class arg_writer : public output_writer<Char> {
 public:
  using context = buffer_context<Char>;

  // spec is the field's own spec, or null; the float writer may adjust it in place
  // (the field is its last reader), which spares a copy. The locale's punctuation is
  // the call's, kept in ctx.
  arg_writer(context& ctx, basic_format_parse_context<Char>& parse_ctx,
             field_spec<Char>* spec) noexcept
      : output_writer<Char>(ctx.out().container(), &ctx.punctuation()),
        spec_(spec),
        ctx_(&ctx),
        parse_ctx_(&parse_ctx) {}
  // A writer of values without a spec or a call (the "{}" shortcut, put_sole),
  // for every kind but custom arguments.
  explicit arg_writer(buffer<Char>& out) noexcept
      : output_writer<Char>(out), spec_(nullptr), ctx_(nullptr), parse_ctx_(nullptr) {}
  // A writer of values with a spec but without a call (a prepared format string's
  // field, put_spec_field), for every kind but custom arguments: 'L' reads the global
  // locale, and the writer is called by its operators, not put_argument.
  arg_writer(buffer<Char>& out, field_spec<Char>* spec) noexcept
      : output_writer<Char>(out), spec_(spec), ctx_(nullptr), parse_ctx_(nullptr) {}

  // Writes arg and returns the output, where the format context continues.
  typename context::iterator put_argument(const basic_format_arg<context>& arg) {
    return put_argument(arg.kind(), arg.value());
  }
  // The same for an argument read in place: its kind and its value slot.
  typename context::iterator put_argument(arg_kind kind, const arg_value<context>& v) {
    dispatch_kind(kind, v, *this);
    return ctx_->out();
  }

  void operator()(int v) { this->put_integer(v, spec_); }
  void operator()(unsigned v) { this->put_integer(v, spec_); }
  void operator()(long long v) { this->put_integer(v, spec_); }
  void operator()(unsigned long long v) { this->put_integer(v, spec_); }
  void operator()(bool v) { this->put_bool(v, spec_); }
  void operator()(Char v) { this->put_char(v, spec_); }
  void operator()(float v) { put_float(v); }
  void operator()(double v) { put_float(v); }
#if ZANT_HAS_INT128
  // A 128-bit integer goes to its writers, which are linked by use as the float
  // writers are.
  void operator()(int128_t v) { put_int128(v); }
  void operator()(uint128_t v) { put_int128(v); }
  template <typename T>
  void put_int128(T v) {
#if ZANT_INT128_LINKED_BY_USE
    void (*writer)(output_writer<Char>&, T, const field_spec<Char>*) = &put_int128_arg;
    ZANT_ASSERT(writer != nullptr,
                "128-bit integer writers not linked: an argument was made without its "
                "slot");
#endif
    put_int128_arg(*this, v, spec_);
  }
#endif
  // Out of line, as the C string writer below: their calls, which are no tail calls,
  // would make the dispatch save registers for every field.
  ZANT_NOINLINE void operator()(long double v) { put_float(v); }
  // A float goes to the float writers. Where they are linked by use, making a float
  // argument is what links them; an argument slot written by hand without that would
  // find them missing, which is reported rather than jumped into.
  template <typename T>
  void put_float(T v) {
#if ZANT_FLOATS_LINKED_BY_USE
    void (*writer)(output_writer<Char>&, T, field_spec<Char>*) = &put_float_arg;
    ZANT_ASSERT(writer != nullptr,
                "float writers not linked: a float argument was made without its slot");
#endif
    put_float_arg(*this, v, spec_);
  }
  // A C string: as text, or with type 'p' its address (checked before the null test,
  // so "{:p}" of a null string prints 0x0).
  ZANT_NOINLINE void operator()(const Char* s) {
    check_type(cstring_kind);
    if (spec_ && spec_->type == 'p')
      this->put_pointer(reinterpret_cast<uintptr_t>(s), spec_);
    else
      this->put_cstring(s, spec_);
  }
  void operator()(basic_string_view<Char> s) {
    check_type(string_kind);
    this->put_text(s, spec_);
  }
  void operator()(const void* p) {
    check_type(pointer_kind);
    this->put_pointer(reinterpret_cast<uintptr_t>(p), spec_);
  }
  // A custom value formats itself through the call's contexts; the spec is its own.
  void operator()(typename basic_format_arg<context>::handle h) {
    h.format(*parse_ctx_, *ctx_);
  }
  [[noreturn]] void operator()(monostate) { report_valueless_arg(); }

 private:
  // Refuses a spec whose type is not one of kind's presentation types (kind_table).
  void check_type(arg_kind kind) const {
    if (spec_ && !kind_accepts_type(kind, spec_->type))
      format_fault::invalid_type_specifier();
  }

  field_spec<Char>* spec_;
  context* ctx_;                                 // null outside a call
  basic_format_parse_context<Char>* parse_ctx_;  // null outside a call
};

// What put_sole does (see core.h): the value of a kind-K slot, written as a field
// without a spec. The slot is rebuilt from the value and read through kind_slot, as
// the dispatch reads it, so the two paths cannot disagree; the compiler folds the
// slot away.
template <arg_kind K, typename Char>
void put_sole_value(buffer<Char>& out,
                    typename kind_slot<buffer_context<Char>, K>::type value) {
  arg_value<buffer_context<Char>> slot;
  kind_slot<buffer_context<Char>, K>::set(slot, value);
  arg_writer<Char>{out}(kind_slot<buffer_context<Char>, K>::get(slot));
}

template <arg_kind K, typename Char>
void put_sole(buffer<Char>& out,
              typename kind_slot<buffer_context<Char>, K>::type value) {
  put_sole_value<K>(out, value);
}

// The groups of kinds whose "{}" writers are compiled in units of their own: the
// floating-point kinds and the 128-bit integers, which are linked by use, and all
// the others.
enum class sole_group { common, floats, int128 };

template <size_t K>
constexpr sole_group sole_group_of() {
  if (kind_table[K].numeric && !kind_table[K].integral) return sole_group::floats;
  if (K == int128_kind || K == uint128_kind) return sole_group::int128;
  return sole_group::common;
}

// The address of put_sole<K, Char> for a kind the "{}" shortcut writes (a kind of
// kind_table with a value of its own, custom arguments excepted) of the group Group;
// else null.
template <sole_group Group, size_t K, typename Char>
constexpr auto sole_writer_of() {
  if constexpr (kind_table[K].has_value && K != custom_kind &&
                sole_group_of<K>() == Group)
    return &put_sole<static_cast<arg_kind>(K), Char>;
  else
    return nullptr;
}

// One entry per kind: the writers of the "{}" shortcut. Building it (in a variable
// the library defines, so that it is emitted) instantiates put_sole for every kind
// of the group that has one; src/engine/format_narrow.cc and src/engine/format_wide.cc
// do it for the common kinds, src/engine/float_writer_narrow.cc and
// src/engine/float_writer_wide.cc for the floating-point ones, and
// src/engine/int128_writer_narrow.cc and src/engine/int128_writer_wide.cc for the
// 128-bit integers.
template <typename Char, sole_group Group, size_t... K>
constexpr auto sole_writers(std::index_sequence<K...>) {
  return std::make_tuple(sole_writer_of<Group, K, Char>()...);
}

}  // namespace internal
}  // namespace v6
}  // namespace zant

#endif  // ZANT_SRC_ENGINE_ARG_WRITER_H_
