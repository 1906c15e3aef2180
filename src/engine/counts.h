// Widths and precisions read from arguments: the count of a nested width or precision
// field, by the same rules for every formatter that has one.
#ifndef ZANT_SRC_ENGINE_COUNTS_H_
#define ZANT_SRC_ENGINE_COUNTS_H_

#include <climits>

#include "zant/core.h"

namespace zant {
inline namespace v6 {
namespace internal {

// Turns a width or precision argument into a count: signed values must not be
// negative, unsigned ones are taken as they are, anything else is refused (with the
// messages given, of fault_message).
struct count_reader {
  const char* negative_message;
  const char* not_integer_message;

  unsigned long long operator()(int v) const { return of_signed(v); }
  unsigned long long operator()(long long v) const { return of_signed(v); }
  unsigned long long operator()(unsigned v) const { return v; }
  unsigned long long operator()(unsigned long long v) const { return v; }
  template <typename T>
  unsigned long long operator()(T) const {
    throw_format_error(not_integer_message);
  }

  unsigned long long of_signed(long long v) const {
    if (v < 0) throw_format_error(negative_message);
    return static_cast<unsigned long long>(v);
  }
};

template <typename Context>
int count_from_arg(arg_ref<Context> arg, const char* negative_message,
                   const char* not_integer_message) {
  unsigned long long value = dispatch_kind(
      arg.kind, *arg.value, count_reader{negative_message, not_integer_message});
  if (value > static_cast<unsigned long long>(INT_MAX)) format_fault::number_is_too_big();
  return static_cast<int>(value);
}

template <typename Context>
int width_from_arg(arg_ref<Context> arg) {
  return count_from_arg(arg, fault_message::negative_width,
                        fault_message::width_is_not_integer);
}
template <typename Context>
int precision_from_arg(arg_ref<Context> arg) {
  return count_from_arg(arg, fault_message::negative_precision,
                        fault_message::precision_is_not_integer);
}

// The argument a nested width or precision field names, found by ctx's lookups
// ("argument index out of range", "argument not found").
template <typename Char>
arg_ref<buffer_context<Char>> count_arg(buffer_context<Char>& ctx,
                                        const count_ref<Char>& ref) {
  return ref.source == count_source::index ? ctx.arg_slot(ref.index)
                                           : ctx.arg_slot(ref.name);
}

}  // namespace internal
}  // namespace v6
}  // namespace zant

#endif  // ZANT_SRC_ENGINE_COUNTS_H_
