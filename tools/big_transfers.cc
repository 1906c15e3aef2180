// Reads, writes and prints of more than INT_MAX bytes through descriptor_handle and
// print, on demand (they need 2 GiB of memory and some seconds, too much for the unit
// tests, which check the writes only):
//   big_transfers [DIRECTORY]
// makes a sparse file of 2^31 + 4096 bytes in DIRECTORY (default: the working
// directory), reads it with one read_bytes of 3 GiB, then writes 3 GiB to the null
// device with write_bytes and checked_fwrite, and prints 2 GiB + 4 KiB there (the
// formatted text takes 2 GiB more). Every call must move what the C
// runtime can count in one call (2147479552 bytes for a read or write; the whole text
// for fwrite and print) and report it truly. Prints one line per check and exits
// non-zero on the first wrong result.
#include <fcntl.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <string>

#include "tests/file_testing.h"
#include "tests/untouched_memory.h"
#include "zant/file_handles.h"

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

constexpr size_t limit = 2147479552;  // 0x7FFFF000, one read or write at most
constexpr long long file_size = 2147483648LL + 4096;
constexpr size_t request = size_t(3) << 30;

bool set_size(int fd, long long size) {
#ifdef _WIN32
  return _chsize_s(fd, size) == 0;
#else
  return ftruncate(fd, static_cast<off_t>(size)) == 0;
#endif
}

long long position(int fd) {
#ifdef _WIN32
  return _lseeki64(fd, 0, SEEK_CUR);
#else
  return static_cast<long long>(lseek(fd, 0, SEEK_CUR));
#endif
}

int failures = 0;

void report(const char* what, bool ok, const std::string& detail, double seconds) {
  std::printf("%-44s %s  %s (%.2f s)\n", what, ok ? "ok  " : "FAIL", detail.c_str(),
              seconds);
  if (!ok) ++failures;
}

template <typename F>
double timed(F run) {
  auto start = std::chrono::steady_clock::now();
  run();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir = argc > 1 ? std::string(argv[1]) + "/" : std::string();
  std::string path = dir + "zant_big_transfers.tmp";
  file_testing::untouched_memory region(request, true);
  if (region.data() == nullptr) {
    std::printf("no room for a region of %zu bytes\n", request);
    return 2;
  }
  try {
    {
      zant::descriptor_handle file(
          path, O_RDWR | O_CREAT | O_TRUNC | file_testing::binary_flag);
      if (!set_size(file.get(), file_size)) {
        std::printf("cannot make a file of %lld bytes: errno %d\n", file_size, errno);
        return 2;
      }
      size_t n = 0;
      double s = timed([&] { n = file.read_bytes(region.data(), request); });
      long long at = position(file.get());
      report("read_bytes of 3 GiB from a 2 GiB + 4 KiB file",
             n == limit && at == static_cast<long long>(limit),
             "read " + std::to_string(n) + ", at " + std::to_string(at), s);
      s = timed([&] { n = file.read_bytes(region.data(), request); });
      report("the rest of it", n == size_t(file_size) - limit,
             "read " + std::to_string(n), s);
      s = timed([&] { n = file.read_bytes(region.data(), request); });
      report("the end of the file", n == 0, "read " + std::to_string(n), s);
    }
    std::remove(path.c_str());

    zant::descriptor_handle nul(file_testing::null_device,
                                O_WRONLY | file_testing::binary_flag);
    size_t n = 0;
    double s = timed([&] { n = nul.write_bytes(region.data(), request); });
    report("write_bytes of 3 GiB to the null device", n == limit,
           "wrote " + std::to_string(n), s);

    std::FILE* f = std::fopen(file_testing::null_device, "wb");
    s = timed([&] { zant::checked_fwrite(region.data(), 1, request, f); });
    report("checked_fwrite of 3 GiB to the null device", std::ferror(f) == 0, "", s);
    s = timed([&] {
      zant::print(f, "{}",
                  zant::string_view(static_cast<const char*>(region.data()),
                                    static_cast<size_t>(file_size)));
    });
    report("print of 2 GiB + 4 KiB to the null device", std::ferror(f) == 0, "", s);
    std::fclose(f);
  } catch (const std::exception& e) {
    std::remove(path.c_str());
    std::printf("exception: %s\n", e.what());
    return 1;
  }
  return failures == 0 ? 0 : 1;
}
