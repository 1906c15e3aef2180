// The platform layer for Windows: the Windows API and the C runtime's descriptor calls.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <cstring>

#include "src/os/os.h"

namespace zant {
inline namespace v6 {
namespace internal {
namespace os {

static_assert(sizeof(utf16_char) == sizeof(WCHAR), "UTF-16 units are WCHARs here");

namespace {
constexpr UINT utf8_code_page = CP_UTF8;  // 65001
static_assert(CP_UTF8 == 65001, "the UTF-8 code page");
static_assert(MB_ERR_INVALID_CHARS == 8, "strict UTF-8 decoding");
static_assert(ERROR_INVALID_HANDLE == win_invalid_handle, "Windows code");
static_assert(ERROR_WRITE_FAULT == win_write_fault, "Windows code");
static_assert(ERROR_INVALID_PARAMETER == win_invalid_parameter, "Windows code");
static_assert(ERROR_INSUFFICIENT_BUFFER == win_insufficient_buffer, "Windows code");
static_assert(ERROR_MR_MID_NOT_FOUND == win_message_not_found, "Windows code");
static_assert(ERROR_NO_UNICODE_TRANSLATION == win_no_unicode_translation, "Windows code");

static_assert(ENABLE_VIRTUAL_TERMINAL_PROCESSING == console_virtual_terminal_processing,
              "console mode bit");
static_assert(sizeof(DWORD) == sizeof(unsigned), "console modes and counts are 32 bits");

// GetLastError() after a console call that failed, or win_invalid_handle should the
// call have set no code: a failure must never read as success (0).
int console_error() noexcept {
  DWORD code = GetLastError();
  return code != 0 ? static_cast<int>(code) : win_invalid_handle;
}

// The pipe's buffer size and mode: 64 KiB, binary (no newline translation).
constexpr unsigned pipe_buffer_size = 65536;
static_assert(_O_BINARY == 0x8000, "binary pipe mode");
}  // namespace

int errno_text(int code, char* buffer, size_t size) noexcept {
  return strerror_s(buffer, size, code);
}

int windows_text(int code, utf16_char* buffer, size_t size, size_t* length) noexcept {
  *length = 0;
  // 0x1200: FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS; 0x400:
  // MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), the user's default language.
  static_assert((FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS) == 0x1200,
                "message flags");
  static_assert(MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT) == 0x400, "message language");
  DWORD capacity = size > MAXDWORD ? MAXDWORD : static_cast<DWORD>(size);
  DWORD n = FormatMessageW(0x1200, nullptr, static_cast<DWORD>(code), 0x400,
                           reinterpret_cast<LPWSTR>(buffer), capacity, nullptr);
  if (n == 0) return static_cast<int>(GetLastError());
  *length = wcslen(reinterpret_cast<const wchar_t*>(buffer));
  return 0;
}

int utf8_to_utf16(const char* s, int size, utf16_char* out, int out_size,
                  int* count) noexcept {
  *count = MultiByteToWideChar(utf8_code_page, MB_ERR_INVALID_CHARS, s, size,
                               reinterpret_cast<LPWSTR>(out), out_size);
  return *count == 0 ? static_cast<int>(GetLastError()) : 0;
}

int utf16_to_utf8(const utf16_char* s, int size, char* out, int out_size,
                  int* count) noexcept {
  *count = WideCharToMultiByte(utf8_code_page, 0, reinterpret_cast<LPCWSTR>(s), size, out,
                               out_size, nullptr, nullptr);
  return *count == 0 ? static_cast<int>(GetLastError()) : 0;
}

int stream_console(FILE* stream, console_handle* console, unsigned* mode) noexcept {
  *console = nullptr;
  *mode = 0;
  int fd = _fileno(stream);
  // _isatty reads the flag that the runtime set when it opened the descriptor on a
  // character device (GetFileType FILE_TYPE_CHAR); files and pipes never are consoles,
  // so they cost no system call. A negative descriptor (a stream without one) must not
  // reach _get_osfhandle, which may call the runtime's invalid-parameter handler for it.
  if (fd < 0 || !_isatty(fd)) return win_invalid_handle;
  HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  if (handle == INVALID_HANDLE_VALUE || handle == nullptr) return win_invalid_handle;
  *console = handle;
  DWORD console_mode = 0;
  if (!GetConsoleMode(handle, &console_mode)) return console_error();
  *mode = static_cast<unsigned>(console_mode);
  return 0;
}

int stream_translation_of(FILE* stream, stream_translation* mode) noexcept {
  static_assert(_O_BINARY == 0x8000 && _O_TEXT == 0x4000, "translation modes");
  *mode = stream_translation::none;
  int fd = _fileno(stream);
  if (fd < 0) return 0;
  int saved = errno;
  _lock_file(stream);
  int old = _setmode(fd, _O_BINARY);
  if (old != -1 && old != _O_BINARY) _setmode(fd, old);
  _unlock_file(stream);
  if (old == -1) {
    int error = errno;
    errno = saved;
    return error;
  }
  if (old == _O_TEXT)
    *mode = stream_translation::newlines;
  else if (old != _O_BINARY)
    *mode = stream_translation::utf16;
  return 0;
}

int set_console_mode(console_handle console, unsigned mode) noexcept {
  return SetConsoleMode(static_cast<HANDLE>(console), static_cast<DWORD>(mode))
             ? 0
             : console_error();
}

int write_console(console_handle console, const utf16_char* s, unsigned count,
                  unsigned* written) noexcept {
  DWORD n = 0;
  BOOL ok = WriteConsoleW(static_cast<HANDLE>(console), s, static_cast<DWORD>(count), &n,
                          nullptr);
  *written = ok ? static_cast<unsigned>(n) : 0;
  return ok ? 0 : console_error();
}

int open_stream(const char* path, const char* mode, FILE** stream) noexcept {
  *stream = std::fopen(path, mode);
  return *stream == nullptr ? errno : 0;
}

int close_stream(FILE* stream) noexcept { return std::fclose(stream) != 0 ? errno : 0; }

int stream_descriptor(FILE* stream, int* fd) noexcept {
  *fd = _fileno(stream);
  return *fd == -1 ? errno : 0;
}

int attach_stream(int fd, const char* mode, FILE** stream) noexcept {
  *stream = _fdopen(fd, mode);
  return *stream == nullptr ? errno : 0;
}

int open_descriptor(const char* path, int flags, int* fd) noexcept {
  // The result of _sopen_s is not used: the descriptor still being -1 is the failure
  // test, and errno holds the reason.
  *fd = -1;
  _sopen_s(fd, path, flags, _SH_DENYNO, _S_IREAD | _S_IWRITE);
  return *fd == -1 ? errno : 0;
}

int open_stream(const wchar_t* path, const wchar_t* mode, FILE** stream) noexcept {
  // _wfopen shares the file as fopen does; _wfopen_s would deny other openers.
  *stream = _wfopen(path, mode);
  return *stream == nullptr ? errno : 0;
}

int open_descriptor(const wchar_t* path, int flags, int* fd) noexcept {
  // As for narrow paths: the descriptor still being -1 is the failure test.
  *fd = -1;
  _wsopen_s(fd, path, flags, _SH_DENYNO, _S_IREAD | _S_IWRITE);
  return *fd == -1 ? errno : 0;
}

int close_descriptor(int fd) noexcept { return _close(fd) != 0 ? errno : 0; }

int read_descriptor(int fd, void* buffer, unsigned count, size_t* done) noexcept {
  int n = _read(fd, buffer, count);
  *done = n < 0 ? 0 : static_cast<size_t>(n);
  return n < 0 ? errno : 0;
}

int write_descriptor(int fd, const void* data, unsigned count, size_t* done) noexcept {
  int n = _write(fd, data, count);
  *done = n < 0 ? 0 : static_cast<size_t>(n);
  return n < 0 ? errno : 0;
}

int duplicate_descriptor(int fd, int* new_fd) noexcept {
  *new_fd = _dup(fd);
  return *new_fd == -1 ? errno : 0;
}

int duplicate_descriptor_onto(int fd, int target) noexcept {
  return _dup2(fd, target) == -1 ? errno : 0;
}

int create_pipe(int fds[2]) noexcept {
  return _pipe(fds, pipe_buffer_size, _O_BINARY) != 0 ? errno : 0;
}

int file_size(int fd, long long* size) noexcept {
  *size = 0;
  HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  DWORD high = 0;
  // GetFileSize answers INVALID_FILE_SIZE both for a failure and for a size whose low
  // half is all ones; only the last error tells them apart, so clear it first.
  SetLastError(0);
  DWORD low = GetFileSize(handle, &high);
  if (low == INVALID_FILE_SIZE && GetLastError() != 0)
    return static_cast<int>(GetLastError());
  *size = static_cast<long long>((static_cast<unsigned long long>(high) << 32) | low);
  return 0;
}

const bool file_size_reports_windows_codes = true;

long page_size() noexcept {
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  return static_cast<long>(info.dwPageSize);
}

int bounded_vsnprintf(char* out, size_t size, const char* conversion,
                      va_list args) noexcept {
#if defined(__MINGW32__)
  return __mingw_vsnprintf(out, size, conversion, args);
#else
  return _vsnprintf_s(out, size, _TRUNCATE, conversion, args);
#endif
}

}  // namespace os
}  // namespace internal
}  // namespace v6
}  // namespace zant
