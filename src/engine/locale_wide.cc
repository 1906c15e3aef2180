// The locale reads of wchar_t text (src/engine/locale-inl.h).
#include "src/engine/locale-inl.h"

namespace zant {
inline namespace v6 {
namespace internal {

void read_numeric_punctuation(locale_handle loc, numeric_punctuation<wchar_t>& out) {
  // The type of out selects Char = wchar_t; a build without locales ignores loc and sets
  // grouping_size to 0.
  read_punctuation(loc, out);
}

void read_bool_name(locale_handle loc, bool value, buffer<wchar_t>& out) {
  append_bool_name(loc, value, out);
}

}  // namespace internal

#if ZANT_LOCALE
template <>
std::string locale_grouping<wchar_t>(locale_handle loc) {
  // The locale resolve() returns lives until the full expression ends, keeping the facet reference
  // valid during the call.
  return std::use_facet<std::numpunct<wchar_t>>(loc.resolve()).grouping();
}
template <>
wchar_t locale_thousands_separator<wchar_t>(locale_handle loc) {
  return std::use_facet<std::numpunct<wchar_t>>(loc.resolve()).thousands_sep();
}
template <>
wchar_t locale_decimal_point<wchar_t>(locale_handle loc) {
  // Resolved anew, so under a null handle a changed global locale can make this disagree with an
  // earlier separator query.
  return std::use_facet<std::numpunct<wchar_t>>(loc.resolve()).decimal_point();
}
#endif

}  // namespace v6
}  // namespace zant
