// zant file handles: owning wrappers of C stdio streams and C runtime file descriptors,
// and the page-size query.
#ifndef ZANT_FILE_HANDLES_H_
#define ZANT_FILE_HANDLES_H_

#include <cstddef>
#include <cstdio>
#include <type_traits>
#include <utility>

#include "zant/format.h"

namespace zant {
inline namespace v6 {
namespace internal {

// The characters of the system's paths: UTF-16 units on Windows, bytes elsewhere.
#ifdef _WIN32
using native_path_char = wchar_t;
#else
using native_path_char = char;
#endif

// Whether Path is a path of the file system library: std::filesystem::path (or a type
// with its interface: a native string type, native() and c_str()) whose characters
// are the system's. The handles take such a path without naming std::filesystem::path,
// so that this header does not include <filesystem> (which would double what it costs
// to compile); std::string and std::wstring are no paths here.
template <typename Path, typename = void>
struct is_native_path : std::false_type {};
template <typename Path>
struct is_native_path<Path, std::void_t<typename Path::string_type,
                                        decltype(std::declval<const Path&>().native()),
                                        decltype(std::declval<const Path&>().c_str())>>
    : std::is_same<typename Path::value_type, native_path_char> {};

// The characters of a native path as a view.
template <typename Path>
basic_string_view<typename Path::value_type> native_path_view(const Path& path) {
  const auto& native = path.native();
  return basic_string_view<typename Path::value_type>(native.data(), native.size());
}

}  // namespace internal

// Owns a FILE* (or nothing: null). Failures throw system_error with errno; the
// destructor never throws and reports a failed close on stderr.
class ZANT_API stream_handle {
 public:
  stream_handle() noexcept : stream_(nullptr) {}
  // Adopts f (which may be null: an empty handle).
  explicit stream_handle(std::FILE* f) noexcept : stream_(f) {}
  // fopen(path, mode); throws system_error "cannot open file PATH". A null path
  // ("cannot open file") or mode throws system_error EINVAL without calling fopen. On
  // Windows the C runtime reads a narrow path in the ANSI code page (not UTF-8); a
  // std::filesystem::path or a wide path reaches any name.
  stream_handle(const char* path, const char* mode);
  // The same with the path as any text (std::string, std::string_view, string_view),
  // which need not end with a NUL. A path with a NUL inside names no file: it throws
  // system_error EINVAL "cannot open file PATH" without calling fopen.
  stream_handle(string_view path, const char* mode);
#ifdef _WIN32
  // The same with a UTF-16 path (_wfopen, with the mode widened), which reaches any
  // name. The message names the path in UTF-8.
  stream_handle(const wchar_t* path, const char* mode);
  stream_handle(wstring_view path, const char* mode);
#endif
  // A null path, whichever its type: system_error EINVAL "cannot open file".
  stream_handle(std::nullptr_t, const char* mode)
      : stream_handle(static_cast<const char*>(nullptr), mode) {}
  // The same with a std::filesystem::path: its native characters, UTF-16 on Windows
  // (as above) and bytes elsewhere, used as they are (a NUL inside is EINVAL).
  template <typename Path,
            typename std::enable_if<internal::is_native_path<Path>::value, int>::type = 0>
  stream_handle(const Path& path, const char* mode)
      : stream_handle(internal::native_path_view(path), mode) {}

  stream_handle(const stream_handle&) = delete;
  stream_handle& operator=(const stream_handle&) = delete;
  // The source is left empty.
  stream_handle(stream_handle&& other) noexcept : stream_(other.stream_) {
    other.stream_ = nullptr;
  }
  // Closes what this handle held (a failure is reported as by the destructor), then
  // takes other's stream; other is left empty.
  stream_handle& operator=(stream_handle&& other) noexcept;

  ~stream_handle() noexcept;

  // The held stream, or null.
  std::FILE* get() const noexcept { return stream_; }

  // Closes the stream; nothing happens on an empty handle. The handle is empty
  // afterwards even when fclose fails, which throws system_error "cannot close file":
  // a failed close is never tried again.
  void close_stream();

  // The stream's descriptor, still owned by the stream. Throws system_error "cannot get
  // file descriptor" (EBADF for an empty handle).
  int stream_descriptor() const;

 private:
  std::FILE* stream_;
};

// Owns a C runtime file descriptor (or nothing: -1). Failures throw system_error with
// errno (windows_error for byte_size on Windows); the destructor never throws and
// reports a failed close on stderr.
class ZANT_API descriptor_handle {
 public:
  descriptor_handle() noexcept : descriptor_(-1) {}
  // Adopts fd (-1: an empty handle).
  explicit descriptor_handle(int fd) noexcept : descriptor_(fd) {}
  // Opens path with the C runtime's open flags (O_RDONLY, O_CREAT, ... as the caller
  // combines them); a created file is readable and writable by its owner, others may
  // open it too. Throws system_error "cannot open file PATH"; a null path throws
  // system_error EINVAL "cannot open file" without a call. On Windows a narrow path is
  // read in the ANSI code page, as for stream_handle.
  descriptor_handle(const char* path, int open_flags);
  // The same with the path as any text, which need not end with a NUL; a path with a NUL
  // inside throws system_error EINVAL "cannot open file PATH" without a call.
  descriptor_handle(string_view path, int open_flags);
#ifdef _WIN32
  // The same with a UTF-16 path (_wsopen_s), which reaches any name.
  descriptor_handle(const wchar_t* path, int open_flags);
  descriptor_handle(wstring_view path, int open_flags);
#endif
  // A null path, whichever its type: system_error EINVAL "cannot open file".
  descriptor_handle(std::nullptr_t, int open_flags)
      : descriptor_handle(static_cast<const char*>(nullptr), open_flags) {}
  // The same with a std::filesystem::path, as for stream_handle.
  template <typename Path,
            typename std::enable_if<internal::is_native_path<Path>::value, int>::type = 0>
  descriptor_handle(const Path& path, int open_flags)
      : descriptor_handle(internal::native_path_view(path), open_flags) {}

  descriptor_handle(const descriptor_handle&) = delete;
  descriptor_handle& operator=(const descriptor_handle&) = delete;
  descriptor_handle(descriptor_handle&& other) noexcept : descriptor_(other.descriptor_) {
    other.descriptor_ = -1;
  }
  // Closes what this handle held (a failure is reported as by the destructor), then
  // takes other's descriptor; other is left empty.
  descriptor_handle& operator=(descriptor_handle&& other) noexcept;

  ~descriptor_handle() noexcept;

  // The held descriptor, or -1.
  int get() const noexcept { return descriptor_; }

  // Closes the descriptor; nothing happens on an empty handle. The handle is empty
  // afterwards even when the close fails, which throws system_error "cannot close
  // file".
  void close_descriptor();

  // One read of up to count bytes, and never more than 2147479552 (0x7FFFF000, what
  // the C runtimes can count in one call). Returns the number read, which may be less
  // than count before the end of the file, and is 0 at the end. Throws system_error
  // "cannot read from file".
  size_t read_bytes(void* buffer, size_t count);
  // One write of up to count bytes, and never more than 2147479552. Returns the number
  // written, which may be less than count. Throws system_error "cannot write to file".
  size_t write_bytes(const void* data, size_t count);

  // The size of the file in bytes. Throws "cannot get file size": windows_error on
  // Windows, system_error elsewhere.
  long long byte_size() const;

  // A new handle owning a duplicate of fd (which this call does not own). Throws
  // system_error "cannot duplicate file descriptor FD".
  static descriptor_handle duplicate(int fd);

  // Makes target refer to this handle's file (dup2). Whoever owned target still owns
  // it. Throws system_error "cannot duplicate file descriptor FD to TARGET".
  void duplicate_onto(int target);
  // The same, storing errno in error on failure instead of throwing; on success error
  // is left as it was.
  void duplicate_onto(int target, int& error) noexcept;

  // Closes both handles (read_side first; a failure throws before any pipe exists),
  // then makes a pipe and hands read_side its reading end and write_side its writing
  // end. Throws system_error "cannot create pipe", leaving both empty.
  static void create_pipe(descriptor_handle& read_side, descriptor_handle& write_side);

  // A stream over this descriptor (fdopen). On success the stream owns the descriptor
  // and this handle is empty; on failure (system_error "cannot associate stream with
  // file descriptor", EINVAL for a null mode) this handle keeps it.
  stream_handle attach_stream(const char* mode);

 private:
  int descriptor_;
};

// The size of a virtual-memory page in bytes.
ZANT_API long system_page_size();

}  // namespace v6
}  // namespace zant

#endif  // ZANT_FILE_HANDLES_H_
