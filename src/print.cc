// Printing to C streams and the assertion report.
#include <cstdio>
#include <cstdlib>

#include "zant/format.h"

namespace zant {
inline namespace v6 {
namespace internal {

void report_assertion_failure(const char* file, int line, const char* message) {
  std::fprintf(stderr, "%s:%d: assertion failed: %s", file, line, message);
  std::abort();
}

}  // namespace internal
}  // namespace v6
}  // namespace zant
