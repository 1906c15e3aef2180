// The engine for wchar_t: the writers instantiated for wide text, and the entry points
// of wide text, each a body of src/engine/format-inl.h (src/engine/format_narrow.cc
// is the same for char).
#include "src/engine/format-inl.h"
#include "src/engine/output_writer-inl.h"

namespace zant {
inline namespace v6 {
namespace internal {

template class output_writer<wchar_t>;
template class arg_writer<wchar_t>;

// Instantiates put_sole<K, wchar_t> for every kind that has one, the floating-point
// kinds and the 128-bit integers excepted (src/engine/float_writer_wide.cc,
// src/engine/int128_writer_wide.cc).
extern const auto wide_sole_writers =
    sole_writers<wchar_t, sole_group::common>(std::make_index_sequence<custom_kind + 1>());

void vformat_to_unaliased(buffer<wchar_t>& buf, wstring_view format_str,
                          wformat_args args) {
  run_format(buf, format_str, args, locale_handle());
}
void vformat_to_aliased(buffer<wchar_t>& buf, wstring_view format_str, wformat_args args,
                        locale_handle loc) {
  run_format_aliased(buf, format_str, args, loc);
}

void format_builtin(buffer_context<wchar_t>& ctx, arg_kind kind,
                    const arg_value<buffer_context<wchar_t>>& value,
                    const dynamic_field_spec<wchar_t>& spec) {
  run_builtin_formatter(ctx, kind, value, spec);
}

}  // namespace internal

std::wstring vformat(wstring_view format_str, wformat_args args) {
  return internal::format_to_string(format_str, args, locale_handle());
}
#if ZANT_LOCALE
std::wstring vformat(const std::locale& loc, wstring_view format_str, wformat_args args) {
  return internal::format_to_string(format_str, args, locale_handle(loc));
}
#endif

size_t vformatted_size(wstring_view format_str, wformat_args args) {
  return internal::formatted_size_of(format_str, args, locale_handle());
}
#if ZANT_LOCALE
size_t vformatted_size(const std::locale& loc, wstring_view format_str,
                       wformat_args args) {
  return internal::formatted_size_of(format_str, args, locale_handle(loc));
}
#endif

buffer<wchar_t>& vformat_to(buffer<wchar_t>& buf, wstring_view format_str,
                            wformat_args args) {
  internal::run_format_checked(buf, format_str, args, locale_handle());
  return buf;
}
buffer<wchar_t>& vformat_to(buffer<wchar_t>& buf, wstring_view format_str,
                            wformat_args args, locale_handle loc) {
  internal::run_format_checked(buf, format_str, args, loc);
  return buf;
}

format_result<> try_vformat_to(buffer<wchar_t>& buf, wstring_view format_str,
                               wformat_args args) {
  return internal::try_format(buf, format_str, args);
}
format_result<std::wstring> try_vformat(wstring_view format_str, wformat_args args) {
  return internal::try_format_to_string(format_str, args);
}

}  // namespace v6
}  // namespace zant
