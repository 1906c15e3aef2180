// Writing to Windows consoles as UTF-16 and enabling their escape-sequence processing.
#include "src/io/console.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>

#include "src/os/utf_codec.h"

namespace zant {
inline namespace v6 {
namespace internal {

namespace {

static_assert(console_chunk_units >= 2 && console_chunk_units <= UINT_MAX,
              "a chunk holds a surrogate pair and its size fits the console's count");

bool is_high_surrogate(uint32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low_surrogate(uint32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// fflush(f). Returns 0, or errno as the call left it (EIO when it set none); errno is
// cleared first so that an older code is not taken for this call's.
int flush_stream(std::FILE* f) noexcept {
  int saved = errno;
  errno = 0;
  if (std::fflush(f) == 0) {
    errno = saved;
    return 0;
  }
  return errno != 0 ? errno : EIO;
}

// The outcome of the first enabling of escape sequences on a console: not_tried until
// then, else 0 or the Windows code of the refusal. Threads that race to be first both
// ask for the same mode and record the same outcome.
constexpr int not_tried = -1;
std::atomic<int> virtual_terminal_outcome{not_tried};

}  // namespace

console_target find_console(std::FILE* f) noexcept {
  console_target console{false, false, nullptr, 0};
  int error = os::stream_console(f, &console.handle, &console.mode);
  console.found = console.handle != nullptr;
  console.confirmed = console.found && error == 0;
  return console;
}

size_t console_chunk_size(const utf16_char* s, size_t size, size_t max_units) noexcept {
  ZANT_ASSERT(max_units >= 2, "invalid chunk size");
  if (size <= max_units) return size;
  uint32_t last = static_cast<uint32_t>(s[max_units - 1]) & 0xFFFF;
  uint32_t next = static_cast<uint32_t>(s[max_units]) & 0xFFFF;
  return is_high_surrogate(last) && is_low_surrogate(next) ? max_units - 1 : max_units;
}

bool write_console_units(std::FILE* f, const console_target& console, const utf16_char* s,
                         size_t size) {
  ZANT_ASSERT(console.found, "not a console");
  int error = flush_stream(f);
  if (error != 0) ZANT_RAISE(system_error, error, "cannot write to file");
  bool first = true;
  while (size != 0) {
    size_t chunk = console_chunk_size(s, size, console_chunk_units);
    unsigned written = 0;
    error = os::write_console(console.handle, s, static_cast<unsigned>(chunk), &written);
    // A device whose mode could not be read is a console if it takes a console write.
    if (error != 0 && first && !console.confirmed) return false;
    first = false;
    // A write that succeeds without taking a unit would be asked again forever.
    if (error == 0 && written == 0) error = os::win_write_fault;
    if (error != 0) ZANT_RAISE(windows_error, error, "cannot write to file");
    // A count above the request is a broken promise of the system: take the request.
    size_t done = written < chunk ? written : chunk;
    s += done;
    size -= done;
  }
  return true;
}

bool write_console_text(std::FILE* f, const console_target& console, string_view text) {
  // Each byte gives at most one UTF-16 unit, so text.size() units always suffice.
  basic_memory_buffer<utf16_char, inline_buffer_size> units;
  units.resize(text.size());
  utf::codec_result r =
      utf::decode_utf8_replacing(text.data(), text.size(), units.data(), units.size());
  ZANT_ASSERT(r.status == utf::codec_status::ok, "invalid buffer");
  return write_console_units(f, console, units.data(), r.count);
}

int enable_virtual_terminal_processing(std::FILE* f) noexcept {
  int outcome = virtual_terminal_outcome.load(std::memory_order_acquire);
  if (outcome != not_tried) return find_console(f).confirmed ? outcome : 0;
  console_target console = find_console(f);
  if (!console.confirmed) return 0;
  outcome = 0;
  if ((console.mode & os::console_virtual_terminal_processing) == 0)
    outcome = os::set_console_mode(
        console.handle, console.mode | os::console_virtual_terminal_processing);
  virtual_terminal_outcome.store(outcome, std::memory_order_release);
  return outcome;
}

}  // namespace internal
}  // namespace v6
}  // namespace zant
