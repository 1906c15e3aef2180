// The one place that throws format_error for the header code (or, built without
// exceptions, reports it and aborts, unless a try form's check has set a trap).
#include "src/errors/fault_trap.h"
#include "zant/format.h"

namespace zant {
inline namespace v6 {
namespace internal {

fault_trap*& current_fault_trap() noexcept {
  static thread_local fault_trap* trap = nullptr;
  return trap;
}

void throw_format_error(const char* message) {
#if ZANT_HAS_EXCEPTIONS
  throw format_error(message);
#else
  if (fault_trap* trap = current_fault_trap()) {
    trap->message = message;
    std::longjmp(trap->landing, 1);
  }
  report_uncaught(__FILE__, __LINE__, "format_error", message);
#endif
}

}  // namespace internal
}  // namespace v6
}  // namespace zant
