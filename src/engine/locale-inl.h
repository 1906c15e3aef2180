// The locale reads: the numeric punctuation the writers read, and the locale queries
// (locale_grouping, locale_thousands_separator, locale_decimal_point), for char in
// src/engine/locale_narrow.cc and for wchar_t in src/engine/locale_wide.cc. The only
// part of the library that sees <locale>; built without locales (ZANT_LOCALE 0), the
// C locale's punctuation, written out, and no <locale> at all.
#ifndef ZANT_SRC_ENGINE_LOCALE_INL_H_
#define ZANT_SRC_ENGINE_LOCALE_INL_H_

#include <cstring>
#include <string>

#include "zant/format.h"

#if ZANT_LOCALE
#include <locale>
#endif

namespace zant {
inline namespace v6 {
namespace internal {

#if ZANT_LOCALE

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

// Appends numpunct's truename or falsename of the locale loc refers to.
template <typename Char>
void append_bool_name(locale_handle loc, bool value, buffer<Char>& out) {
  std::locale resolved = loc.resolve();
  const std::numpunct<Char>& facet = std::use_facet<std::numpunct<Char>>(resolved);
  std::basic_string<Char> name = value ? facet.truename() : facet.falsename();
  out.append(name.data(), name.data() + name.size());
}

#else

// The C locale's numpunct: no grouping (so the separator, ',', is never written) and
// '.' as the decimal point.
template <typename Char>
void read_punctuation(locale_handle, numeric_punctuation<Char>& out) {
  out.thousands_sep = static_cast<Char>(',');
  out.decimal_point = static_cast<Char>('.');
  out.grouping_size = 0;
}

// The C locale's truename and falsename.
template <typename Char>
void append_bool_name(locale_handle, bool value, buffer<Char>& out) {
  static constexpr Char true_name[] = {'t', 'r', 'u', 'e'};
  static constexpr Char false_name[] = {'f', 'a', 'l', 's', 'e'};
  if (value)
    out.append(true_name, true_name + sizeof(true_name) / sizeof(Char));
  else
    out.append(false_name, false_name + sizeof(false_name) / sizeof(Char));
}

#endif

}  // namespace internal
}  // namespace v6
}  // namespace zant

#endif  // ZANT_SRC_ENGINE_LOCALE_INL_H_
