// Shared by the fuzz targets: an allocation cap, a buffer that grows to the exact size
// asked for, and helpers that turn fuzz bytes into narrow and wide text.
#ifndef ZANT_FUZZ_FUZZ_SUPPORT_H_
#define ZANT_FUZZ_FUZZ_SUPPORT_H_

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "zant/format.h"

namespace fuzz {

// While a target runs the library, any single allocation above this many bytes fails
// with std::bad_alloc instead of reaching the system allocator. A huge width or
// precision is allowed to fail that way; the cap keeps such inputs from exhausting
// the machine, and `cap_hit` tells a refusal of ours from any other bad_alloc.
// 256 KiB: room for a width of 65536 wide code units, while inputs that ask for the
// most stay quick enough not to slow the search (larger widths are covered by the
// unit tests).
constexpr size_t allocation_cap = size_t(256) << 10;
static_assert(allocation_cap >= 4 * zant::inline_buffer_size, "cap below inline output");

extern bool cap_active;
extern bool cap_hit;

// Turns the cap on for its lifetime and clears cap_hit (and errno, see refused()).
class capped_scope {
 public:
  capped_scope() {
    cap_hit = false;
    errno = 0;
    cap_active = true;
  }
  ~capped_scope() { cap_active = false; }
  capped_scope(const capped_scope&) = delete;
  capped_scope& operator=(const capped_scope&) = delete;
};

// Whether memory was refused during the scope: by the cap, or to the C runtime itself,
// whose printf then fails with ENOMEM and the library throws std::bad_alloc.
inline bool refused() { return cap_hit || errno == ENOMEM; }

// Aborts with a message, the detail's bytes outside printable ASCII written as \xNN:
// libFuzzer records the input as a crash.
[[noreturn]] inline void fail(const char* what, const std::string& detail = {}) {
  std::string shown;
  for (char c : detail) {
    auto u = static_cast<unsigned char>(c);
    if ((u >= 0x20 && u < 0x7f) || c == '\n') {
      shown += c;
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", u);
      shown += hex;
    }
  }
  std::fprintf(stderr, "zant fuzz check failed: %s\n%s\n", what, shown.c_str());
  std::abort();
}

// A buffer that is always on the heap and grows to exactly the capacity it is asked
// for, so that AddressSanitizer sees any write past what a writer claimed.
template <typename T>
class exact_buffer : public zant::buffer<T> {
 public:
  exact_buffer() = default;
  ~exact_buffer() override { delete[] this->data(); }

  void enlarge(size_t min_capacity) override {
    if (min_capacity > allocation_cap / sizeof(T)) {
      cap_hit = true;
      throw std::bad_alloc();
    }
    T* p = new T[min_capacity];
    if (this->size() != 0) std::memcpy(p, this->data(), this->size() * sizeof(T));
    delete[] this->data();
    this->set_storage(p, min_capacity);
  }
};

// C runtime locales whose decimal point is not '.', which no float output but the
// 'n' presentation's (through the C++ locale of the call) may show. fuzz/ci.sh makes
// them with localedef and points LOCPATH at them; a target calls load_c_locales()
// once at start-up, which aborts when LOCPATH is set and a locale does not load (and
// warns once, leaving every mode at "C", when LOCPATH is unset).
enum class c_locale { classic = 0, de_de = 1, ps_af = 2 };
constexpr int c_locale_count = 3;
void load_c_locales();
// The C runtime's locale of the calling thread (uselocale) for the scope's lifetime,
// then the global one ("C") again.
class c_locale_scope {
 public:
  explicit c_locale_scope(c_locale which);
  ~c_locale_scope();
  c_locale_scope(const c_locale_scope&) = delete;
  c_locale_scope& operator=(const c_locale_scope&) = delete;

 private:
  void* previous_;
};

// The input bytes as a narrow string and as wide code units, byte for byte.
inline std::string narrow_of(const uint8_t* data, size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}
// Whether the wide call of s widened byte by byte (widen_bytes) must give what the
// narrow call gives. Not when s holds a byte above 0x7f, which with those after it may
// be one UTF-8 fill character in the narrow string but is several fill units in the
// wide one, nor when it may write an integer as a character ("c}"), whose value the
// wide output can hold and the narrow one may refuse.
inline bool wide_mirrors_narrow(const std::string& s) {
  for (unsigned char c : s)
    if (c > 0x7f) return false;
  return s.find("c}") == std::string::npos;
}

inline std::wstring widen_bytes(const std::string& s) {
  std::wstring w(s.size(), L'\0');
  for (size_t i = 0; i < s.size(); ++i)
    w[i] = static_cast<wchar_t>(static_cast<unsigned char>(s[i]));
  return w;
}

// A wide text narrowed one code unit at a time; aborts if a unit does not fit in a
// byte, which would mean the wide output invented a code unit.
inline std::string narrow_units(const wchar_t* p, size_t n) {
  std::string r(n, '\0');
  for (size_t i = 0; i < n; ++i) {
    auto u = static_cast<unsigned long>(p[i]);
    if (u > 0xff) fail("wide output holds a code unit that no input unit can produce");
    r[i] = static_cast<char>(static_cast<unsigned char>(u));
  }
  return r;
}

}  // namespace fuzz

#endif  // ZANT_FUZZ_FUZZ_SUPPORT_H_
