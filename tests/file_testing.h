// Helpers for tests that use real files: temporary paths, open-descriptor counts and
// redirecting a standard descriptor.
#ifndef ZANT_TESTS_FILE_TESTING_H_
#define ZANT_TESTS_FILE_TESTING_H_

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#ifdef _WIN32
#include <io.h>
#include <process.h>
#else
#include <unistd.h>
#endif

namespace file_testing {

#ifdef _WIN32
constexpr const char* null_device = "NUL";
constexpr int binary_flag = O_BINARY;
inline int raw_close(int fd) { return _close(fd); }
inline int raw_dup(int fd) { return _dup(fd); }
inline int raw_dup2(int fd, int target) { return _dup2(fd, target); }
inline int raw_open(const char* path, int flags) { return _open(path, flags | O_BINARY); }
inline int raw_pipe(int fds[2]) { return _pipe(fds, 4096, O_BINARY); }
inline long raw_write(int fd, const void* data, unsigned n) {
  return _write(fd, data, n);
}
inline long raw_read(int fd, void* data, unsigned n) { return _read(fd, data, n); }
inline int process_id() { return _getpid(); }
inline std::FILE* raw_fdopen(int fd, const char* mode) { return _fdopen(fd, mode); }
inline bool descriptor_is_open(int fd) { return _get_osfhandle(fd) != -1; }
#else
constexpr const char* null_device = "/dev/null";
constexpr int binary_flag = 0;
inline int raw_close(int fd) { return close(fd); }
inline int raw_dup(int fd) { return dup(fd); }
inline int raw_dup2(int fd, int target) { return dup2(fd, target); }
inline int raw_open(const char* path, int flags) { return open(path, flags); }
inline int raw_pipe(int fds[2]) { return pipe(fds); }
inline long raw_write(int fd, const void* data, unsigned n) { return write(fd, data, n); }
inline long raw_read(int fd, void* data, unsigned n) { return read(fd, data, n); }
inline int process_id() { return getpid(); }
inline std::FILE* raw_fdopen(int fd, const char* mode) { return fdopen(fd, mode); }
inline bool descriptor_is_open(int fd) { return fcntl(fd, F_GETFD) != -1; }
#endif

// The number of open descriptors among the first 1024. Comparing it before and after
// a test shows whether the test leaked one.
inline int open_descriptor_count() {
  int count = 0;
  int saved = errno;
  for (int fd = 0; fd < 1024; ++fd)
    if (descriptor_is_open(fd)) ++count;
  errno = saved;
  return count;
}

// A file name in the working directory, unique to this process and name, removed
// when the object goes.
class temp_path {
 public:
  explicit temp_path(const std::string& name)
      : path_("zant_" + name + "_" + std::to_string(process_id()) + ".tmp") {
    std::remove(path_.c_str());
  }
  ~temp_path() { std::remove(path_.c_str()); }
  temp_path(const temp_path&) = delete;
  temp_path& operator=(const temp_path&) = delete;

  const char* c_str() const { return path_.c_str(); }
  const std::string& str() const { return path_; }

  // Writes text to the file, replacing it.
  void write(const std::string& text) const {
    std::FILE* f = std::fopen(path_.c_str(), "wb");
    if (f == nullptr) return;
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
  // The file's contents ("" when it does not exist).
  std::string read() const {
    std::string text;
    std::FILE* f = std::fopen(path_.c_str(), "rb");
    if (f == nullptr) return text;
    char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof(chunk), f)) != 0) text.append(chunk, n);
    std::fclose(f);
    return text;
  }

 private:
  std::string path_;
};

// Points a standard descriptor (1 or 2) at a file while the object lives, then puts
// it back and returns what was written. The matching FILE* must be unbuffered or
// flushed by the caller before text() is read.
class redirect {
 public:
  redirect(std::FILE* stream, int fd, const std::string& name, bool read_only = false)
      : stream_(stream), fd_(fd), file_(name) {
    std::fflush(stream_);
    file_.write("");
    saved_ = raw_dup(fd_);
    int target = raw_open(file_.c_str(), read_only ? O_RDONLY : O_WRONLY | O_TRUNC);
    raw_dup2(target, fd_);
    raw_close(target);
  }
  ~redirect() { restore(); }
  redirect(const redirect&) = delete;
  redirect& operator=(const redirect&) = delete;

  // Ends the redirection and returns what reached the file.
  std::string text() {
    restore();
    return file_.read();
  }

 private:
  void restore() {
    if (saved_ == -1) return;
    std::fflush(stream_);
    raw_dup2(saved_, fd_);
    raw_close(saved_);
    saved_ = -1;
    std::clearerr(stream_);
  }

  std::FILE* stream_;
  int fd_;
  temp_path file_;
  int saved_ = -1;
};

}  // namespace file_testing

#endif  // ZANT_TESTS_FILE_TESTING_H_
