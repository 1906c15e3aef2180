// Fuzz target: UTF-8 bytes into utf16_text, and the same bytes read as UTF-16 units
// into utf8_text, checked against a codec written here from the encoding rules.
#include <cstddef>
#include <cstdint>

#include "fuzz/utf_reference.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::check_utf(data, size);
  return 0;
}
