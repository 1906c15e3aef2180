// The catch point of a format fault in code built without exceptions: the try forms'
// check of a format string returns the fault's message instead of ending the process.
#ifndef ZANT_SRC_ERRORS_FAULT_TRAP_H_
#define ZANT_SRC_ERRORS_FAULT_TRAP_H_

#include <csetjmp>

#include "zant/internal/config.h"

namespace zant {
inline namespace v6 {
namespace internal {

// While a trap is set on a thread, throw_format_error there jumps back to it with the
// fault's message instead of reporting it and aborting. Only code whose objects all
// have trivial destructors may run under a trap (a jump runs no destructor): the
// check of a format string, which writes and allocates nothing.
struct fault_trap {
  std::jmp_buf landing;
  const char* volatile message;  // set by the jump, read after it
  fault_trap* outer;
};

// The innermost trap of the calling thread, or null.
fault_trap*& current_fault_trap() noexcept;

}  // namespace internal
}  // namespace v6
}  // namespace zant

#endif  // ZANT_SRC_ERRORS_FAULT_TRAP_H_
