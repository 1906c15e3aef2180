// The locale queries: locale_handle::resolve, the numeric punctuation the writers
// read, and locale_grouping, locale_thousands_separator and locale_decimal_point. The
// only part of the library that sees <locale>.
#include <cstring>
#include <locale>
#include <string>

#include "zant/format.h"

namespace zant {
inline namespace v6 {

std::locale locale_handle::resolve() const { return locale_ ? *locale_ : std::locale(); }

namespace internal {
namespace {

// One copy of the locale, one facet, all three values: each resolve() of a null
// handle copies whatever locale is global at that moment.
template <typename Char>
void read_punctuation(locale_handle loc, numeric_punctuation<Char>& out) {
  std::locale resolved = loc.resolve();
  const std::numpunct<Char>& facet = std::use_facet<std::numpunct<Char>>(resolved);
  std::string grouping = facet.grouping();
  out.thousands_sep = facet.thousands_sep();
  out.decimal_point = facet.decimal_point();
  out.grouping_size =
      grouping.size() < max_grouping_size ? grouping.size() : max_grouping_size;
  if (out.grouping_size != 0)
    std::memcpy(out.grouping, grouping.data(), out.grouping_size);
}

}  // namespace

void read_numeric_punctuation(locale_handle loc, numeric_punctuation<char>& out) {
  read_punctuation(loc, out);
}
void read_numeric_punctuation(locale_handle loc, numeric_punctuation<wchar_t>& out) {
  read_punctuation(loc, out);
}

}  // namespace internal

template <>
std::string locale_grouping<char>(locale_handle loc) {
  return std::use_facet<std::numpunct<char>>(loc.resolve()).grouping();
}
template <>
std::string locale_grouping<wchar_t>(locale_handle loc) {
  return std::use_facet<std::numpunct<wchar_t>>(loc.resolve()).grouping();
}
template <>
char locale_thousands_separator<char>(locale_handle loc) {
  return std::use_facet<std::numpunct<char>>(loc.resolve()).thousands_sep();
}
template <>
wchar_t locale_thousands_separator<wchar_t>(locale_handle loc) {
  return std::use_facet<std::numpunct<wchar_t>>(loc.resolve()).thousands_sep();
}
template <>
char locale_decimal_point<char>(locale_handle loc) {
  return std::use_facet<std::numpunct<char>>(loc.resolve()).decimal_point();
}
template <>
wchar_t locale_decimal_point<wchar_t>(locale_handle loc) {
  return std::use_facet<std::numpunct<wchar_t>>(loc.resolve()).decimal_point();
}

}  // namespace v6
}  // namespace zant
