// The one place that throws format_error for the header code.
#include "zant/format.h"

namespace zant {
inline namespace v6 {
namespace internal {

void throw_format_error(const char* message) { throw format_error(message); }

}  // namespace internal
}  // namespace v6
}  // namespace zant
