// Fuzz target: UTF-8 bytes into utf16_text, and the same bytes read as UTF-16 units
// into utf8_text, checked against a codec written here from the encoding rules.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "zant/format.h"

#if defined(ZANT_FUZZ_HAVE_UTF)
#include "fuzz/utf_reference.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::check_utf(data, size);
  return 0;
}
#else
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::fprintf(stderr,
               "utf_fuzzer: utf8_text and utf16_text are not built; every input passes "
               "unchecked\n");
  return 0;
}
extern "C" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return 0; }
#endif
