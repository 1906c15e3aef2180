// Writing text to C streams: whole writes that report errno (in pieces of at most
// os::max_transfer bytes), UTF-16 units to a stream in a Unicode mode of the Windows C
// runtime, and checked_fwrite.
#include <cerrno>
#include <cstdio>

#include "src/io/print.h"
#include "src/os/os.h"
#include "src/os/utf_codec.h"
#include "zant/format.h"

namespace zant {
inline namespace v6 {

namespace {

// fwrite(data, size, count, f) once, when the items take at most os::max_transfer
// bytes; a larger write goes in pieces of that many bytes, one fwrite each (the Windows
// C runtime counts a write in an int: its fwrite refuses a larger count, and its _write
// reports one as a negative number). Returns 0 when every item was written, else the
// code of the failure: errno as the call left it, or EIO when the call set none (glibc
// refuses a write to a wide-oriented stream without a word). errno is cleared first, so
// a code that an earlier call left behind is never taken for this call's; on success
// the caller's errno is restored. Items of size 0 have nothing to write: fwrite counts
// none of them written, and that is no failure.
int write_items(const void* data, size_t size, size_t count, std::FILE* f) noexcept {
  constexpr size_t limit = internal::os::max_transfer;
  int saved = errno;
  errno = 0;
  if (size == 0 || count <= limit / size) {
    size_t written = std::fwrite(data, size, count, f);
    if (written == count || size == 0) {
      errno = saved;
      return 0;
    }
    return errno != 0 ? errno : EIO;
  }
  // The items are there in memory, so their byte count fits a size_t.
  const char* p = static_cast<const char*>(data);
  for (size_t rest = size * count; rest != 0;) {
    size_t piece = rest < limit ? rest : limit;
    if (std::fwrite(p, 1, piece, f) != piece) return errno != 0 ? errno : EIO;
    p += piece;
    rest -= piece;
  }
  errno = saved;
  return 0;
}

}  // namespace

namespace internal {

void write_text(std::FILE* f, const char* text, size_t size) {
  int error = write_items(text, 1, size, f);
  if (error != 0) ZANT_RAISE(system_error, error, "cannot write to file");
}

void write_units(std::FILE* f, const utf16_char* units, size_t count) {
  int error = write_items(units, sizeof(utf16_char), count, f);
  if (error != 0) ZANT_RAISE(system_error, error, "cannot write to file");
}

bool takes_utf16(std::FILE* f) noexcept {
  os::stream_translation mode = os::stream_translation::none;
  // A stream whose mode cannot be read (its descriptor is no longer valid) gets the
  // bytes, and their write fails as it would have.
  os::stream_translation_of(f, &mode);
  return mode == os::stream_translation::utf16;
}

void write_stream_text(std::FILE* f, const char* text, size_t size) {
  if (!takes_utf16(f)) {
    write_text(f, text, size);
    return;
  }
  // Each byte gives at most one UTF-16 unit, so size units always suffice.
  basic_memory_buffer<utf16_char, inline_buffer_size> units;
  units.resize(size);
  utf::codec_result r =
      utf::decode_utf8_replacing(text, size, units.data(), units.size());
  ZANT_ASSERT(r.status == utf::codec_status::ok, "invalid buffer");
  write_units(f, units.data(), r.count);
}

}  // namespace internal

void checked_fwrite(const void* data, size_t size, size_t count, std::FILE* f) {
  int error = write_items(data, size, count, f);
  if (error != 0) ZANT_RAISE(system_error, error, "cannot write to file");
}

}  // namespace v6
}  // namespace zant
