// Short runs of code units written without a call: the fill of a padded field, the
// bottom floor of the output writer with copy_units (zant/format.h), which copies a
// short text the same way.
#ifndef ZANT_SRC_ENGINE_UNITS_H_
#define ZANT_SRC_ENGINE_UNITS_H_

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "zant/format.h"

namespace zant {
inline namespace v6 {
namespace internal {

// Writes n code units c at p. The fill of a padded field is mostly under 16 code
// units, where memset's call costs more than the stores. Narrow runs of 8 to 64 are
// written in 8-byte stores, the last one overlapping the one before it; shorter ones
// in one or two overlapping stores of 4, 2 or 1 bytes. Nothing outside [p, p + n) is
// written.
// fill_units is called, not inlined: the fills of every field body inlined into
// every writer would cost a program some 20 KB for a few instructions per field.
template <typename Char>
ZANT_NOINLINE inline void fill_units(Char* p, size_t n, Char c) {
  if constexpr (sizeof(Char) == 1) {
    if (n <= 64) {
      uint64_t pattern = 0x0101010101010101u * static_cast<unsigned char>(c);
      if (n >= 8) {
        for (size_t i = 0; i + 8 < n; i += 8) std::memcpy(p + i, &pattern, 8);
        std::memcpy(p + n - 8, &pattern, 8);
      } else if (n >= 4) {
        uint32_t v = static_cast<uint32_t>(pattern);
        std::memcpy(p, &v, 4);
        std::memcpy(p + n - 4, &v, 4);
      } else if (n >= 2) {
        uint16_t v = static_cast<uint16_t>(pattern);
        std::memcpy(p, &v, 2);
        std::memcpy(p + n - 2, &v, 2);
      } else if (n == 1) {
        *p = c;
      }
      return;
    }
  }
  for (size_t i = 0; i < n; ++i) p[i] = c;
}

// Writes n fill characters of size code units each (fill[0] to fill[size - 1]) at p
// and returns the end of them: the fill of a field whose fill character takes several
// code units (a UTF-8 sequence, a surrogate pair). A fill of one unit takes
// fill_units.
template <typename Char>
ZANT_NOINLINE inline Char* fill_sequences(Char* p, size_t n, const Char* fill,
                                          size_t size) {
  for (size_t i = 0; i < n; ++i) {
    for (size_t j = 0; j < size; ++j) p[j] = fill[j];
    p += size;
  }
  return p;
}

// Writes n fill characters of spec's fill at p and returns the end of them.
template <typename Char>
inline Char* write_fill(Char* p, size_t n, const field_spec<Char>& spec) {
  if (spec.fill_size == 1) {
    fill_units(p, n, spec.fill[0]);
    return p + n;
  }
  return fill_sequences(p, n, spec.fill, spec.fill_size);
}

// Appends n code units c to out, in runs of at most out.claim_limit() (one run but in
// a bounded buffer).
template <typename Char>
void append_fill_units(buffer<Char>& out, size_t n, Char c) {
  size_t limit = out.claim_limit();
  while (n != 0) {
    size_t piece = n < limit ? n : limit;
    size_t old = out.size();
    out.resize(old + piece);
    fill_units(out.data() + old, piece, c);
    n -= piece;
  }
}

// Appends n fill characters of spec's fill to out, in runs of whole characters of at
// most out.claim_limit() code units, so that a bounded buffer never gets a character
// of several code units cut between two runs.
template <typename Char>
void append_fill(buffer<Char>& out, size_t n, const field_spec<Char>& spec) {
  size_t unit = spec.fill_size;
  if (unit == 1) {
    append_fill_units(out, n, spec.fill[0]);
    return;
  }
  size_t limit = out.claim_limit() / unit;
  while (n != 0) {
    size_t piece = n < limit ? n : limit;
    size_t old = out.size();
    out.resize(old + piece * unit);
    fill_sequences(out.data() + old, piece, spec.fill, unit);
    n -= piece;
  }
}

}  // namespace internal
}  // namespace v6
}  // namespace zant

#endif  // ZANT_SRC_ENGINE_UNITS_H_
