// The locale reads of char text (src/engine/locale-inl.h), and locale_handle::resolve,
// which both code-unit types use.
#include "src/engine/locale-inl.h"

namespace zant {
inline namespace v6 {

#if ZANT_LOCALE
std::locale locale_handle::resolve() const { return locale_ ? *locale_ : std::locale(); }
#endif

namespace internal {

void read_numeric_punctuation(locale_handle loc, numeric_punctuation<char>& out) {
  read_punctuation(loc, out);
}

void read_bool_name(locale_handle loc, bool value, buffer<char>& out) {
  append_bool_name(loc, value, out);
}

}  // namespace internal

#if ZANT_LOCALE
template <>
std::string locale_grouping<char>(locale_handle loc) {
  return std::use_facet<std::numpunct<char>>(loc.resolve()).grouping();
}
template <>
char locale_thousands_separator<char>(locale_handle loc) {
  return std::use_facet<std::numpunct<char>>(loc.resolve()).thousands_sep();
}
template <>
char locale_decimal_point<char>(locale_handle loc) {
  return std::use_facet<std::numpunct<char>>(loc.resolve()).decimal_point();
}
#endif

}  // namespace v6
}  // namespace zant
