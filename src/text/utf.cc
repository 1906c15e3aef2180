// UTF-8 to UTF-16 (utf16_text) and UTF-16 to UTF-8 (utf8_text) conversion.
#include <climits>

#include "src/os/os.h"
#include "src/os/utf_codec.h"
#include "zant/format.h"

namespace zant {
inline namespace v6 {

// The messages of the conversion errors: constants, so that they pass as checked
// format strings under every language version.
namespace {
constexpr const char* utf8_to_utf16_failure =
    "cannot convert string from UTF-8 to UTF-16";
}  // namespace

// Both directions use the system's two-call protocol: the first call counts the units
// the result needs, the second converts into a buffer of that size plus one unit for
// the NUL. So the buffer is resized once and texts below 500 units stay inline.

utf16_text::utf16_text(string_view s) {
  if (s.size() > static_cast<size_t>(INT_MAX))
    ZANT_RAISE(windows_error, internal::os::win_invalid_parameter, utf8_to_utf16_failure);
  if (s.size() == 0) {
    buffer_.resize(1);
    buffer_[0] = 0;
    return;
  }
  int size = static_cast<int>(s.size());
  int needed = 0;
  // A non-empty input has 1 to size UTF-16 units; a count outside that is a broken
  // promise of the system and is never used as a size.
  int error = internal::os::utf8_to_utf16(s.data(), size, nullptr, 0, &needed);
  if (error == 0 && (needed < 1 || needed > size))
    error = internal::os::win_invalid_parameter;
  if (error != 0) ZANT_RAISE(windows_error, error, utf8_to_utf16_failure);
  buffer_.resize(static_cast<size_t>(needed) + 1);
  int written = 0;
  error = internal::os::utf8_to_utf16(s.data(), size, buffer_.data(), needed, &written);
  if (error == 0 && (written < 0 || written > needed))
    error = internal::os::win_invalid_parameter;
  if (error != 0) ZANT_RAISE(windows_error, error, utf8_to_utf16_failure);
  buffer_[static_cast<size_t>(written)] = 0;
  // The second call may convert fewer units than the first counted only if the
  // system breaks its own protocol; keep size() honest all the same.
  buffer_.resize(static_cast<size_t>(written) + 1);
}

utf8_text::utf8_text(utf16_string_view s) {
  int error = try_convert(s);
  if (error != 0)
    ZANT_RAISE(windows_error, error, "cannot convert string from UTF-16 to UTF-8");
}

int utf8_text::try_convert(utf16_string_view s) {
  if (s.size() > static_cast<size_t>(INT_MAX)) {
    make_empty();
    return internal::os::win_invalid_parameter;
  }
  if (s.size() == 0) {
    buffer_.resize(1);
    buffer_[0] = '\0';
    return 0;
  }
  // The system counts the result in an int, and at up to three bytes a unit the result
  // can be too long for one although the input is not. A count that cannot be the size
  // of this input's result is such an overflow (or a broken promise of the system): it
  // fails as a too-long input does, and is never used as a size.
  auto size_error = [&s](int count, int most) {
    return internal::utf::is_utf8_size_of(s.size(), count) && count <= most
               ? 0
               : static_cast<int>(internal::os::win_invalid_parameter);
  };
  int size = static_cast<int>(s.size());
  int needed = 0;
  int error = internal::os::utf16_to_utf8(s.data(), size, nullptr, 0, &needed);
  if (error == 0) error = size_error(needed, INT_MAX);
  if (error != 0) {
    make_empty();
    return error;
  }
  buffer_.resize(static_cast<size_t>(needed) + 1);
  int written = 0;
  error = internal::os::utf16_to_utf8(s.data(), size, buffer_.data(), needed, &written);
  if (error == 0) error = size_error(written, needed);
  if (error != 0) {
    make_empty();
    return error;
  }
  buffer_[static_cast<size_t>(written)] = '\0';
  buffer_.resize(static_cast<size_t>(written) + 1);
  return 0;
}

}  // namespace v6
}  // namespace zant
