// The engine for char: the writers instantiated for narrow text, and the entry points
// of narrow text, each a body of src/engine/format-inl.h. (src/engine/format_wide.cc
// is the same for wchar_t: a program that formats narrow text only links none of it.)
#include "src/engine/format-inl.h"
#include "src/engine/output_writer-inl.h"

namespace zant {
inline namespace v6 {
namespace internal {

template class output_writer<char>;
template class arg_writer<char>;

// Instantiates put_sole<K, char> for every kind that has one, the floating-point
// kinds and the 128-bit integers excepted (src/engine/float_writer_narrow.cc,
// src/engine/int128_writer_narrow.cc).
extern const auto narrow_sole_writers =
    sole_writers<char, sole_group::common>(std::make_index_sequence<custom_kind + 1>());

void append_decimal(buffer<char>& out, int value) {
  output_writer<char>(out).put_integer(value, nullptr);
}

void vformat_to_unaliased(buffer<char>& buf, string_view format_str, format_args args) {
  run_format(buf, format_str, args, locale_handle());
}
void vformat_to_aliased(buffer<char>& buf, string_view format_str, format_args args,
                        locale_handle loc) {
  run_format_aliased(buf, format_str, args, loc);
}

void format_builtin(buffer_context<char>& ctx, arg_kind kind,
                    const arg_value<buffer_context<char>>& value,
                    const dynamic_field_spec<char>& spec) {
  run_builtin_formatter(ctx, kind, value, spec);
}

}  // namespace internal

std::string vformat(string_view format_str, format_args args) {
  return internal::format_to_string(format_str, args, locale_handle());
}
#if ZANT_LOCALE
std::string vformat(const std::locale& loc, string_view format_str, format_args args) {
  return internal::format_to_string(format_str, args, locale_handle(loc));
}
#endif

size_t vformatted_size(string_view format_str, format_args args) {
  return internal::formatted_size_of(format_str, args, locale_handle());
}
#if ZANT_LOCALE
size_t vformatted_size(const std::locale& loc, string_view format_str, format_args args) {
  return internal::formatted_size_of(format_str, args, locale_handle(loc));
}
#endif

buffer<char>& vformat_to(buffer<char>& buf, string_view format_str, format_args args) {
  internal::run_format_checked(buf, format_str, args, locale_handle());
  return buf;
}
buffer<char>& vformat_to(buffer<char>& buf, string_view format_str, format_args args,
                         locale_handle loc) {
  internal::run_format_checked(buf, format_str, args, loc);
  return buf;
}

format_result<> try_vformat_to(buffer<char>& buf, string_view format_str,
                               format_args args) {
  return internal::try_format(buf, format_str, args);
}
format_result<std::string> try_vformat(string_view format_str, format_args args) {
  return internal::try_format_to_string(format_str, args);
}

}  // namespace v6
}  // namespace zant
