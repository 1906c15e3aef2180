// lookup_errno_text: the C runtime's text for an errno value, with the test that tells
// a text cut short by the buffer from a whole one.
#ifndef ZANT_SRC_ERRORS_ERROR_TEXT_H_
#define ZANT_SRC_ERRORS_ERROR_TEXT_H_

#include <cstddef>

namespace zant {
inline namespace v6 {
namespace internal {

// Writes the C runtime's text for the errno value error_code into buffer[0, size),
// NUL-terminated. Needs a buffer and size > 0 (else an assertion failure, "invalid
// buffer"). Returns 0, or an errno value; ERANGE when the text may not have fitted,
// which includes a text that fills the buffer to its last byte.
int lookup_errno_text(int error_code, char*& buffer, size_t size) noexcept;

}  // namespace internal
}  // namespace v6
}  // namespace zant

#endif  // ZANT_SRC_ERRORS_ERROR_TEXT_H_
