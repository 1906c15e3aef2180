// The platform layer for POSIX systems: POSIX calls, our own UTF-8/UTF-16 codec and a
// table of texts for the Windows codes the library reports.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "src/os/os.h"
#include "src/os/utf_codec.h"

namespace zant {
inline namespace v6 {
namespace internal {
namespace os {
namespace {

// strerror_r comes in two shapes. The XSI one returns 0 or an error number (old
// versions return -1 and set errno) and always writes into the buffer. The GNU one
// returns the text, which may be a static string rather than the buffer, so it is
// copied in, cut to the buffer's size like strerror_s would cut it.
[[maybe_unused]] int strerror_result(int result, char*, size_t) noexcept {
  return result == -1 ? errno : result;
}
[[maybe_unused]] int strerror_result(char* text, char* buffer, size_t size) noexcept {
  if (text != buffer) {
    size_t n = std::strlen(text);
    if (n > size - 1) n = size - 1;
    std::memmove(buffer, text, n);
    buffer[n] = '\0';
  }
  return 0;
}

// Texts for the Windows codes that the library itself reports. Any other code has no
// text here, as a code without a message-table entry has none on Windows.
struct windows_message {
  int code;
  const char* text;
};
constexpr windows_message windows_messages[] = {
    {win_invalid_parameter, "invalid parameter"},
    {win_insufficient_buffer, "buffer too small"},
    {win_no_unicode_translation,
     "no mapping for the Unicode character in the target code page"},
};

// The codec's result as the Windows calls report theirs: a count in an int and a
// Windows code. The codec is asked to stop past INT_MAX (max_int_count), so the count
// of a successful conversion always fits; a result that an int cannot count fails as
// the Windows calls fail for an input that an int cannot count.
constexpr size_t max_int_count = static_cast<size_t>(INT_MAX);

int from_codec(utf::codec_result r, int* count) noexcept {
  *count = 0;
  switch (r.status) {
    case utf::codec_status::ok:
      ZANT_ASSERT(r.count <= max_int_count, "count out of range");
      *count = static_cast<int>(r.count);
      return 0;
    case utf::codec_status::too_small:
      return win_insufficient_buffer;
    case utf::codec_status::too_long:
      return win_invalid_parameter;
    case utf::codec_status::malformed:
      break;
  }
  return win_no_unicode_translation;
}

// The two calls that report -1 and errno.
int errno_of(int result) noexcept { return result == -1 ? errno : 0; }

}  // namespace

int errno_text(int code, char* buffer, size_t size) noexcept {
  buffer[0] = '\0';
  return strerror_result(strerror_r(code, buffer, size), buffer, size);
}

int windows_text(int code, utf16_char* buffer, size_t size, size_t* length) noexcept {
  *length = 0;
  for (const windows_message& m : windows_messages) {
    if (m.code != code) continue;
    size_t n = std::strlen(m.text);
    if (n + 1 > size) return win_insufficient_buffer;
    for (size_t i = 0; i < n; ++i) buffer[i] = static_cast<utf16_char>(m.text[i]);
    buffer[n] = 0;
    *length = n;
    return 0;
  }
  return win_message_not_found;
}

int utf8_to_utf16(const char* s, int size, utf16_char* out, int out_size,
                  int* count) noexcept {
  if (size <= 0 || out_size < 0) {
    *count = 0;
    return win_invalid_parameter;
  }
  return from_codec(
      utf::decode_utf8(s, static_cast<size_t>(size), out_size == 0 ? nullptr : out,
                       static_cast<size_t>(out_size), max_int_count),
      count);
}

int utf16_to_utf8(const utf16_char* s, int size, char* out, int out_size,
                  int* count) noexcept {
  if (size <= 0 || out_size < 0) {
    *count = 0;
    return win_invalid_parameter;
  }
  return from_codec(
      utf::encode_utf8(s, static_cast<size_t>(size), out_size == 0 ? nullptr : out,
                       static_cast<size_t>(out_size), max_int_count),
      count);
}

// There are no consoles here: a terminal is written like any file (UTF-8 bytes through
// the stream) and reads escape sequences without being asked to.
int stream_console(FILE*, console_handle* console, unsigned* mode) noexcept {
  *console = nullptr;
  *mode = 0;
  return win_invalid_handle;
}

int set_console_mode(console_handle, unsigned) noexcept { return win_invalid_handle; }

// POSIX streams have no translation modes: the bytes go as they are.
int stream_translation_of(FILE*, stream_translation* mode) noexcept {
  *mode = stream_translation::none;
  return 0;
}

int write_console(console_handle, const utf16_char*, unsigned,
                  unsigned* written) noexcept {
  *written = 0;
  return win_invalid_handle;
}

int open_stream(const char* path, const char* mode, FILE** stream) noexcept {
  *stream = std::fopen(path, mode);
  return *stream == nullptr ? errno : 0;
}

int close_stream(FILE* stream) noexcept { return std::fclose(stream) != 0 ? errno : 0; }

int stream_descriptor(FILE* stream, int* fd) noexcept {
  *fd = fileno(stream);
  return *fd == -1 ? errno : 0;
}

int attach_stream(int fd, const char* mode, FILE** stream) noexcept {
  *stream = fdopen(fd, mode);
  return *stream == nullptr ? errno : 0;
}

int open_descriptor(const char* path, int flags, int* fd) noexcept {
  *fd = open(path, flags, S_IRUSR | S_IWUSR);
  return *fd == -1 ? errno : 0;
}

int close_descriptor(int fd) noexcept { return errno_of(close(fd)); }

int read_descriptor(int fd, void* buffer, unsigned count, size_t* done) noexcept {
  ssize_t n = read(fd, buffer, count);
  *done = n < 0 ? 0 : static_cast<size_t>(n);
  return n < 0 ? errno : 0;
}

int write_descriptor(int fd, const void* data, unsigned count, size_t* done) noexcept {
  ssize_t n = write(fd, data, count);
  *done = n < 0 ? 0 : static_cast<size_t>(n);
  return n < 0 ? errno : 0;
}

int duplicate_descriptor(int fd, int* new_fd) noexcept {
  *new_fd = dup(fd);
  return errno_of(*new_fd);
}

int duplicate_descriptor_onto(int fd, int target) noexcept {
  return errno_of(dup2(fd, target));
}

int create_pipe(int fds[2]) noexcept { return pipe(fds) != 0 ? errno : 0; }

int file_size(int fd, long long* size) noexcept {
  struct stat info;
  *size = 0;
  if (fstat(fd, &info) != 0) return errno;
  *size = static_cast<long long>(info.st_size);
  return 0;
}

const bool file_size_reports_windows_codes = false;

long page_size() noexcept { return sysconf(_SC_PAGESIZE); }

int bounded_vsnprintf(char* out, size_t size, const char* conversion,
                      va_list args) noexcept {
  return std::vsnprintf(out, size, conversion, args);
}

}  // namespace os
}  // namespace internal
}  // namespace v6
}  // namespace zant
