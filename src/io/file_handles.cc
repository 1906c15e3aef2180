// stream_handle, descriptor_handle and system_page_size over the platform layer.
#include "zant/file_handles.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "src/os/os.h"

namespace zant {
inline namespace v6 {
namespace {

// The count one read or write passes on: larger requests are clipped to what the C
// runtime can report (os::max_transfer) and come back as short counts.
unsigned clip_count(size_t count) noexcept {
  constexpr size_t limit = internal::os::max_transfer;
  return static_cast<unsigned>(count > limit ? limit : count);
}

// The text of a path for a message: narrow paths as they are, wide ones (Windows) in
// UTF-8, with U+FFFD for each unpaired surrogate.
std::string path_text(string_view path) { return std::string(path.data(), path.size()); }
#ifdef _WIN32
std::string path_text(wstring_view path) {
  utf8_text text(utf16_string_view(path.data(), path.size()));
  return std::string(text.c_str(), text.size());
}
#endif

// A path given as a view, NUL-terminated for the system (paths of up to 499 units stay
// on the stack). A NUL inside the view would cut the path short and name another file,
// so such a path is refused: system_error EINVAL "cannot open file PATH", each NUL
// shown as \0 (what() would end at a NUL itself).
template <typename Char>
class c_path {
 public:
  explicit c_path(basic_string_view<Char> path) {
    bool nul_inside = false;
    for (Char c : path) nul_inside = nul_inside || c == Char(0);
    if (nul_inside) {
      for (Char c : path) {
        if (c == Char(0)) {
          text_.push_back(Char('\\'));
          c = Char('0');
        }
        text_.push_back(c);
      }
      ZANT_RAISE(system_error, EINVAL, "cannot open file {}",
                 path_text(basic_string_view<Char>(text_.data(), text_.size())));
    }
    text_.append(path.begin(), path.end());
    text_.push_back(Char(0));
  }
  const Char* c_str() const noexcept { return text_.data(); }

 private:
  basic_memory_buffer<Char, inline_buffer_size> text_;
};

#ifdef _WIN32
// The mode of fopen for _wfopen: its characters (ASCII) widened one by one.
class wide_mode {
 public:
  explicit wide_mode(const char* mode) {
    for (; *mode != '\0'; ++mode)
      text_.push_back(static_cast<wchar_t>(static_cast<unsigned char>(*mode)));
    text_.push_back(L'\0');
  }
  const wchar_t* c_str() const noexcept { return text_.data(); }

 private:
  basic_memory_buffer<wchar_t, 32> text_;
};
#endif

}  // namespace

// ---- stream_handle -------------------------------------------------------------------

stream_handle::stream_handle(const char* path, const char* mode) : stream_(nullptr) {
  // The C runtimes take no null path or mode (Windows ends the process over one), and
  // a null path has no text to name in the message.
  if (path == nullptr) ZANT_RAISE(system_error, EINVAL, "cannot open file");
  if (mode == nullptr) ZANT_RAISE(system_error, EINVAL, "cannot open file {}", path);
  int error = internal::os::open_stream(path, mode, &stream_);
  if (stream_ == nullptr) ZANT_RAISE(system_error, error, "cannot open file {}", path);
}

stream_handle::stream_handle(string_view path, const char* mode)
    : stream_handle(c_path<char>(path).c_str(), mode) {}

#ifdef _WIN32
stream_handle::stream_handle(const wchar_t* path, const char* mode) : stream_(nullptr) {
  if (path == nullptr) ZANT_RAISE(system_error, EINVAL, "cannot open file");
  if (mode == nullptr)
    ZANT_RAISE(system_error, EINVAL, "cannot open file {}", path_text(path));
  int error = internal::os::open_stream(path, wide_mode(mode).c_str(), &stream_);
  if (stream_ == nullptr)
    ZANT_RAISE(system_error, error, "cannot open file {}", path_text(path));
}

stream_handle::stream_handle(wstring_view path, const char* mode)
    : stream_handle(c_path<wchar_t>(path).c_str(), mode) {}
#endif

stream_handle& stream_handle::operator=(stream_handle&& other) noexcept {
  if (this != &other) {
    if (stream_ != nullptr) {
      int error = internal::os::close_stream(stream_);
      if (error != 0) print_errno_report(error, "cannot close file");
    }
    stream_ = other.stream_;
    other.stream_ = nullptr;
  }
  return *this;
}

stream_handle::~stream_handle() noexcept {
  if (stream_ == nullptr) return;
  int error = internal::os::close_stream(stream_);
  if (error != 0) print_errno_report(error, "cannot close file");
}

void stream_handle::close_stream() {
  if (stream_ == nullptr) return;
  int error = internal::os::close_stream(stream_);
  stream_ = nullptr;
  if (error != 0) ZANT_RAISE(system_error, error, "cannot close file");
}

int stream_handle::stream_descriptor() const {
  // The C runtimes crash on a null stream rather than fail; an empty handle has no
  // descriptor, which is what EBADF says.
  if (stream_ == nullptr) ZANT_RAISE(system_error, EBADF, "cannot get file descriptor");
  int fd = -1;
  int error = internal::os::stream_descriptor(stream_, &fd);
  if (fd == -1) ZANT_RAISE(system_error, error, "cannot get file descriptor");
  return fd;
}

// ---- descriptor_handle ---------------------------------------------------------------

descriptor_handle::descriptor_handle(const char* path, int open_flags) : descriptor_(-1) {
  // As for streams: no null path reaches the system.
  if (path == nullptr) ZANT_RAISE(system_error, EINVAL, "cannot open file");
  int error = internal::os::open_descriptor(path, open_flags, &descriptor_);
  if (descriptor_ == -1) ZANT_RAISE(system_error, error, "cannot open file {}", path);
}

descriptor_handle::descriptor_handle(string_view path, int open_flags)
    : descriptor_handle(c_path<char>(path).c_str(), open_flags) {}

#ifdef _WIN32
descriptor_handle::descriptor_handle(const wchar_t* path, int open_flags)
    : descriptor_(-1) {
  if (path == nullptr) ZANT_RAISE(system_error, EINVAL, "cannot open file");
  int error = internal::os::open_descriptor(path, open_flags, &descriptor_);
  if (descriptor_ == -1)
    ZANT_RAISE(system_error, error, "cannot open file {}", path_text(path));
}

descriptor_handle::descriptor_handle(wstring_view path, int open_flags)
    : descriptor_handle(c_path<wchar_t>(path).c_str(), open_flags) {}
#endif

descriptor_handle& descriptor_handle::operator=(descriptor_handle&& other) noexcept {
  if (this != &other) {
    if (descriptor_ != -1) {
      int error = internal::os::close_descriptor(descriptor_);
      if (error != 0) print_errno_report(error, "cannot close file");
    }
    descriptor_ = other.descriptor_;
    other.descriptor_ = -1;
  }
  return *this;
}

descriptor_handle::~descriptor_handle() noexcept {
  if (descriptor_ == -1) return;
  int error = internal::os::close_descriptor(descriptor_);
  if (error != 0) print_errno_report(error, "cannot close file");
}

void descriptor_handle::close_descriptor() {
  if (descriptor_ == -1) return;
  int error = internal::os::close_descriptor(descriptor_);
  descriptor_ = -1;
  if (error != 0) ZANT_RAISE(system_error, error, "cannot close file");
}

size_t descriptor_handle::read_bytes(void* buffer, size_t count) {
  size_t done = 0;
  int error =
      internal::os::read_descriptor(descriptor_, buffer, clip_count(count), &done);
  if (error != 0) ZANT_RAISE(system_error, error, "cannot read from file");
  return done;
}

size_t descriptor_handle::write_bytes(const void* data, size_t count) {
  size_t done = 0;
  int error = internal::os::write_descriptor(descriptor_, data, clip_count(count), &done);
  if (error != 0) ZANT_RAISE(system_error, error, "cannot write to file");
  return done;
}

long long descriptor_handle::byte_size() const {
  long long size = 0;
  int error = internal::os::file_size(descriptor_, &size);
  if (error != 0) {
    if (internal::os::file_size_reports_windows_codes)
      ZANT_RAISE(windows_error, error, "cannot get file size");
    ZANT_RAISE(system_error, error, "cannot get file size");
  }
  return size;
}

descriptor_handle descriptor_handle::duplicate(int fd) {
  int new_fd = -1;
  int error = internal::os::duplicate_descriptor(fd, &new_fd);
  if (new_fd == -1)
    ZANT_RAISE(system_error, error, "cannot duplicate file descriptor {}", fd);
  return descriptor_handle(new_fd);
}

void descriptor_handle::duplicate_onto(int target) {
  int error = internal::os::duplicate_descriptor_onto(descriptor_, target);
  if (error != 0)
    ZANT_RAISE(system_error, error, "cannot duplicate file descriptor {} to {}",
               descriptor_, target);
}

void descriptor_handle::duplicate_onto(int target, int& error) noexcept {
  int result = internal::os::duplicate_descriptor_onto(descriptor_, target);
  if (result != 0) error = result;
}

void descriptor_handle::create_pipe(descriptor_handle& read_side,
                                    descriptor_handle& write_side) {
  read_side.close_descriptor();
  write_side.close_descriptor();
  int fds[2] = {0, 0};
  int error = internal::os::create_pipe(fds);
  if (error != 0) ZANT_RAISE(system_error, error, "cannot create pipe");
  read_side = descriptor_handle(fds[0]);
  write_side = descriptor_handle(fds[1]);
}

stream_handle descriptor_handle::attach_stream(const char* mode) {
  // A null mode would crash the C runtime rather than fail.
  if (mode == nullptr)
    ZANT_RAISE(system_error, EINVAL, "cannot associate stream with file descriptor");
  std::FILE* f = nullptr;
  int error = internal::os::attach_stream(descriptor_, mode, &f);
  if (f == nullptr)
    ZANT_RAISE(system_error, error, "cannot associate stream with file descriptor");
  descriptor_ = -1;
  return stream_handle(f);
}

long system_page_size() { return internal::os::page_size(); }

}  // namespace v6
}  // namespace zant
