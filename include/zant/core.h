// zant core: string views, buffers, argument kinds/values/lists, contexts, the
// format-string scanner and spec parser, and the entry points.
#ifndef ZANT_CORE_H_
#define ZANT_CORE_H_

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

// std::locale is only named here (locale_handle keeps a pointer to one): the library
// reads locales, users never pay for <locale> through these headers. libstdc++'s
// <string> declares std::locale already (in bits/localefwd.h); other standard
// libraries may not, so there the whole header comes in.
#if defined(__GLIBCXX__)
#include <bits/localefwd.h>
#else
#include <locale>
#endif

#define ZANT_VERSION_MAJOR 6
#define ZANT_VERSION_MINOR 0
#define ZANT_VERSION_PATCH 0

// Symbol visibility for the shared library (a DLL on Windows).
#if defined(ZANT_SHARED)
#if defined(_WIN32)
#if defined(ZANT_EXPORTS)
#define ZANT_API __declspec(dllexport)
#else
#define ZANT_API __declspec(dllimport)
#endif
#else
#define ZANT_API __attribute__((visibility("default")))
#endif
#else
#define ZANT_API
#endif

// Whether the float writers are linked into a program by the code that makes a
// floating-point argument, rather than by the library's dispatch: a static library
// on an ELF platform, where the dispatch can refer to them weakly. A program that
// formats no floating-point value then carries none of the float code (some 50 KiB).
// The same program may link the shared library instead (on ELF platforms both take
// the same flags): its references then resolve to the library's exported markers.
#if !defined(ZANT_SHARED) && defined(__ELF__) && (defined(__GNUC__) || defined(__clang__))
#define ZANT_FLOATS_LINKED_BY_USE 1
#else
#define ZANT_FLOATS_LINKED_BY_USE 0
#endif

#if defined(__GNUC__) || defined(__clang__)
#define ZANT_LIKELY(x) __builtin_expect(!!(x), 1)
#define ZANT_UNLIKELY(x) __builtin_expect(!!(x), 0)
#define ZANT_NOINLINE __attribute__((noinline))
#define ZANT_ALWAYS_INLINE inline __attribute__((always_inline))
#elif defined(_MSC_VER)
#define ZANT_LIKELY(x) (x)
#define ZANT_UNLIKELY(x) (x)
#define ZANT_NOINLINE __declspec(noinline)
#define ZANT_ALWAYS_INLINE __forceinline
#else
#define ZANT_LIKELY(x) (x)
#define ZANT_UNLIKELY(x) (x)
#define ZANT_NOINLINE
#define ZANT_ALWAYS_INLINE inline
#endif

// The language version (MSVC reports its own in _MSVC_LANG).
#if defined(_MSVC_LANG) && _MSVC_LANG > __cplusplus
#define ZANT_CPLUSPLUS _MSVC_LANG
#else
#define ZANT_CPLUSPLUS __cplusplus
#endif

// Whether the code being run is a constant evaluation: the compile-time checks run the
// format-string parser there, which leaves what only the run time has (memchr) to the
// run time. The compiler's builtin gives it in C++17 too. Without it there are no
// compile-time checks of ZANT_CHECKED strings.
#if defined(__cpp_lib_is_constant_evaluated)
#define ZANT_CONSTANT_EVALUATED() std::is_constant_evaluated()
#define ZANT_HAS_CONSTANT_EVALUATED 1
#elif defined(__clang__)
#if __clang_major__ >= 9
#define ZANT_CONSTANT_EVALUATED() __builtin_is_constant_evaluated()
#define ZANT_HAS_CONSTANT_EVALUATED 1
#endif
#elif (defined(__GNUC__) && __GNUC__ >= 9) || (defined(_MSC_VER) && _MSC_VER >= 1925)
#define ZANT_CONSTANT_EVALUATED() __builtin_is_constant_evaluated()
#define ZANT_HAS_CONSTANT_EVALUATED 1
#endif
#if !defined(ZANT_HAS_CONSTANT_EVALUATED)
#define ZANT_CONSTANT_EVALUATED() false
#define ZANT_HAS_CONSTANT_EVALUATED 0
#endif

// Whether format_string checks every constant format string when it is made (C++20:
// its constructor is consteval). clang 14 has consteval without announcing it.
#if ZANT_CPLUSPLUS >= 202002L && ZANT_HAS_CONSTANT_EVALUATED && \
    (defined(__cpp_consteval) || (defined(__clang__) && __clang_major__ >= 14))
#define ZANT_CONSTEVAL_CHECKS 1
#else
#define ZANT_CONSTEVAL_CHECKS 0
#endif

namespace zant {
inline namespace v6 {
namespace internal {

// Prints "FILE:LINE: assertion failed: MESSAGE" to stderr (no line break) and aborts.
// Called only when an internal invariant is broken; never returns.
[[noreturn]] ZANT_API void report_assertion_failure(const char* file, int line,
                                                    const char* message);

}  // namespace internal
}  // namespace v6
}  // namespace zant

// Checks an internal invariant; a false condition ends the process with a report.
#define ZANT_ASSERT(condition, message) \
  ((condition)                          \
       ? static_cast<void>(0)           \
       : ::zant::internal::report_assertion_failure(__FILE__, __LINE__, (message)))

namespace zant {
inline namespace v6 {

// A non-owning view of code units: a pointer and a count. The text need not be
// NUL-terminated.
template <typename Char>
class basic_string_view {
 public:
  using value_type = Char;
  using iterator = const Char*;

  constexpr basic_string_view() noexcept : data_(nullptr), size_(0) {}
  constexpr basic_string_view(const Char* s, size_t count) noexcept
      : data_(s), size_(count) {}
  // Needs a NUL-terminated string; the count is its length.
  constexpr basic_string_view(const Char* s)
      : data_(s), size_(std::char_traits<Char>::length(s)) {}
  template <typename Traits, typename Alloc>
  basic_string_view(const std::basic_string<Char, Traits, Alloc>& s) noexcept
      : data_(s.data()), size_(s.size()) {}
  // A standard view converts too, so that every function taking a text (format
  // strings, paths, messages, names) takes std::string_view and std::wstring_view.
  template <typename Traits>
  constexpr basic_string_view(std::basic_string_view<Char, Traits> s) noexcept
      : data_(s.data()), size_(s.size()) {}

  constexpr const Char* data() const noexcept { return data_; }
  constexpr size_t size() const noexcept { return size_; }
  constexpr const Char* begin() const noexcept { return data_; }
  constexpr const Char* end() const noexcept { return data_ + size_; }
  constexpr const Char& operator[](size_t i) const noexcept { return data_[i]; }

  // Equal when the sizes match and the code units match one by one.
  friend bool operator==(basic_string_view a, basic_string_view b) noexcept {
    if (a.size_ != b.size_) return false;
    for (size_t i = 0; i < a.size_; ++i)
      if (a.data_[i] != b.data_[i]) return false;
    return true;
  }
  friend bool operator!=(basic_string_view a, basic_string_view b) noexcept {
    return !(a == b);
  }

 private:
  const Char* data_;
  size_t size_;
};

using string_view = basic_string_view<char>;
using wstring_view = basic_string_view<wchar_t>;

namespace internal {

// Converts a count or width held in a signed type to its unsigned type. A negative
// value is a broken invariant: callers check user-supplied values first.
inline unsigned to_unsigned_checked(int v) {
  ZANT_ASSERT(v >= 0, "negative value");
  return static_cast<unsigned>(v);
}
inline unsigned long long to_unsigned_checked(long long v) {
  ZANT_ASSERT(v >= 0, "negative value");
  return static_cast<unsigned long long>(v);
}
inline unsigned long long to_unsigned_checked(long v) {
  return to_unsigned_checked(static_cast<long long>(v));
}

// A contiguous, growable array. The base owns nothing: a derived class owns the
// storage and supplies `enlarge`. Invariant: size <= capacity and storage points
// to at least capacity elements.
template <typename T>
class buffer {
 public:
  using value_type = T;

  buffer(const buffer&) = delete;
  buffer& operator=(const buffer&) = delete;
  virtual ~buffer() = default;

  // On return capacity() >= min_capacity; size and the first size elements are
  // unchanged; the storage may have moved.
  virtual void enlarge(size_t min_capacity) = 0;

  T* data() noexcept { return ptr_; }
  const T* data() const noexcept { return ptr_; }
  size_t size() const noexcept { return size_; }
  size_t capacity() const noexcept { return capacity_; }
  T* begin() noexcept { return ptr_; }
  T* end() noexcept { return ptr_ + size_; }
  const T* begin() const noexcept { return ptr_; }
  const T* end() const noexcept { return ptr_ + size_; }
  T& operator[](size_t i) noexcept { return ptr_[i]; }
  const T& operator[](size_t i) const noexcept { return ptr_[i]; }

  // Sets the size to n, growing the storage when needed. New elements are not
  // initialised: callers write them right away.
  void resize(size_t n) {
    if (ZANT_UNLIKELY(n > capacity_)) enlarge(n);
    size_ = n;
  }
  void clear() noexcept { size_ = 0; }

  void push_back(T v) {
    if (ZANT_UNLIKELY(size_ + 1 > capacity_)) enlarge(size_ + 1);
    ptr_[size_++] = v;
  }

  // Appends [first, last); the range must not overlap the buffer.
  template <typename U>
  void append(const U* first, const U* last) {
    size_t count = to_unsigned_checked(static_cast<long long>(last - first));
    size_t old = size_;
    resize(old + count);
    T* out = ptr_ + old;
    for (size_t i = 0; i < count; ++i) out[i] = static_cast<T>(first[i]);
  }
  void append(const T* first, const T* last) {
    size_t count = to_unsigned_checked(static_cast<long long>(last - first));
    size_t old = size_;
    resize(old + count);
    if (count != 0) std::memcpy(ptr_ + old, first, count * sizeof(T));
  }

 protected:
  buffer(T* storage = nullptr, size_t size = 0, size_t capacity = 0) noexcept
      : ptr_(storage), size_(size), capacity_(capacity) {}
  void set_storage(T* storage, size_t capacity) noexcept {
    ptr_ = storage;
    capacity_ = capacity;
  }

 private:
  T* ptr_;
  size_t size_;
  size_t capacity_;
};

}  // namespace internal

template <typename T>
using buffer = internal::buffer<T>;

// Refers to a caller-owned std::locale, or to none (null), which means the global
// locale at the time of use. Never owns the locale: the caller keeps it alive for
// the whole formatting call.
class locale_handle {
 public:
  constexpr locale_handle() noexcept : locale_(nullptr) {}
  explicit locale_handle(const std::locale& loc) noexcept : locale_(&loc) {}

  // A copy of the referenced locale, or of the global locale for a null handle.
  ZANT_API std::locale resolve() const;
  const std::locale* get() const noexcept { return locale_; }
  explicit operator bool() const noexcept { return locale_ != nullptr; }

 private:
  const std::locale* locale_;
};

namespace internal {

// The group sizes kept of a locale's grouping. An integer of n digits reads at most
// its first n sizes (every size passed covers at least one digit), so the sizes past
// the 20 digits of the widest magnitude, 2^64 - 1, change no output.
constexpr size_t max_grouping_size = 20;
static_assert(sizeof(unsigned long long) == 8, "the widest magnitude has 20 digits");

// What the locale-dependent presentations need of a numpunct<Char> facet.
template <typename Char>
struct numeric_punctuation {
  char grouping[max_grouping_size];  // the first grouping_size sizes of its grouping
  size_t grouping_size;
  Char thousands_sep;
  Char decimal_point;

  basic_string_view<char> groups() const noexcept { return {grouping, grouping_size}; }
};

// Fills out from the numpunct<Char> facet of the locale loc refers to (the global one
// for a null handle), resolving loc once, so that the values belong to one locale even
// while the global locale is being replaced. Throws what the facet throws. Defined in
// the library, which alone calls it (through punctuation_cache::get).
void read_numeric_punctuation(locale_handle loc, numeric_punctuation<char>& out);
void read_numeric_punctuation(locale_handle loc, numeric_punctuation<wchar_t>& out);

// The punctuation of one formatting call's locale, read at the first field that asks
// and kept for the rest of the call: all localized fields of a call agree, and a call
// without one never touches the locale.
template <typename Char>
class punctuation_cache {
 public:
  explicit punctuation_cache(locale_handle loc) noexcept : locale_(loc), filled_(false) {}
  punctuation_cache(const punctuation_cache&) = delete;
  punctuation_cache& operator=(const punctuation_cache&) = delete;

  locale_handle locale() const noexcept { return locale_; }

  const numeric_punctuation<Char>& get() {
    if (!filled_) {
      read_numeric_punctuation(locale_, values_);
      filled_ = true;
    }
    return values_;
  }

 private:
  locale_handle locale_;
  bool filled_;
  numeric_punctuation<Char> values_;  // set once filled_
};

}  // namespace internal

// The kind of a type-erased argument. The numbers are fixed: they are stored in the
// 5-bit fields of a packed list's descriptor.
enum arg_kind : uint32_t {
  none_kind = 0,
  named_arg_kind = 1,
  int_kind = 2,
  uint_kind = 3,
  long_long_kind = 4,
  ulong_long_kind = 5,
  int128_kind = 6,   // reserved, never produced
  uint128_kind = 7,  // reserved, never produced
  bool_kind = 8,
  char_kind = 9,
  float_kind = 10,
  double_kind = 11,
  long_double_kind = 12,
  cstring_kind = 13,
  string_kind = 14,
  pointer_kind = 15,
  custom_kind = 16
};

namespace internal {

// What the spec checks, the writers and the "{}" shortcut ask of an argument kind.
struct kind_traits {
  bool has_value;          // a slot of the kind holds a value of its own
  bool integral;           // integers, bool and characters
  bool numeric;            // integral, or floating point: takes '=', '#' and '0'
  bool takes_sign;         // numeric and able to be negative: takes '+', '-', ' '
  bool refuses_precision;  // integral or a pointer
  // The presentation types the kind's writer accepts besides none (type 0). A
  // custom argument's formatter reads its spec itself, so the set is empty.
  const char* types;
};

// clang-format off
// Indexed by arg_kind. Adding a kind: a row here, its member in kind_slot below, its
// mapping in arg_mapper::kind_of and its writer (arg_writer in format-inl.h).
constexpr kind_traits kind_table[] = {
  // value  integral numeric sign   no precision  types
  {false,   false,   false,  false, false,        ""},           // none_kind
  {false,   false,   false,  false, false,        ""},           // named_arg_kind
  {true,    true,    true,   true,  true,         "dxXbBon"},    // int_kind
  {true,    true,    true,   false, true,         "dxXbBon"},    // uint_kind
  {true,    true,    true,   true,  true,         "dxXbBon"},    // long_long_kind
  {true,    true,    true,   false, true,         "dxXbBon"},    // ulong_long_kind
  {false,   true,    true,   false, true,         ""},           // int128_kind
  {false,   true,    true,   false, true,         ""},           // uint128_kind
  {true,    true,    true,   false, true,         "dxXbBon"},    // bool_kind
  {true,    true,    true,   true,  true,         "cdxXbBon?"},  // char_kind
  {true,    false,   true,   true,  false,        "gGeEfFaAn"},  // float_kind
  {true,    false,   true,   true,  false,        "gGeEfFaAn"},  // double_kind
  {true,    false,   true,   true,  false,        "gGeEfFaAn"},  // long_double_kind
  {true,    false,   false,  false, false,        "sp?"},        // cstring_kind
  {true,    false,   false,  false, false,        "s?"},         // string_kind
  {true,    false,   false,  false, true,         "p"},          // pointer_kind
  {true,    false,   false,  false, false,        ""},           // custom_kind
};
// clang-format on
static_assert(sizeof(kind_table) / sizeof(kind_table[0]) == custom_kind + 1,
              "one row per kind");

// The set of kinds whose row has Flag set, as a bit mask by kind number: what the
// checks of a spec test, one bit test each instead of a table load.
template <bool kind_traits::*Flag>
constexpr uint32_t kinds_with() {
  uint32_t mask = 0;
  for (uint32_t k = 0; k <= custom_kind; ++k)
    if (kind_table[k].*Flag) mask |= uint32_t(1) << k;
  return mask;
}

// Whether k's row has Flag set. Named arguments are unwrapped when they are selected,
// so no one asks about one.
template <bool kind_traits::*Flag>
constexpr bool kind_has(arg_kind k) {
  ZANT_ASSERT(k != named_arg_kind, "invalid argument type");
  return ((kinds_with<Flag>() >> k) & 1) != 0;
}
constexpr bool kind_is_integral(arg_kind k) {
  return kind_has<&kind_traits::integral>(k);
}
constexpr bool kind_is_numeric(arg_kind k) { return kind_has<&kind_traits::numeric>(k); }

// Whether type (0 for none) is one of the presentation types of kind k.
constexpr bool kind_accepts_type(arg_kind k, char type) {
  if (type == 0) return true;
  for (const char* p = kind_table[k].types; *p != 0; ++p)
    if (*p == type) return true;
  return false;
}

// Whether an argument of kind k can give a nested width or precision ("{:{}}"): the
// integers, not bool or characters (what count_reader in format-inl.h reads).
constexpr bool kind_is_count(arg_kind k) {
  return k == int_kind || k == uint_kind || k == long_long_kind || k == ulong_long_kind;
}

}  // namespace internal

template <typename Char>
class basic_format_parse_context;
template <typename Output, typename Char>
class basic_format_context;

// The context of a formatting call whose output is a buffer of Char.
template <typename Char>
using buffer_context = basic_format_context<internal::buffer<Char>, Char>;
using format_context = buffer_context<char>;
using wformat_context = buffer_context<wchar_t>;

template <typename Context>
class basic_format_arg;
template <typename Context>
class basic_format_args;
template <typename Context, typename... Args>
class arg_store_base;

// What a named_arg_kind value points to. Lives as long as the arg_store.
template <typename Char>
struct named_arg_record {
  basic_string_view<Char> name;
  basic_format_arg<buffer_context<Char>> argument;
};

namespace internal {

// Formats the object a custom argument refers to: parses its spec from the parse
// context and writes through the format context.
template <typename Context>
using custom_format_fn =
    void (*)(const void* object, basic_format_parse_context<typename Context::char_type>&,
             Context&);

template <typename Char>
struct string_value {
  const Char* data;
  size_t size;
};

template <typename Context>
struct custom_value {
  const void* object;
  custom_format_fn<Context> format;
};

// One value slot, two machine words wide; the kind says which member is in use.
template <typename Context>
union arg_value {
  using char_type = typename Context::char_type;

  int as_int;
  unsigned as_uint;
  long long as_long_long;
  unsigned long long as_ulong_long;
  bool as_bool;
  char_type as_char;
  float as_float;
  double as_double;
  long double as_long_double;
  const char_type* as_cstring;
  string_value<char_type> as_string;
  const void* as_pointer;
  custom_value<Context> as_custom;
  const named_arg_record<char_type>* as_named;

  constexpr arg_value() : as_ulong_long(0) {}
};

// Bits of one kind in a packed descriptor, and the number of kinds that fit.
constexpr int kind_bits = 5;
constexpr int max_packed_count = 12;
constexpr unsigned long long unpacked_flag = 1ULL << 63;
static_assert(max_packed_count * kind_bits <= 60,
              "packed kinds must leave bits 60-63 clear");
static_assert(custom_kind < (1 << kind_bits), "kinds must fit in their descriptor field");

}  // namespace internal

// One type-erased argument: a value slot and its kind. Default: none_kind (absent).
template <typename Context>
class basic_format_arg {
 public:
  using char_type = typename Context::char_type;

  // The handle through which a visitor sees a custom argument.
  class handle {
   public:
    explicit handle(internal::custom_value<Context> v) : value_(v) {}
    void format(basic_format_parse_context<char_type>& parse_ctx, Context& ctx) const {
      value_.format(value_.object, parse_ctx, ctx);
    }

   private:
    internal::custom_value<Context> value_;
  };

  constexpr basic_format_arg() : value_(), kind_(none_kind) {}
  constexpr basic_format_arg(internal::arg_value<Context> v, arg_kind k)
      : value_(v), kind_(k) {}

  arg_kind kind() const noexcept { return kind_; }
  const internal::arg_value<Context>& value() const noexcept { return value_; }
  explicit operator bool() const noexcept { return kind_ != none_kind; }

 private:
  internal::arg_value<Context> value_;
  arg_kind kind_;
};

// Stands for "no value" in visits of none_kind and the reserved 128-bit kinds.
struct monostate {};

namespace internal {

// The member of arg_value that holds a value of a kind with a value (see kind_table):
// `type` is what the slot stores, get() reads the slot and gives the value as visitors
// see it (a string as a basic_string_view, a custom value as a handle), set() writes
// the slot through that member only.
template <typename Context, arg_kind K>
struct kind_slot;

template <typename Context, typename T, T arg_value<Context>::*Member>
struct slot_member {
  using type = T;
  static T get(const arg_value<Context>& v) { return v.*Member; }
  static void set(arg_value<Context>& v, T x) { v.*Member = x; }
};

template <typename Context>
struct kind_slot<Context, int_kind>
    : slot_member<Context, int, &arg_value<Context>::as_int> {};
template <typename Context>
struct kind_slot<Context, uint_kind>
    : slot_member<Context, unsigned, &arg_value<Context>::as_uint> {};
template <typename Context>
struct kind_slot<Context, long_long_kind>
    : slot_member<Context, long long, &arg_value<Context>::as_long_long> {};
template <typename Context>
struct kind_slot<Context, ulong_long_kind>
    : slot_member<Context, unsigned long long, &arg_value<Context>::as_ulong_long> {};
template <typename Context>
struct kind_slot<Context, bool_kind>
    : slot_member<Context, bool, &arg_value<Context>::as_bool> {};
template <typename Context>
struct kind_slot<Context, char_kind>
    : slot_member<Context, typename Context::char_type, &arg_value<Context>::as_char> {};

// Defined beside the float writers of char (wchar_t) output; what links them. Exported
// by a shared library: a program compiled without ZANT_SHARED (on ELF platforms the
// shared and the static library take the same flags) refers to them.
ZANT_API extern const char narrow_float_writers;
ZANT_API extern const char wide_float_writers;

#if ZANT_FLOATS_LINKED_BY_USE
// A reference to the float writers of Char output, kept in every program whose code
// writes a floating-point value into a slot: it costs no instruction, and it is what
// makes the linker take them (the dispatch refers to them weakly).
template <typename Char>
struct float_writers_link {
  [[gnu::used]] static inline const char* const anchor =
      std::is_same<Char, char>::value ? &narrow_float_writers : &wide_float_writers;
};
#endif

// Makes the program link the float writers of Char output where they are linked by
// use: called by the code that stores a float into a slot, and by a formatter that
// has the library write floats for it in other ways (a floating-point duration's
// count). Costs no instruction.
template <typename Char>
inline void link_float_writers() noexcept {
#if ZANT_FLOATS_LINKED_BY_USE
  static_cast<void>(&float_writers_link<Char>::anchor);
#endif
}

template <typename Context, typename T, T arg_value<Context>::*Member>
struct float_slot_member : slot_member<Context, T, Member> {
  static void set(arg_value<Context>& v, T x) {
    link_float_writers<typename Context::char_type>();
    v.*Member = x;
  }
};

template <typename Context>
struct kind_slot<Context, float_kind>
    : float_slot_member<Context, float, &arg_value<Context>::as_float> {};
template <typename Context>
struct kind_slot<Context, double_kind>
    : float_slot_member<Context, double, &arg_value<Context>::as_double> {};
template <typename Context>
struct kind_slot<Context, long_double_kind>
    : float_slot_member<Context, long double, &arg_value<Context>::as_long_double> {};
template <typename Context>
struct kind_slot<Context, cstring_kind>
    : slot_member<Context, const typename Context::char_type*,
                  &arg_value<Context>::as_cstring> {};
template <typename Context>
struct kind_slot<Context, pointer_kind>
    : slot_member<Context, const void*, &arg_value<Context>::as_pointer> {};
template <typename Context>
struct kind_slot<Context, string_kind> {
  using char_type = typename Context::char_type;
  using type = string_value<char_type>;
  static basic_string_view<char_type> get(const arg_value<Context>& v) {
    return {v.as_string.data, v.as_string.size};
  }
  static void set(arg_value<Context>& v, type x) { v.as_string = x; }
};
template <typename Context>
struct kind_slot<Context, custom_kind> {
  using type = custom_value<Context>;
  static typename basic_format_arg<Context>::handle get(const arg_value<Context>& v) {
    return typename basic_format_arg<Context>::handle(v.as_custom);
  }
  static void set(arg_value<Context>& v, type x) { v.as_custom = x; }
};

// The one dispatch over argument kinds: calls vis with the value of the slot v as
// kind k's slot holds it (kind_slot<Context, k>::get). The kinds that carry no value
// give monostate; a named_arg_kind slot is a broken invariant (they are unwrapped when
// selected). Every reader of a type-erased argument goes through here.
template <typename Context, typename Visitor>
decltype(auto) dispatch_kind(arg_kind k, const arg_value<Context>& v, Visitor&& vis) {
  switch (k) {
    case named_arg_kind:
      ZANT_ASSERT(false, "invalid argument type");
      break;
    case none_kind:
    case int128_kind:
    case uint128_kind:
      break;
    case int_kind:
      return vis(kind_slot<Context, int_kind>::get(v));
    case uint_kind:
      return vis(kind_slot<Context, uint_kind>::get(v));
    case long_long_kind:
      return vis(kind_slot<Context, long_long_kind>::get(v));
    case ulong_long_kind:
      return vis(kind_slot<Context, ulong_long_kind>::get(v));
    case bool_kind:
      return vis(kind_slot<Context, bool_kind>::get(v));
    case char_kind:
      return vis(kind_slot<Context, char_kind>::get(v));
    case float_kind:
      return vis(kind_slot<Context, float_kind>::get(v));
    case double_kind:
      return vis(kind_slot<Context, double_kind>::get(v));
    case long_double_kind:
      return vis(kind_slot<Context, long_double_kind>::get(v));
    case cstring_kind:
      return vis(kind_slot<Context, cstring_kind>::get(v));
    case string_kind:
      return vis(kind_slot<Context, string_kind>::get(v));
    case pointer_kind:
      return vis(kind_slot<Context, pointer_kind>::get(v));
    case custom_kind:
      return vis(kind_slot<Context, custom_kind>::get(v));
  }
  return vis(monostate());
}

// An argument seen where it is stored: its kind and a pointer to its value slot in the
// caller's arg_store (or in the call's name table), both of which outlive the field
// being written. Reading the slot in place, at the width of the member in use, avoids
// copying the whole (16-byte, long double aligned) slot for every field.
template <typename Context>
struct arg_ref {
  arg_kind kind;
  const arg_value<Context>* value;  // null for none_kind
};

}  // namespace internal

// Calls vis with the typed value of arg: the slot's member for numbers, characters,
// C strings and pointers, a basic_string_view for a string, a handle for a custom
// argument; monostate for the kinds that carry no value. A named_arg_kind argument is
// a broken invariant (they are unwrapped when selected).
template <typename Visitor, typename Context>
decltype(auto) visit_format_arg(Visitor&& vis, const basic_format_arg<Context>& arg) {
  return internal::dispatch_kind(arg.kind(), arg.value(), vis);
}

// A view of an argument list: a 64-bit descriptor and a pointer to the entries. In
// the packed form the descriptor holds the kind of argument i in bits 5i..5i+4 and
// the entries are value slots; in the unpacked form bit 63 is set, the low 32 bits
// hold the count and the entries are whole arguments.
template <typename Context>
class basic_format_args {
 public:
  using format_arg = basic_format_arg<Context>;

  constexpr basic_format_args() noexcept : descriptor_(0), values_(nullptr) {}
  constexpr basic_format_args(unsigned long long descriptor,
                              const internal::arg_value<Context>* values) noexcept
      : descriptor_(descriptor), values_(values) {}
  // The unpacked form over count arguments.
  basic_format_args(const format_arg* args, int count) noexcept
      : descriptor_(internal::unpacked_flag | static_cast<uint32_t>(count)),
        args_(args) {}
  template <typename... Args>
  basic_format_args(const arg_store_base<Context, Args...>& store) noexcept;

  bool is_packed() const noexcept { return (descriptor_ & internal::unpacked_flag) == 0; }
  unsigned long long descriptor() const noexcept { return descriptor_; }

  // The argument at index, with a named argument replaced by the value it wraps; a
  // none_kind argument when there is none. Never throws.
  format_arg get(int index) const noexcept {
    internal::arg_ref<Context> r = get_ref(index);
    return r.kind == none_kind ? format_arg() : format_arg(*r.value, r.kind);
  }

  // The same argument as get(index), referred to in place instead of copied.
  internal::arg_ref<Context> get_ref(int index) const noexcept {
    internal::arg_ref<Context> r{none_kind, nullptr};
    if (is_packed()) {
      // Index 12 reads bits 60-63, which a packed descriptor keeps clear: none_kind.
      if (index < 0 || index > internal::max_packed_count) return r;
      r.kind = kind_at(index);
      if (r.kind == none_kind) return r;
      r.value = &values_[index];
    } else {
      // A negative index has no argument in either form (and must not index the array).
      if (index < 0 || index >= static_cast<int>(static_cast<uint32_t>(descriptor_)))
        return r;
      r.kind = args_[index].kind();
      r.value = &args_[index].value();
    }
    if (ZANT_UNLIKELY(r.kind == named_arg_kind)) {
      const format_arg& wrapped = r.value->as_named->argument;
      r.kind = wrapped.kind();
      r.value = &wrapped.value();
    }
    return r;
  }

  // The most arguments this list can hold.
  int max_count() const noexcept {
    return is_packed() ? internal::max_packed_count
                       : static_cast<int>(static_cast<uint32_t>(descriptor_));
  }

  // The stored kind at index, before named arguments are unwrapped.
  arg_kind raw_kind(int index) const noexcept {
    if (!is_packed()) return args_[index].kind();
    return index <= internal::max_packed_count ? kind_at(index) : none_kind;
  }
  // The stored record of a named_arg_kind entry.
  // (A template, so that Context may still be incomplete where the list is.)
  template <typename C = Context>
  const named_arg_record<typename C::char_type>* raw_named(int index) const noexcept {
    return is_packed() ? values_[index].as_named : args_[index].value().as_named;
  }

 private:
  arg_kind kind_at(int index) const noexcept {
    return static_cast<arg_kind>((descriptor_ >> (internal::kind_bits * index)) & 31);
  }

  unsigned long long descriptor_;
  union {
    const internal::arg_value<Context>* values_;
    const format_arg* args_;
  };
};

using format_args = basic_format_args<format_context>;
using wformat_args = basic_format_args<wformat_context>;

namespace internal {

// Throws format_error with message (one of the texts of ZANT_FORMAT_FAULTS). Defined
// in the library, so that the headers need not see the exception class.
[[noreturn]] ZANT_API void throw_format_error(const char* message);

}  // namespace internal

// Every fault that the library reports as a format_error: the name of its function in
// internal::format_fault and its message. This list is the one place where a message
// is written; code raises a fault by calling its function (format_fault::
// number_is_too_big()), which throws format_error with the message. In a compile-time
// check that call ends the constant evaluation, and the function is what the
// compiler's diagnostic names: g++ in its first line, which under C++20 also gives the
// message, the value of the function's template argument (a fault_text); clang, whose
// first line for a failed constant evaluation says only that, in the note after it.
#define ZANT_FORMAT_FAULTS(X)                                                          \
  X(invalid_format_string, "invalid format string")                                    \
  X(missing_closing_brace, "missing '}' in format string")                             \
  X(unmatched_closing_brace, "unmatched '}' in format string")                         \
  X(invalid_fill_character, "invalid fill character '{'")                              \
  X(number_is_too_big, "number is too big")                                            \
  X(missing_precision_specifier, "missing precision specifier")                        \
  X(unknown_format_specifier, "unknown format specifier")                              \
  X(invalid_type_specifier, "invalid type specifier")                                  \
  X(invalid_format_specifier_for_char, "invalid format specifier for char")            \
  X(requires_numeric_argument, "format specifier requires numeric argument")           \
  X(requires_signed_argument, "format specifier requires signed argument")             \
  X(precision_not_allowed, "precision not allowed for this argument type")             \
  X(argument_index_out_of_range, "argument index out of range")                        \
  X(argument_not_found, "argument not found")                                          \
  X(cannot_switch_to_automatic_indexing,                                               \
    "cannot switch from manual to automatic argument indexing")                        \
  X(cannot_switch_to_manual_indexing,                                                  \
    "cannot switch from automatic to manual argument indexing")                        \
  X(width_is_not_integer, "width is not integer")                                      \
  X(precision_is_not_integer, "precision is not integer")                              \
  X(negative_width, "negative width")                                                  \
  X(negative_precision, "negative precision")                                          \
  X(string_pointer_is_null, "string pointer is null")                                  \
  X(invalid_chrono_specifier, "invalid chrono specifier")                              \
  X(missing_chrono_conversion, "missing chrono conversion after '%'")                  \
  X(unknown_chrono_conversion, "unknown chrono conversion")                            \
  X(invalid_chrono_modifier, "invalid chrono modifier")                                \
  X(chrono_conversion_not_applicable, "chrono conversion not applicable to this type") \
  X(chrono_value_out_of_range, "chrono value out of range")                            \
  X(cannot_combine_foreground_colors, "cannot combine two foreground colors")          \
  X(cannot_combine_background_colors, "cannot combine two background colors")          \
  X(invalid_color, "invalid color")                                                    \
  X(cannot_write_through_ostream, "cannot write value through operator<<")

// Whether a fault's function carries its message as a template argument: g++ prints
// the value of a class-type template argument (C++20) in the function's name, as text.
// (clang prints it as a list of numbers, and names the function in a note anyway.)
// The two forms are different functions, with symbols of their own: a library built as
// C++17 and a program built as C++20 each call theirs.
#if defined(__GNUC__) && !defined(__clang__) && defined(__cpp_nontype_template_args) && \
    __cpp_nontype_template_args >= 201911L
#define ZANT_FAULT_TEXT_ARGUMENTS 1
#else
#define ZANT_FAULT_TEXT_ARGUMENTS 0
#endif

namespace internal {

// The messages: fault_message::invalid_type_specifier is "invalid type specifier".
namespace fault_message {
#define ZANT_FAULT_MESSAGE(name, text) inline constexpr char name[] = text;
ZANT_FORMAT_FAULTS(ZANT_FAULT_MESSAGE)
#undef ZANT_FAULT_MESSAGE
}  // namespace fault_message

#if ZANT_FAULT_TEXT_ARGUMENTS
// A message as the value of a template argument (every message of ZANT_FORMAT_FAULTS
// fits; a longer one does not compile).
struct fault_text {
  char text[64];
};
#define ZANT_FAULT_FUNCTION(name, text)            \
  template <fault_text message = fault_text{text}> \
  [[noreturn]] void name() {                       \
    throw_format_error(fault_message::name);       \
  }
#else
#define ZANT_FAULT_FUNCTION(name, text) \
  [[noreturn]] inline void name() { throw_format_error(fault_message::name); }
#endif

// The functions of the faults: format_fault::invalid_type_specifier() throws
// format_error("invalid type specifier"). They are not constexpr: a call in a
// constant evaluation is the error of a compile-time check.
namespace format_fault {
ZANT_FORMAT_FAULTS(ZANT_FAULT_FUNCTION)
}  // namespace format_fault

#undef ZANT_FAULT_FUNCTION

}  // namespace internal

namespace internal {
template <typename Char>
class checking_parse_context;
template <typename Char>
constexpr void check_arg_index(const basic_format_parse_context<Char>& ctx, int index);
}  // namespace internal

// The view of the format string that a formatter's parse() sees, and the argument
// numbering state: 0 at the start, n > 0 after n automatic indices, -1 after a
// manual index. Usable in constant expressions: the check of a format string runs
// formatters' parse() on a context of its own (a checking_parse_context), where in a
// constant evaluation the indices handed out and recorded are also checked against
// the argument count.
template <typename Char>
class basic_format_parse_context {
 public:
  using char_type = Char;
  using iterator = const Char*;

  explicit constexpr basic_format_parse_context(
      basic_string_view<Char> format_str) noexcept
      : first_(format_str.begin()),
        last_(format_str.end()),
        next_auto_index_(0),
        checked_limit_(0) {}
  basic_format_parse_context(const basic_format_parse_context&) = delete;
  basic_format_parse_context& operator=(const basic_format_parse_context&) = delete;

  constexpr iterator begin() const noexcept { return first_; }
  constexpr iterator end() const noexcept { return last_; }
  constexpr void advance_to(iterator position) noexcept { first_ = position; }

  // The next automatic index; fails after a manual index was used.
  constexpr int next_arg_id() {
    if (next_auto_index_ < 0)
      internal::format_fault::cannot_switch_to_automatic_indexing();
    int index = next_auto_index_++;
    if (ZANT_CONSTANT_EVALUATED()) internal::check_arg_index(*this, index);
    return index;
  }
  // Records the use of a manual index; fails after an automatic index was used.
  constexpr void check_arg_id(int index) {
    if (next_auto_index_ > 0) internal::format_fault::cannot_switch_to_manual_indexing();
    next_auto_index_ = -1;
    if (ZANT_CONSTANT_EVALUATED()) internal::check_arg_index(*this, index);
  }

 private:
  friend class internal::checking_parse_context<Char>;

  // The context of a check, over arguments of which there are count.
  constexpr basic_format_parse_context(basic_string_view<Char> format_str,
                                       int count) noexcept
      : first_(format_str.begin()),
        last_(format_str.end()),
        next_auto_index_(0),
        checked_limit_(count + 1) {}

  iterator first_;
  iterator last_;
  int next_auto_index_;
  // In a check the argument count plus one, 0 elsewhere: a formatting call finds a
  // missing argument when it reads it.
  int checked_limit_;
};

using format_parse_context = basic_format_parse_context<char>;
using wformat_parse_context = basic_format_parse_context<wchar_t>;

namespace internal {

// One entry of the name table built on the first lookup by name.
template <typename Context>
struct name_table_entry {
  basic_string_view<typename Context::char_type> name;
  basic_format_arg<Context> argument;
};

}  // namespace internal

// What a formatter's format() sees: the output buffer, the arguments and the
// locale. Owns the name table of the call (built lazily, freed with the context).
template <typename Output, typename Char>
class basic_format_context {
 public:
  using char_type = Char;
  using format_arg = basic_format_arg<basic_format_context>;

  basic_format_context(Output& out, basic_format_args<basic_format_context> args,
                       locale_handle loc = locale_handle()) noexcept
      : out_(&out), args_(args), names_(nullptr), name_count_(0), punctuation_(loc) {}
  basic_format_context(const basic_format_context&) = delete;
  basic_format_context& operator=(const basic_format_context&) = delete;
  ~basic_format_context() { delete[] names_; }

  // The output; everything written to it is appended at its end.
  Output& out() noexcept { return *out_; }
  void advance_to(Output& out) noexcept { out_ = &out; }

  basic_format_args<basic_format_context> args() const noexcept { return args_; }
  locale_handle locale() const noexcept { return punctuation_.locale(); }
  // The numeric punctuation of the locale, read at the first ask of the call.
  internal::punctuation_cache<Char>& punctuation() noexcept { return punctuation_; }

  // The argument at index; format_error "argument index out of range" if absent.
  format_arg arg(int index) const {
    internal::arg_ref<basic_format_context> r = arg_slot(index);
    return format_arg(*r.value, r.kind);
  }

  // The first argument named name; format_error "argument not found" if none.
  format_arg arg(basic_string_view<Char> name) const {
    internal::arg_ref<basic_format_context> r = arg_slot(name);
    return format_arg(*r.value, r.kind);
  }

  // arg(index) and arg(name) without the copy: the kind and the argument's slot in
  // place (in the caller's storage or the name table, valid for the whole call).
  // Same failures as arg(); the kind is never none_kind.
  internal::arg_ref<basic_format_context> arg_slot(int index) const {
    internal::arg_ref<basic_format_context> r = args_.get_ref(index);
    if (ZANT_UNLIKELY(r.kind == none_kind))
      internal::format_fault::argument_index_out_of_range();
    return r;
  }
  internal::arg_ref<basic_format_context> arg_slot(basic_string_view<Char> name) const {
    if (!names_) build_name_table();
    for (uint32_t i = 0; i < name_count_; ++i) {
      if (names_[i].name == name) {
        if (!names_[i].argument) break;
        return {names_[i].argument.kind(), &names_[i].argument.value()};
      }
    }
    internal::format_fault::argument_not_found();
  }

  // Whether a name table was built (for tests: lists without names never build one).
  bool has_name_table() const noexcept { return names_ != nullptr; }

 private:
  void build_name_table() const {
    int count = args_.max_count();
    names_ = new internal::name_table_entry<
        basic_format_context>[internal::to_unsigned_checked(count)];
    for (int i = 0; i < count; ++i) {
      arg_kind k = args_.raw_kind(i);
      if (args_.is_packed() && k == none_kind) break;
      if (k != named_arg_kind) continue;
      const named_arg_record<Char>* r = args_.raw_named(i);
      names_[name_count_].name = r->name;
      names_[name_count_].argument = r->argument;
      ++name_count_;
    }
  }

  Output* out_;
  basic_format_args<basic_format_context> args_;
  // Built by the first lookup by name, which does not otherwise change the context.
  mutable internal::name_table_entry<basic_format_context>* names_;
  mutable uint32_t name_count_;
  // The locale and what the call has read of it.
  internal::punctuation_cache<Char> punctuation_;
};

// The formatter of a user type T: specialise formatter<T, Char> with
//
//   // Reads the field's spec from ctx.begin() (after the ':', or at the '}' of a
//   // field without one) and returns the position of the field's closing '}'.
//   const Char* parse(basic_format_parse_context<Char>& ctx);
//
//   // Appends the text of value to ctx.out().
//   void format(const T& value, buffer_context<Char>& ctx);
//
// to make T formattable. The primary template marks a type without one.
template <typename T, typename Char = char, typename Enable = void>
struct formatter {
  formatter() = delete;
};

// A value with a name, for {name} fields; built by arg(name, value).
template <typename T, typename Char>
struct named_arg {
  using value_type = T;
  basic_string_view<Char> name;
  const T& value;
};

template <typename Char, typename T>
named_arg<T, Char> arg(const Char* name, const T& value) {
  static_assert(!std::is_same<T, named_arg<T, Char>>::value, "nested named arguments");
  return {basic_string_view<Char>(name), value};
}
template <typename Char, typename T>
named_arg<T, Char> arg(basic_string_view<Char> name, const T& value) {
  return {name, value};
}
// The name may be a standard string or view too; it must outlive the call, as the value
// must.
template <typename Char, typename Traits, typename T>
named_arg<T, Char> arg(std::basic_string_view<Char, Traits> name, const T& value) {
  return {basic_string_view<Char>(name.data(), name.size()), value};
}
template <typename Char, typename Traits, typename Alloc, typename T>
named_arg<T, Char> arg(const std::basic_string<Char, Traits, Alloc>& name,
                       const T& value) {
  return {basic_string_view<Char>(name.data(), name.size()), value};
}

namespace internal {

template <typename T>
struct is_named_arg : std::false_type {};
template <typename T, typename Char>
struct is_named_arg<named_arg<T, Char>> : std::true_type {};

template <typename T, typename Char>
struct has_formatter : std::is_default_constructible<formatter<T, Char>> {};

// T itself, in a context that takes no part in deduction (std::type_identity_t).
template <typename T>
struct type_identity {
  using type = T;
};
template <typename T>
using type_identity_t = typename type_identity<T>::type;

// Any narrow or wide text type, whatever its code unit.
template <typename T>
struct text_char {
  using type = void;
};
template <typename C, typename Traits, typename Alloc>
struct text_char<std::basic_string<C, Traits, Alloc>> {
  using type = C;
};
template <typename C, typename Traits>
struct text_char<std::basic_string_view<C, Traits>> {
  using type = C;
};
template <typename C>
struct text_char<basic_string_view<C>> {
  using type = C;
};
template <typename C>
struct text_char<C*> {
  using type = std::remove_const_t<C>;
};
template <typename C, size_t N>
struct text_char<C[N]> {
  using type = std::remove_const_t<C>;
};

template <typename C>
struct is_code_unit
    : std::integral_constant<
          bool, std::is_same<C, char>::value || std::is_same<C, wchar_t>::value ||
                    std::is_same<C, char16_t>::value || std::is_same<C, char32_t>::value
#if defined(__cpp_char8_t)
                    || std::is_same<C, char8_t>::value
#endif
          > {
};

// Formats a user-defined value: its formatter parses the field's spec from parse_ctx
// (which starts after the ':', or at the '}' of a field without a spec) and must stop
// at the field's closing '}'. Any other position throws format_error "unknown format
// specifier" before anything of the field is written; on success parse_ctx is left
// at the '}'.
template <typename Context, typename T>
void format_custom_arg(const void* object,
                       basic_format_parse_context<typename Context::char_type>& parse_ctx,
                       Context& ctx) {
  using Char = typename Context::char_type;
  formatter<T, Char> f;
  const Char* end = f.parse(parse_ctx);
  if (end == parse_ctx.end() || *end != Char('}'))
    format_fault::unknown_format_specifier();
  parse_ctx.advance_to(end);
  f.format(*static_cast<const T*>(object), ctx);
}

// The kind of a value of a built-in type U (cv-unqualified) in a call of Char text, or
// none_kind for every other type. The kinds beyond the table: narrower integers widen
// to int or unsigned; long follows its width; strings, arrays and literals of Char
// become text; nullptr and void* become pointers. Enums are not built-in types: they
// take their integer's kind unless a formatter of their own says otherwise.
template <typename U, typename Char>
constexpr arg_kind builtin_kind() {
  if constexpr (std::is_same<U, bool>::value) {
    return bool_kind;
  } else if constexpr (std::is_same<U, Char>::value ||
                       (std::is_same<U, char>::value &&
                        !std::is_same<Char, char>::value)) {
    return char_kind;
  } else if constexpr (is_code_unit<U>::value) {
    return none_kind;
  } else if constexpr (std::is_integral<U>::value) {
    if constexpr (std::is_signed<U>::value)
      return sizeof(U) <= sizeof(int) ? int_kind : long_long_kind;
    else
      return sizeof(U) <= sizeof(unsigned) ? uint_kind : ulong_long_kind;
  } else if constexpr (std::is_same<U, float>::value) {
    return float_kind;
  } else if constexpr (std::is_same<U, double>::value) {
    return double_kind;
  } else if constexpr (std::is_same<U, long double>::value) {
    return long_double_kind;
  } else if constexpr (std::is_same<U, std::nullptr_t>::value) {
    return pointer_kind;
  } else if constexpr (std::is_same<typename text_char<U>::type, Char>::value) {
    return std::is_pointer<U>::value || std::is_array<U>::value ? cstring_kind
                                                                : string_kind;
  } else if constexpr (std::is_pointer<U>::value) {
    return std::is_void<std::remove_cv_t<std::remove_pointer_t<U>>>::value ? pointer_kind
                                                                           : none_kind;
  } else {
    return none_kind;
  }
}

// Maps one argument to its kind and value slot: a named argument, a built-in type
// (builtin_kind, whose formatter<T, Char> is the library's own and leaves the kind as
// it is), a type with a formatter of its own (a custom argument), an enum as its
// integer. Everything else does not compile.
template <typename Context>
struct arg_mapper {
  using Char = typename Context::char_type;
  using value_type = arg_value<Context>;

  template <typename T>
  static constexpr arg_kind kind_of() {
    using U = std::remove_cv_t<T>;
    if constexpr (is_named_arg<U>::value) {
      return named_arg_kind;
    } else if constexpr (builtin_kind<U, Char>() != none_kind) {
      return builtin_kind<U, Char>();
    } else if constexpr (has_formatter<U, Char>::value) {
      return custom_kind;
    } else if constexpr (is_code_unit<U>::value) {
      static_assert(
          sizeof(U) == 0,
          "zant: a character of another code-unit type cannot be formatted here "
          "(mixing character types is disallowed)");
      return none_kind;
    } else if constexpr (std::is_enum<U>::value) {
      static_assert(std::is_convertible<U, int>::value,
                    "zant: a scoped enum needs a formatter<T, Char> specialisation "
                    "(or cast it to its underlying type)");
      return kind_of<std::underlying_type_t<U>>();
    } else if constexpr (!std::is_void<typename text_char<U>::type>::value &&
                         is_code_unit<typename text_char<U>::type>::value) {
      static_assert(sizeof(U) == 0,
                    "zant: a string of another code-unit type cannot be formatted here "
                    "(mixing character types is disallowed)");
      return none_kind;
    } else if constexpr (std::is_pointer<U>::value) {
      static_assert(std::is_void<std::remove_cv_t<std::remove_pointer_t<U>>>::value,
                    "zant: formatting of non-void pointers is disallowed; "
                    "cast the pointer to const void*");
      return pointer_kind;
    } else {
      static_assert(has_formatter<U, Char>::value,
                    "zant: cannot format an argument of this type; "
                    "specialise zant::formatter<T, Char> for it");
      return none_kind;
    }
  }

  // What the slot of v's kind stores for v.
  template <typename T>
  static auto slot_value(const T& v) {
    using U = std::remove_cv_t<T>;
    constexpr arg_kind k = kind_of<U>();
    using stored = typename kind_slot<Context, k>::type;
    if constexpr (k == custom_kind) {
      return stored{&v, &format_custom_arg<Context, U>};
    } else if constexpr (k == char_kind && !std::is_same<U, Char>::value) {
      // A narrow character in a wide call: its code unit, not its signed value.
      return static_cast<Char>(static_cast<std::make_unsigned_t<U>>(v));
    } else if constexpr (std::is_enum<U>::value) {
      return static_cast<stored>(static_cast<std::underlying_type_t<U>>(v));
    } else if constexpr (k == string_kind) {
      return stored{v.data(), v.size()};
    } else {
      return static_cast<stored>(v);
    }
  }

  template <typename T>
  static value_type value_of(const T& v) {
    value_type r;
    fill(r, v);
    return r;
  }

  // Writes the value of v into the slot r, through the member of its kind only.
  template <typename T>
  static void fill(value_type& r, const T& v) {
    constexpr arg_kind k = kind_of<std::remove_cv_t<T>>();
    static_assert(k != named_arg_kind, "named arguments are stored by arg_store");
    // A type of no kind has failed kind_of's static_assert, which says why; it has no
    // slot, and no error beyond that one.
    if constexpr (k != none_kind) kind_slot<Context, k>::set(r, slot_value(v));
  }
};

template <typename Context, typename T>
basic_format_arg<Context> make_arg(const T& value) {
  using mapper = arg_mapper<Context>;
  return basic_format_arg<Context>(mapper::value_of(value),
                                   mapper::template kind_of<T>());
}

template <typename Context, typename... Args>
constexpr unsigned long long packed_descriptor() {
  unsigned long long d = 0;
  int i = 0;
  ((d |= static_cast<unsigned long long>(arg_mapper<Context>::template kind_of<Args>())
         << (kind_bits * i++)),
   ...);
  return d;
}

template <typename... Args>
constexpr int count_named() {
  return (0 + ... + (is_named_arg<std::remove_cv_t<Args>>::value ? 1 : 0));
}

}  // namespace internal

// The caller-side storage of one call's arguments: value slots (up to 12 arguments,
// packed) or whole arguments (more), plus the records of named arguments. It refers
// to the caller's strings and objects, which must outlive the call; it cannot be
// copied, since the lists point into it.
template <typename Context, typename... Args>
class arg_store_base {
 public:
  static constexpr size_t count = sizeof...(Args);
  static constexpr bool is_packed = count <= internal::max_packed_count;
  static constexpr int named_count = internal::count_named<Args...>();
  using char_type = typename Context::char_type;
  using entry_type = std::conditional_t<is_packed, internal::arg_value<Context>,
                                        basic_format_arg<Context>>;

  explicit arg_store_base(const Args&... args) {
    size_t i = 0;
    int named = 0;
    (store(i, named, args), ...);
    static_cast<void>(i);  // unused for an empty list
    static_cast<void>(named);
  }
  arg_store_base(const arg_store_base&) = delete;
  arg_store_base& operator=(const arg_store_base&) = delete;

  unsigned long long descriptor() const noexcept {
    if constexpr (is_packed)
      return internal::packed_descriptor<Context, Args...>();
    else
      return internal::unpacked_flag | count;
  }
  const entry_type* entries() const noexcept { return entries_; }

 private:
  // Packed slots are written in place, through their member only: a temporary slot
  // copied whole would be read with loads wider than the store that wrote it.
  template <typename T>
  void store(size_t& i, int& named, const T& value) {
    if constexpr (internal::is_named_arg<T>::value) {
      named_arg_record<char_type>& r = named_[named++];
      r.name = value.name;
      r.argument = internal::make_arg<Context>(value.value);
      if constexpr (is_packed) {
        entries_[i++].as_named = &r;
      } else {
        internal::arg_value<Context> v;
        v.as_named = &r;
        entries_[i++] = basic_format_arg<Context>(v, named_arg_kind);
      }
    } else if constexpr (is_packed) {
      internal::arg_mapper<Context>::fill(entries_[i++], value);
    } else {
      entries_[i++] = internal::make_arg<Context>(value);
    }
  }

  entry_type entries_[count > 0 ? count : 1];
  named_arg_record<char_type> named_[named_count > 0 ? static_cast<size_t>(named_count) : 1];
};

template <typename Context, typename... Args>
using arg_store = arg_store_base<Context, Args...>;

template <typename Context>
template <typename... Args>
basic_format_args<Context>::basic_format_args(
    const arg_store_base<Context, Args...>& store) noexcept
    : descriptor_(store.descriptor()) {
  if constexpr (arg_store_base<Context, Args...>::is_packed)
    values_ = store.entries();
  else
    args_ = store.entries();
}

// Packs arguments for one formatting call. Keep the result alive until the call
// returns (it holds pointers to strings and user objects).
template <typename Context = format_context, typename... Args>
arg_store<Context, Args...> make_format_args(const Args&... args) {
  return arg_store<Context, Args...>(args...);
}
template <typename... Args>
arg_store<wformat_context, Args...> make_wformat_args(const Args&... args) {
  return arg_store<wformat_context, Args...>(args...);
}

// Field alignment: none, left '<', right '>', center '^', numeric '='.
enum class alignment : unsigned char {
  none = 0,
  left = 1,
  right = 2,
  center = 3,
  numeric = 4
};

// Sign handling: none, '-', '+', ' '.
enum class sign_mode : unsigned char { none = 0, minus = 1, plus = 2, space = 3 };

// The parsed specification of one replacement field. The defaults are those of a
// field without a specification. Only fill[0] is ever set or read: the fill is one
// code unit. `type` is 0 when none was given; a code unit that can be no type letter
// (NUL, or a wide code unit outside ASCII) is kept as 0x7f, which every writer rejects.
template <typename Char>
struct field_spec {
  int width = 0;
  int precision = -1;
  char type = 0;
  alignment align = alignment::none;
  sign_mode sign = sign_mode::none;
  bool alternate = false;
  Char fill[6] = {Char(' '), 0, 0, 0, 0, 0};
};

// ===== The format-string scanner and the spec parser ===================================
//
// constexpr templates over the code-unit type and over the object they report to, the
// target (or driver): the library's driver selects arguments and writes fields; the
// compile-time checks (format_checker, below) run the same grammar over a constant
// format string in a constant evaluation, without formatting anything. What the
// grammar needs of the run time alone (the byte search of find_code_unit) is kept in
// that one function, behind ZANT_CONSTANT_EVALUATED. Each error is raised at the place
// of the fault by a call of the function of its fault (format_fault, from
// ZANT_FORMAT_FAULTS): in a constant evaluation that call is the error, and the
// compiler's diagnostic names the fault.

// The steps of the scan that the library's driver calls out of line. They are
// constexpr, which g++ (not clang) takes for a request to inline them: that would put
// them all into the scan, which makes the run-time path bigger and slower.
#if defined(__GNUC__) && !defined(__clang__)
#define ZANT_SCAN_STEP __attribute__((noinline))
#else
#define ZANT_SCAN_STEP
#endif

namespace internal {

template <typename Char>
constexpr bool is_digit(Char c) {
  return c >= Char('0') && c <= Char('9');
}
template <typename Char>
constexpr bool is_name_start(Char c) {
  return (c >= Char('a') && c <= Char('z')) || (c >= Char('A') && c <= Char('Z')) ||
         c == Char('_');
}
template <typename Char>
constexpr bool is_align_char(Char c) {
  return c == Char('<') || c == Char('>') || c == Char('^') || c == Char('=');
}

// The first c in [first, last), or null. At run time the narrow form is a byte
// search; a constant evaluation (a compile-time check) walks the code units.
template <typename Char>
constexpr const Char* find_code_unit(const Char* first, const Char* last, Char c) {
  if constexpr (std::is_same<Char, char>::value) {
    if (!ZANT_CONSTANT_EVALUATED()) {
      // Fields are often one or two code units apart ("{}:{}", "{}, {}"); a look at
      // the first two is cheaper than setting up memchr's vector search for them.
      // Text of up to four code units ("%\n" at the end of a line) is looked at
      // in full: memchr's call costs more than it.
      if (last - first <= 4) {
        for (; first != last; ++first)
          if (*first == c) return first;
        return nullptr;
      }
      if (first[0] == c) return first;
      if (first[1] == c) return first + 1;
      first += 2;
      return static_cast<const char*>(
          std::memchr(first, c, static_cast<size_t>(last - first)));
    }
  }
  for (; first != last; ++first)
    if (*first == c) return first;
  return nullptr;
}

// Reads a decimal number of at most 2147483647 starting at the digit at p (first
// digit 1 to 9) and leaves p after it. Throws "number is too big" beyond that.
// 214748364 is INT_MAX / 10: a value above it gains one more digit only by
// overflowing, and value * 10 + 9 stays within unsigned range up to it.
template <typename Char>
constexpr int read_number(const Char*& p, const Char* last) {
  constexpr unsigned max_before_digit = 214748364;
  static_assert(max_before_digit == INT_MAX / 10, "bound before a further digit");
  unsigned value = 0;
  do {
    if (value > max_before_digit) format_fault::number_is_too_big();
    value = value * 10 + static_cast<unsigned>(*p - Char('0'));
    ++p;
  } while (p != last && is_digit(*p));
  if (value > static_cast<unsigned>(INT_MAX)) format_fault::number_is_too_big();
  return static_cast<int>(value);
}

// A width or precision written as digits: a leading '0' is the number 0 on its own.
// Needs p at a digit.
template <typename Char>
constexpr int read_decimal_count(const Char*& p, const Char* last) {
  ZANT_ASSERT(p != last && is_digit(*p), "width or precision does not start at a digit");
  if (*p == Char('0')) {
    ++p;
    return 0;
  }
  // One or two digits, nearly every width and precision ("20", ".2", ".10"), read
  // without the loop and its bounds.
  int value = static_cast<int>(*p - Char('0'));
  if (p + 1 == last || !is_digit(p[1])) {
    ++p;
    return value;
  }
  if (p + 2 == last || !is_digit(p[2])) {
    value = value * 10 + static_cast<int>(p[1] - Char('0'));
    p += 2;
    return value;
  }
  return read_number(p, last);
}

// Reads the argument id that starts at first (never last) and selects it through
// target: on_auto() for an empty id (first is '}' or ':'), on_index(n) for a number,
// on_name(view) for a name. Returns where the id ends. A number must be followed by
// '}' or ':'; what follows a name is the caller's to check.
template <typename Char, typename Target>
ZANT_SCAN_STEP constexpr const Char* scan_arg_id(const Char* first, const Char* last,
                                                 Target& target) {
  ZANT_ASSERT(first != last, "empty argument id");
  Char c = *first;
  if (c == Char('}') || c == Char(':')) {
    target.on_auto();
    return first;
  }
  if (is_digit(c)) {
    int index = 0;
    if (c == Char('0'))
      ++first;
    else
      index = read_number(first, last);
    if (first == last || (*first != Char('}') && *first != Char(':')))
      format_fault::invalid_format_string();
    target.on_index(index);
    return first;
  }
  if (is_name_start(c)) {
    const Char* p = first + 1;
    while (p != last && (is_name_start(*p) || is_digit(*p))) ++p;
    target.on_name(basic_string_view<Char>(first, static_cast<size_t>(p - first)));
    return p;
  }
  format_fault::invalid_format_string();
}

// Wraps a spec target (the builder that fills a field_spec, or a checking target) and
// refuses the flags that the argument's kind cannot take, while the spec is being
// parsed, before anything of the field is written. The checks read kind_table.
template <typename Target>
class spec_validator : public Target {
 public:
  constexpr spec_validator(const Target& target, arg_kind kind)
      : Target(target), kind_(kind) {}

  constexpr void on_align(alignment a) {
    if (a == alignment::numeric) demand_numeric_kind();
    Target::on_align(a);
  }
  constexpr void on_sign(sign_mode s) {
    demand_signed_kind();
    Target::on_sign(s);
  }
  constexpr void on_hash() {
    demand_numeric_kind();
    Target::on_hash();
  }
  constexpr void on_zero() {
    demand_numeric_kind();
    Target::on_zero();
  }
  constexpr void end_precision() {
    forbid_precision_for_kind();
    Target::end_precision();
  }

  constexpr void demand_numeric_kind() const {
    if (!kind_has<&kind_traits::numeric>(kind_))
      format_fault::requires_numeric_argument();
  }
  constexpr void demand_signed_kind() const {
    demand_numeric_kind();
    if (!kind_has<&kind_traits::takes_sign>(kind_))
      format_fault::requires_signed_argument();
  }
  constexpr void forbid_precision_for_kind() const {
    if (kind_has<&kind_traits::refuses_precision>(kind_))
      format_fault::precision_not_allowed();
  }

 private:
  arg_kind kind_;
};

// The sign mode of a sign code unit (' ', '+' or '-').
template <typename Char>
constexpr sign_mode sign_of(Char c) {
  return c == Char(' ')   ? sign_mode::space
         : c == Char('+') ? sign_mode::plus
                          : sign_mode::minus;
}

// The alignment of an align code unit ('<', '>', '^' or '=').
template <typename Char>
constexpr alignment align_of(Char c) {
  switch (static_cast<char>(c)) {
    case '<':
      return alignment::left;
    case '>':
      return alignment::right;
    case '^':
      return alignment::center;
    default:
      return alignment::numeric;
  }
}

// Reads the id of a nested width or precision field, p just after its '{', selects
// that argument and hands it to use; the field must close with '}'. Returns the
// position after the '}'.
template <typename Char, typename Target, typename Use>
ZANT_SCAN_STEP constexpr const Char* parse_nested_count(const Char* p, const Char* last,
                                                        Target& target, Use use) {
  if (p != last) {
    auto id = target.nested();
    p = scan_arg_id(p, last, id);
    use(id);
  }
  if (p == last || *p != Char('}')) format_fault::invalid_format_string();
  return p + 1;
}

// Reads ". precision" with p at the '.'; returns the position after it.
template <typename Char, typename Target>
ZANT_SCAN_STEP constexpr const Char* parse_precision_part(const Char* p, const Char* last,
                                                          Target& target) {
  ++p;
  if (p == last) format_fault::missing_precision_specifier();
  if (is_digit(*p)) {
    target.on_precision(read_decimal_count(p, last));
  } else if (*p == Char('{')) {
    p = parse_nested_count(p + 1, last, target,
                           [&](const auto& id) { target.on_dynamic_precision(id); });
  } else {
    format_fault::missing_precision_specifier();
  }
  target.end_precision();
  return p;
}

// The rest of a spec from where a width may start (p, never last): [width]
// ['.' precision] [type]. Returns the position after the last code unit it consumed.
template <typename Char, typename Target>
constexpr const Char* parse_spec_from_width(const Char* p, const Char* last,
                                            Target& target) {
  if (is_digit(*p)) {
    target.on_width(read_decimal_count(p, last));
  } else if (*p == Char('{')) {
    p = parse_nested_count(p + 1, last, target,
                           [&](const auto& id) { target.on_dynamic_width(id); });
  }

  if (p == last) return p;
  if (*p == Char('.')) {
    if (p + 1 != last && is_digit(p[1])) {
      // A precision written as digits ("{:.2f}"), read here rather than by the call.
      ++p;
      target.on_precision(read_decimal_count(p, last));
      target.end_precision();
    } else {
      p = parse_precision_part(p, last, target);
    }
  }

  if (p == last || *p == Char('}')) return p;
  target.on_type(*p);
  return p + 1;
}

// Parses [[fill] align] [sign] ['#'] ['0'] [width] ['.' precision] [type] from first
// (after the ':') and returns the position after the last code unit it consumed;
// the caller requires a '}' there. last is the end of the whole format string.
template <typename Char, typename Target>
ZANT_SCAN_STEP constexpr const Char* parse_field_spec(const Char* first, const Char* last,
                                                      Target& target) {
  const Char* p = first;
  if (p == last || *p == Char('}')) return p;

  // One code unit before the '}' ("{:+}", "{:x}", "{:5}"): it cannot be a fill, so
  // it is a sign, a flag, a one-digit width or a type, and the sections below
  // would test it against each in turn. Align units, '{' and '.' take the full
  // parse (and its errors).
  if (p + 1 != last && p[1] == Char('}')) {
    Char c = *p;
    if (c == Char('+') || c == Char(' ') || c == Char('-')) {
      target.on_sign(sign_of(c));
      return p + 1;
    }
    if (c >= Char('1') && c <= Char('9')) {
      target.on_width(static_cast<int>(c - Char('0')));
      return p + 1;
    }
    if (c == Char('0')) {
      target.on_zero();
      return p + 1;
    }
    if (c == Char('#')) {
      target.on_hash();
      return p + 1;
    }
    if (!is_align_char(c) && c != Char('{') && c != Char('.')) {
      target.on_type(c);
      return p + 1;
    }
  }

  // A spec that starts with '.' or '0' not followed by an align code unit (so not a
  // fill): "{:.2f}", "{:.10f}", "{:04}", "{:08x}". It has no fill, align, sign or '#',
  // and the sections that look for them are skipped.
  if ((*p == Char('.') || *p == Char('0')) && p + 1 != last && !is_align_char(p[1])) {
    if (*p == Char('.')) return parse_spec_from_width(p, last, target);
    target.on_zero();
    return parse_spec_from_width(p + 1, last, target);
  }
  // An align code unit with no fill before it and a width of 1 to 9 after it
  // ("{:>20}", "{:<8}", "{:^5s}"): no sign, '#' or zero flag can follow.
  if (is_align_char(*p) && p + 1 != last && p[1] >= Char('1') && p[1] <= Char('9')) {
    target.on_align(align_of(*p));
    return parse_spec_from_width(p + 1, last, target);
  }

  if (p + 1 != last && is_align_char(p[1])) {
    if (*p == Char('{')) format_fault::invalid_fill_character();
    target.on_fill(*p);
    target.on_align(align_of(p[1]));
    p += 2;
  } else if (is_align_char(*p)) {
    target.on_align(align_of(*p));
    ++p;
  }

  if (p == last) return p;
  if (*p == Char(' ') || *p == Char('+') || *p == Char('-')) {
    target.on_sign(sign_of(*p));
    ++p;
  }

  if (p == last) return p;
  if (*p == Char('#')) {
    target.on_hash();
    if (++p == last) return p;
  }
  if (*p == Char('0')) {
    target.on_zero();
    if (++p == last) return p;
  }

  return parse_spec_from_width(p, last, target);
}

// Emits literal text [first, last) through driver, where "}}" stands for '}' and a
// lone '}' is an error. Text up to the last complete pair is emitted before the error
// is raised.
template <typename Char, typename Driver>
ZANT_SCAN_STEP constexpr void copy_literal_text(const Char* first, const Char* last,
                                                Driver& driver) {
  // A single code unit between two fields (":" or ", ") is the common run: no search,
  // no block copy.
  if (last - first == 1 && *first != Char('}')) {
    driver.emit_code_unit(*first);
    return;
  }
  for (;;) {
    const Char* brace = find_code_unit(first, last, Char('}'));
    if (!brace) {
      if (first != last) driver.emit_text(first, last);
      return;
    }
    if (brace + 1 == last || brace[1] != Char('}'))
      format_fault::unmatched_closing_brace();
    driver.emit_text(first, brace + 1);
    first = brace + 2;
  }
}

// Scans the format string once: literal runs go to the driver's emit_text and
// emit_code_unit, each replacement field selects its argument (on_auto, on_index,
// on_name) and is handed to write_field or, with a spec, write_field_with_spec, which
// returns the position of the field's closing '}'.
template <typename Char, typename Driver>
constexpr void scan_format_string(basic_string_view<Char> format_str, Driver& driver) {
  const Char* p = format_str.begin();
  const Char* end = format_str.end();
  while (p != end) {
    const Char* q = find_code_unit(p, end, Char('{'));
    if (!q) {
      copy_literal_text(p, end, driver);
      return;
    }
    if (q + 1 != end && q[1] == Char('{')) {
      // "{{": the '{' ends this run of literal text, which is emitted in one piece.
      copy_literal_text(p, q + 1, driver);
      p = q + 2;
      continue;
    }
    if (q - p == 1 && *p != Char('}')) {
      // One code unit between two fields, the common run, without the call.
      driver.emit_code_unit(*p);
    } else if (p != q) {
      copy_literal_text(p, q, driver);
    }
    p = q + 1;
    if (p == end) format_fault::invalid_format_string();
    if (*p == Char('}')) {
      driver.on_auto();
      driver.write_field(p);
      ++p;
      continue;
    }
    if (*p == Char(':')) {
      // An empty id before a spec, as scan_arg_id would read it.
      driver.on_auto();
      p = driver.write_field_with_spec(p + 1, end) + 1;
      continue;
    }
    p = scan_arg_id(p, end, driver);
    if (p == end) format_fault::missing_closing_brace();
    if (*p == Char('}')) {
      driver.write_field(p);
    } else if (*p == Char(':')) {
      p = driver.write_field_with_spec(p + 1, end);
    } else {
      format_fault::missing_closing_brace();
    }
    ++p;
  }
}

}  // namespace internal

// ===== Compile-time checks =============================================================
//
// A constant format string is checked where it becomes a format_string: in C++20 every
// one (the constructor is consteval), under C++17 one written ZANT_CHECKED("..."). The
// scanner and the spec parser above run over it in a constant evaluation, driven by a
// format_checker, which knows each argument's kind (arg_mapper's) and, for a type with
// a formatter of its own whose parse can be constant-evaluated, runs that parse. A
// fault is a call of its format_fault function in the constant evaluation: the program
// does not compile, and the diagnostic names the fault, with the run-time message where
// the compiler shows it (see ZANT_FORMAT_FAULTS). Left to the run time is
// what a check cannot know: values (a negative width, a null string, a float
// precision beyond the writers' limit), the arguments of fields selected by name, and
// the specs of formatters whose parse is not constexpr.

namespace internal {

// How a nested width or precision field ({}, {1}, {name}) names its argument.
enum class count_source : unsigned char { none, index, name };

template <typename Char>
struct count_ref {
  count_source source = count_source::none;
  int index = 0;                 // for source index
  basic_string_view<Char> name;  // for source name
};

// A field's spec as a built-in formatter keeps it from parse to format: the spec and
// the nested width and precision fields, whose arguments are read when it formats.
template <typename Char>
struct dynamic_field_spec {
  field_spec<Char> spec;
  count_ref<Char> width;
  count_ref<Char> precision;
};

// The field_spec type of a type code unit: a code unit that can be no type letter
// (NUL, or a wide code unit outside ASCII) must not read as "no type" (0) or alias an
// ASCII letter once narrowed, so it becomes 0x7f, which no kind accepts.
template <typename Char>
constexpr char type_code(Char c) {
  if constexpr (std::is_same<Char, char>::value)
    return c != 0 ? c : '\x7f';
  else
    return c > Char(0) && c < Char(0x80) ? static_cast<char>(c) : '\x7f';
}

// Refuses what the writer of kind's values refuses whatever the value: a type outside
// the kind's set (kind_table), and a character written as one (type none, 'c' or the
// escaped '?') with '=', a sign or '#' (output_writer::put_char).
template <typename Char>
constexpr void check_presentation(arg_kind kind, const field_spec<Char>& spec) {
  if (!kind_accepts_type(kind, spec.type)) format_fault::invalid_type_specifier();
  if (kind == char_kind && (spec.type == 0 || spec.type == 'c' || spec.type == '?') &&
      (spec.align == alignment::numeric || spec.sign != sign_mode::none ||
       spec.alternate))
    format_fault::invalid_format_specifier_for_char();
}

// What a check knows of one argument: its kind (a named argument's is its value's)
// and, for a custom argument whose formatter's parse can be constant-evaluated, a
// function that runs that parse (null otherwise). has_parse says which: a function
// address is no constant that may be compared with null where code is instrumented
// (g++ with -fsanitize), so the check never compares parse itself.
template <typename Char>
struct checked_arg {
  arg_kind kind;
  bool has_parse;
  const Char* (*parse)(basic_format_parse_context<Char>&);
};

// The parse context of a check of a format string (a compile-time check, run in a
// constant evaluation, or one run by a test). It knows the arguments, so that an index
// can be checked against their count, and a nested width or precision against its
// argument's kind, by the check itself and by formatters' parse (the built-in ones,
// the chrono ones), through check_arg_index, check_width_arg and the like.
template <typename Char>
class checking_parse_context : public basic_format_parse_context<Char> {
 public:
  constexpr checking_parse_context(basic_string_view<Char> format_str,
                                   const checked_arg<Char>* args, int count,
                                   bool has_names) noexcept
      : basic_format_parse_context<Char>(format_str, count),
        args_(args),
        has_names_(has_names) {}

  // The number of arguments.
  constexpr int count() const { return this->checked_limit_ - 1; }
  // Argument index, which is below count().
  constexpr const checked_arg<Char>& arg(int index) const { return args_[index]; }
  // Whether some argument has a name.
  constexpr bool has_names() const { return has_names_; }

  // ctx as the context of a check, or null for any other context.
  static constexpr const checking_parse_context* of(
      const basic_format_parse_context<Char>& ctx) {
    if (ctx.checked_limit_ == 0) return nullptr;
    return static_cast<const checking_parse_context*>(&ctx);
  }

 private:
  const checked_arg<Char>* args_;
  bool has_names_;
};

// In a check, refuse an index without an argument: in a constant evaluation the
// numbering of the parse context calls this for every index it hands out or records
// (the run time finds a missing argument as it reads it), and the check's own
// selections call it in any evaluation.
template <typename Char>
constexpr void check_arg_index(const basic_format_parse_context<Char>& ctx, int index) {
  if (const checking_parse_context<Char>* c = checking_parse_context<Char>::of(ctx))
    if (index >= c->count()) format_fault::argument_index_out_of_range();
}

// In a check, refuse a nested width or precision whose argument can give none, as
// width_from_arg and precision_from_arg do when a call formats (index has been
// checked against the count); elsewhere nothing.
template <typename Char>
constexpr void check_width_arg(const basic_format_parse_context<Char>& ctx, int index) {
  if (const checking_parse_context<Char>* c = checking_parse_context<Char>::of(ctx))
    if (!kind_is_count(c->arg(index).kind)) format_fault::width_is_not_integer();
}
template <typename Char>
constexpr void check_precision_arg(const basic_format_parse_context<Char>& ctx,
                                   int index) {
  if (const checking_parse_context<Char>* c = checking_parse_context<Char>::of(ctx))
    if (!kind_is_count(c->arg(index).kind)) format_fault::precision_is_not_integer();
}
// In a check of a call without named arguments, refuse an argument name, which no
// lookup can find.
template <typename Char>
constexpr void check_arg_name(const basic_format_parse_context<Char>& ctx) {
  if (const checking_parse_context<Char>* c = checking_parse_context<Char>::of(ctx))
    if (!c->has_names()) format_fault::argument_not_found();
}

// The target of a built-in formatter's parse: fills a dynamic_field_spec, and records
// a nested width or precision by its id, with ctx's numbering.
template <typename Char>
class spec_store {
 public:
  constexpr spec_store(dynamic_field_spec<Char>& out,
                       basic_format_parse_context<Char>& ctx) noexcept
      : out_(&out), ctx_(&ctx) {}

  constexpr void on_fill(Char c) { out_->spec.fill[0] = c; }
  constexpr void on_align(alignment a) { out_->spec.align = a; }
  constexpr void on_sign(sign_mode s) { out_->spec.sign = s; }
  constexpr void on_hash() { out_->spec.alternate = true; }
  constexpr void on_zero() {
    out_->spec.align = alignment::numeric;
    out_->spec.fill[0] = Char('0');
  }
  constexpr void on_width(int w) { out_->spec.width = w; }
  constexpr void on_precision(int p) { out_->spec.precision = p; }
  constexpr void end_precision() {}
  constexpr void on_type(Char c) { out_->spec.type = type_code(c); }

  struct nested_id {
    basic_format_parse_context<Char>* ctx;
    count_ref<Char> ref;
    constexpr void on_auto() {
      ref.source = count_source::index;
      ref.index = ctx->next_arg_id();
      check_arg_index(*ctx, ref.index);
    }
    constexpr void on_index(int index) {
      ctx->check_arg_id(index);
      check_arg_index(*ctx, index);
      ref.source = count_source::index;
      ref.index = index;
    }
    constexpr void on_name(basic_string_view<Char> name) {
      check_arg_name(*ctx);
      ref.source = count_source::name;
      ref.name = name;
    }
  };
  constexpr nested_id nested() const { return nested_id{ctx_, {}}; }
  constexpr void on_dynamic_width(const nested_id& id) {
    if (id.ref.source == count_source::index) check_width_arg(*ctx_, id.ref.index);
    out_->width = id.ref;
  }
  constexpr void on_dynamic_precision(const nested_id& id) {
    if (id.ref.source == count_source::index) check_precision_arg(*ctx_, id.ref.index);
    out_->precision = id.ref;
  }

 private:
  dynamic_field_spec<Char>* out_;
  basic_format_parse_context<Char>* ctx_;
};

// The parse of a built-in formatter of values of kind: reads the spec at ctx.begin()
// into out with the checks of spec_validator and, when the spec ends at a '}', of
// check_presentation (what the writers would refuse). Returns where the spec ends.
template <typename Char>
constexpr const Char* parse_builtin_spec(basic_format_parse_context<Char>& ctx,
                                         arg_kind kind, dynamic_field_spec<Char>& out) {
  spec_validator<spec_store<Char>> target(spec_store<Char>(out, ctx), kind);
  const Char* p = parse_field_spec(ctx.begin(), ctx.end(), target);
  if (p != ctx.end() && *p == Char('}')) check_presentation(kind, out.spec);
  return p;
}

// The driver of scan_format_string in a check: selects each field's
// argument with the numbering of its checking_parse_context, checks the field's spec
// against the argument (a built-in kind by parse_builtin_spec, a custom argument by
// its formatter's parse) and writes nothing. The checks and their order are those of
// the run time's format_driver, so that a fault gives the message that it gives
// there. Where the rest of the string cannot be checked (after a spec that only the
// run time can read), write_field_with_spec returns the position before the end,
// which ends the scan.
template <typename Char>
class format_checker {
 public:
  constexpr format_checker(basic_string_view<Char> format_str,
                           const checked_arg<Char>* args, int count, bool has_names,
                           bool opaque_names) noexcept
      : ctx_(format_str, args, count, has_names), opaque_names_(opaque_names) {}

  constexpr void emit_text(const Char*, const Char*) {}
  constexpr void emit_code_unit(Char) {}

  constexpr void on_auto() {
    current_ = ctx_.next_arg_id();
    check_arg_index(ctx_, current_);
  }
  constexpr void on_index(int index) {
    ctx_.check_arg_id(index);
    check_arg_index(ctx_, index);
    current_ = index;
  }
  // Which argument a name selects is known at run time only.
  constexpr void on_name(basic_string_view<Char>) {
    check_arg_name(ctx_);
    current_ = -1;
  }

  // A field without a spec: a custom argument's formatter parses the field's '}'.
  constexpr void write_field(const Char* position) {
    if (current_ < 0 || ctx_.arg(current_).kind != custom_kind) return;
    ctx_.advance_to(position);
    if (ctx_.arg(current_).has_parse) {
      const Char* p = ctx_.arg(current_).parse(ctx_);
      if (p == ctx_.end() || *p != Char('}')) format_fault::unknown_format_specifier();
    }
  }

  constexpr const Char* write_field_with_spec(const Char* first, const Char* last) {
    ctx_.advance_to(first);
    if (current_ < 0) return skip_named_spec(first, last);
    const checked_arg<Char>& arg = ctx_.arg(current_);
    if (arg.kind == custom_kind) {
      // A formatter whose parse only the run time can run may read anything as its
      // spec, and take arguments for it.
      if (!arg.has_parse) return last - 1;
      const Char* p = arg.parse(ctx_);
      if (p == last || *p != Char('}')) format_fault::unknown_format_specifier();
      return p;
    }
    dynamic_field_spec<Char> spec;
    const Char* p = parse_builtin_spec(ctx_, arg.kind, spec);
    if (p == last || *p != Char('}')) format_fault::missing_closing_brace();
    return p;
  }

 private:
  // The spec of a field selected by name, whose argument, and so what its spec may
  // say, is known at run time only. Without nested fields it ends at the first '}',
  // and the scan goes on after it. A nested field (whose id may take part in the
  // numbering), a named argument with a formatter of its own (whose spec may be
  // anything) or a spec without its '}' end the scan.
  constexpr const Char* skip_named_spec(const Char* first, const Char* last) const {
    for (const Char* p = first; p != last && !opaque_names_; ++p) {
      if (*p == Char('}')) return p;
      if (*p == Char('{')) break;
    }
    return last - 1;
  }

  checking_parse_context<Char> ctx_;
  bool opaque_names_;
  int current_ = -1;  // the field's argument; -1 for one selected by name
};

// Runs the parse of a formatter F in a check.
template <typename F, typename Char>
constexpr const Char* run_constexpr_parse(basic_format_parse_context<Char>& ctx) {
  F f{};
  return f.parse(ctx);
}

// Whether F's parse can be constant-evaluated, probed on the spec of a field without
// one (its '}'): when it cannot (it is not constexpr, or it fails there), the default
// argument of the first parse_is_constexpr is no constant and that overload drops
// out.
template <typename F, typename Char>
constexpr bool probe_parse() {
  const Char closing[] = {Char('}')};
  basic_format_parse_context<Char> ctx(basic_string_view<Char>(closing, 1));
  F f{};
  f.parse(ctx);
  return true;
}
template <typename F, typename Char, bool = probe_parse<F, Char>()>
constexpr bool parse_is_constexpr(int) {
  return true;
}
template <typename F, typename Char>
constexpr bool parse_is_constexpr(...) {
  return false;
}

template <typename Char, typename T>
constexpr checked_arg<Char> checked_arg_of() {
  if constexpr (is_named_arg<T>::value) {
    return checked_arg_of<Char, std::remove_cv_t<typename T::value_type>>();
  } else {
    constexpr arg_kind kind = arg_mapper<buffer_context<Char>>::template kind_of<T>();
    if constexpr (kind == custom_kind) {
      using F = formatter<T, Char>;
      if constexpr (parse_is_constexpr<F, Char>(0))
        return {kind, true, &run_constexpr_parse<F, Char>};
      else
        return {kind, false, nullptr};
    } else {
      return {kind, false, nullptr};
    }
  }
}

// Checks format_str as a format string for arguments of the types Args (without cv
// or references) and returns true. In a constant evaluation, the first fault makes the
// program fail to compile, with its run-time message in the diagnostic; at run time it
// throws format_error.
template <typename Char, typename... Args>
constexpr bool check_format_string(basic_string_view<Char> format_str) {
  constexpr checked_arg<Char> args[] = {checked_arg_of<Char, Args>()...,
                                        {none_kind, false, nullptr}};
  constexpr bool has_names = (false || ... || is_named_arg<Args>::value);
  // A name may select any named argument: when one of them has a formatter of its own,
  // the spec of a field selected by name may be anything.
  constexpr bool opaque_names =
      (false || ... ||
       (is_named_arg<Args>::value && checked_arg_of<Char, Args>().kind == custom_kind));
  format_checker<Char> checker(format_str, args, static_cast<int>(sizeof...(Args)),
                               has_names, opaque_names);
  scan_format_string(format_str, checker);
  return true;
}

// Marks the types that ZANT_CHECKED makes: a constant string, S::view(), of code units
// S::char_type.
struct checked_string_tag {};
template <typename S>
using is_checked_string = std::is_base_of<checked_string_tag, S>;

template <typename S>
using remove_cvref_t = std::remove_cv_t<std::remove_reference_t<S>>;

// The code-unit type of a format string: a literal, a pointer, a std::basic_string, a
// std::basic_string_view, a basic_string_view or a ZANT_CHECKED string.
template <typename S, typename = void>
struct format_char {
  using type = typename text_char<S>::type;
};
template <typename S>
struct format_char<S, std::enable_if_t<is_checked_string<S>::value>> {
  using type = typename S::char_type;
};
template <typename S>
using format_char_t = typename format_char<remove_cvref_t<S>>::type;

template <typename S, typename Char>
struct is_format_source : std::is_same<format_char_t<S>, Char> {};

template <typename S>
struct is_std_string : std::false_type {};
template <typename C, typename Traits, typename Alloc>
struct is_std_string<std::basic_string<C, Traits, Alloc>> : std::true_type {};

template <typename Char>
constexpr basic_string_view<Char> to_format_view(const Char* s) {
  return basic_string_view<Char>(s);
}
template <typename Char>
constexpr basic_string_view<Char> to_format_view(basic_string_view<Char> s) {
  return s;
}
template <typename Char, typename Traits, typename Alloc>
basic_string_view<Char> to_format_view(const std::basic_string<Char, Traits, Alloc>& s) {
  return basic_string_view<Char>(s.data(), s.size());
}
template <typename Char, typename Traits>
constexpr basic_string_view<Char> to_format_view(std::basic_string_view<Char, Traits> s) {
  return basic_string_view<Char>(s.data(), s.size());
}
template <typename Char, typename S,
          typename = std::enable_if_t<is_checked_string<S>::value>>
constexpr basic_string_view<Char> to_format_view(const S&) {
  return S::view();
}

}  // namespace internal

// A format string known only at run time, for a front end that takes a format_string:
// taken as it is and checked as it is used (format_error). Made by runtime_format.
template <typename Char>
struct runtime_format_string {
  basic_string_view<Char> str;
};

// Marks s (a pointer, a std::basic_string or std::basic_string_view, a
// basic_string_view) as a format string known only at run time: runtime_format(s)
// passes where a format_string is taken, under every language version, and the
// front end checks it as it formats. s must outlive the call.
template <typename S, typename Char = internal::format_char_t<S>,
          typename = std::enable_if_t<std::is_same<Char, char>::value ||
                                      std::is_same<Char, wchar_t>::value>>
inline runtime_format_string<Char> runtime_format(const S& s) {
  return {internal::to_format_view<Char>(s)};
}

// The format string of a call whose arguments have the types Args: what format,
// format_to, print, system_error and the other front ends take, and what a function of
// the user's takes to pass its format string on to them checked (format_string<T...>
// for char, wformat_string<T...> for wchar_t). In C++20 it is made from a constant
// string only (a literal, a constexpr pointer or view), and checked then: a fault
// does not compile, and a string known only at run time goes in as
// runtime_format(s), or to the v functions. Under C++17 it is made from any string
// and checked when formatted; a ZANT_CHECKED string is checked at compile time.
template <typename Char, typename... Args>
class basic_format_string {
 public:
#if ZANT_CONSTEVAL_CHECKS
  template <typename S,
            typename = std::enable_if_t<internal::is_format_source<S, Char>::value &&
                                        !internal::is_std_string<S>::value>>
  consteval basic_format_string(const S& s) : str_(internal::to_format_view<Char>(s)) {
    internal::check_format_string<Char, Args...>(str_);
  }
#else
  template <typename S,
            typename = std::enable_if_t<internal::is_format_source<S, Char>::value &&
                                        !internal::is_checked_string<S>::value>>
  constexpr basic_format_string(const S& s) : str_(internal::to_format_view<Char>(s)) {}
  template <typename S,
            typename = std::enable_if_t<internal::is_format_source<S, Char>::value &&
                                        internal::is_checked_string<S>::value>,
            typename = void>
  constexpr basic_format_string(const S&) : str_(S::view()) {
#if ZANT_HAS_CONSTANT_EVALUATED
    constexpr bool checked = internal::check_format_string<Char, Args...>(S::view());
    static_cast<void>(checked);
#endif
  }
#endif
  constexpr basic_format_string(runtime_format_string<Char> s) noexcept : str_(s.str) {}

  constexpr basic_string_view<Char> get() const noexcept { return str_; }

 private:
  basic_string_view<Char> str_;
};

// ZANT_CHECKED("...") is the format string "..." checked at compile time under C++17
// too: zant::format(ZANT_CHECKED("{:x}"), v) does not compile when the string is
// malformed or does not fit the arguments, as every constant string in C++20 (where
// ZANT_CHECKED is the same check). s is a string literal, or a constant (a constexpr
// pointer or view) that a local class may name: one at namespace scope, or static.
#define ZANT_CHECKED(s)                                                 \
  [] {                                                                  \
    struct zant_checked_string : ::zant::internal::checked_string_tag { \
      using char_type = ::zant::internal::format_char_t<decltype(s)>;   \
      static constexpr ::zant::basic_string_view<char_type> view() {    \
        return ::zant::internal::to_format_view<char_type>(s);          \
      }                                                                 \
    };                                                                  \
    return zant_checked_string{};                                       \
  }()

template <typename... Args>
using format_string = basic_format_string<char, internal::remove_cvref_t<Args>...>;
template <typename... Args>
using wformat_string = basic_format_string<wchar_t, internal::remove_cvref_t<Args>...>;

namespace internal {

// Writes value (a slot of the built-in kind) to ctx.out() by spec, whose nested width
// and precision it reads from ctx's arguments first: the built-in formatters' format.
// Throws format_error as the writers and the nested fields' arguments do.
ZANT_API void format_builtin(buffer_context<char>& ctx, arg_kind kind,
                             const arg_value<buffer_context<char>>& value,
                             const dynamic_field_spec<char>& spec);
ZANT_API void format_builtin(buffer_context<wchar_t>& ctx, arg_kind kind,
                             const arg_value<buffer_context<wchar_t>>& value,
                             const dynamic_field_spec<wchar_t>& spec);

// Whether p points into buf's storage: the [data, data + capacity) that a formatting
// call's output frees (when it grows the buffer) or overwrites (after the contents).
// Text that starts there is read through a copy. (Text that starts before the storage
// and runs into it goes unseen; it needs a buffer whose storage is part of a larger
// array of the caller's.) Compares addresses, as p may point anywhere: one
// subtraction and one comparison.
template <typename Char>
inline bool points_into_storage(const buffer<Char>& buf, const Char* p) noexcept {
  return reinterpret_cast<uintptr_t>(p) - reinterpret_cast<uintptr_t>(buf.data()) <
         buf.capacity() * sizeof(Char);
}

// Whether the text of one argument (a string, a C string, a named argument's name
// and value) starts in buf's storage; false for every other kind, at compile time.
template <typename Char, typename T>
inline bool arg_points_into_storage(const buffer<Char>& buf, const T& value) noexcept {
  using mapper = arg_mapper<buffer_context<Char>>;
  constexpr arg_kind k = mapper::template kind_of<T>();
  if constexpr (k == named_arg_kind) {
    return points_into_storage(buf, value.name.data()) ||
           arg_points_into_storage(buf, value.value);
  } else if constexpr (k == cstring_kind) {
    return points_into_storage(buf, mapper::slot_value(value));
  } else if constexpr (k == string_kind) {
    return points_into_storage(buf, mapper::slot_value(value).data);
  } else {
    return false;
  }
}

// Writes one value of kind K as a field without a spec does ("{}"): the default
// presentation of its kind, no locale. The value is what K's slot stores (kind_slot),
// passed by value. Compiled into the library for every kind of kind_table that holds
// a value, custom arguments excepted, and both code-unit types. A null C string
// throws format_error "string pointer is null", a float may throw what the float
// writer throws.
template <arg_kind K, typename Char>
ZANT_API void write_sole(buffer<Char>& out,
                         typename kind_slot<buffer_context<Char>, K>::type value);

// Whether format_str is exactly "{}". A literal's test folds away at compile time.
template <typename Char>
constexpr bool is_sole_field(basic_string_view<Char> format_str) {
  return format_str.size() == 2 && format_str[0] == Char('{') &&
         format_str[1] == Char('}');
}

}  // namespace internal

// The formatter of every built-in type T (the integers, characters, bool, the floats,
// strings, C strings, pointers), for user formatters to derive from (and apply its
// spec to each part of a value) or to hold. parse reads the standard spec of T's kind
// with all its checks, in a constant evaluation too; format writes the value by it with
// the library's writers, reading a nested width or precision from the call's
// arguments. Arguments of these types keep their kinds (arg_mapper gives them before
// it looks for a formatter), and with them the library's own paths.
template <typename T, typename Char>
struct formatter<
    T, Char,
    std::enable_if_t<internal::builtin_kind<std::remove_cv_t<T>, Char>() != none_kind>> {
  // Reads the spec at ctx.begin(); returns where it ends, the field's '}' unless the
  // spec is malformed there.
  constexpr const Char* parse(basic_format_parse_context<Char>& ctx) {
    const Char* end = internal::parse_builtin_spec(ctx, kind, spec_);
    plain_ = end == ctx.begin();
    return end;
  }
  // Appends value by the spec to ctx.out() and returns ctx.out().
  template <typename Context>
  auto format(const T& value, Context& ctx) const -> decltype(ctx.out()) {
    using mapper = internal::arg_mapper<buffer_context<Char>>;
    internal::arg_value<buffer_context<Char>> slot;
    mapper::fill(slot, value);
    // Without a spec (the elements of a range, as a rule) the value goes to its kind's
    // writer of "{}" fields, as format_to's sole field does, unless it is text that
    // lies in the output's storage, which that writer would read after growing it.
    if (plain_) {
      if constexpr (kind == cstring_kind || kind == string_kind) {
        if (!internal::arg_points_into_storage(ctx.out(), value)) {
          internal::write_sole<kind>(ctx.out(), mapper::slot_value(value));
          return ctx.out();
        }
      } else {
        internal::write_sole<kind>(ctx.out(), mapper::slot_value(value));
        return ctx.out();
      }
    }
    internal::format_builtin(ctx, kind, slot, spec_);
    return ctx.out();
  }

  // Makes a field without a type of a character or a text write it escaped, as the
  // type '?' does: what the formatters of ranges and tuples ask of their elements'
  // formatters when the field gives no spec for the elements. Only the character and
  // text formatters have it.
  template <arg_kind K = internal::builtin_kind<std::remove_cv_t<T>, Char>(),
            typename =
                std::enable_if_t<K == char_kind || K == cstring_kind || K == string_kind>>
  constexpr void set_debug_format() {
    spec_.spec.type = '?';
    plain_ = false;
  }

 private:
  static constexpr arg_kind kind = internal::builtin_kind<std::remove_cv_t<T>, Char>();
  internal::dynamic_field_spec<Char> spec_;
  // Whether the spec is empty (or was never parsed): the value is written as in "{}".
  bool plain_ = true;
};

// The formatting entry points, compiled into the library for char and wchar_t.
// vformat returns the text; vformat_to appends it to buf and returns buf, whose end
// is the position after the last appended code unit. On a format_error, vformat
// returns nothing and vformat_to keeps what it appended before the error. A format
// string, string or C string argument (or argument name) that starts in buf's
// storage gives the text that a copy of it taken when the call starts would give.
ZANT_API std::string vformat(string_view format_str, format_args args);
ZANT_API std::wstring vformat(wstring_view format_str, wformat_args args);
ZANT_API buffer<char>& vformat_to(buffer<char>& buf, string_view format_str,
                                  format_args args);
ZANT_API buffer<wchar_t>& vformat_to(buffer<wchar_t>& buf, wstring_view format_str,
                                     wformat_args args);
ZANT_API buffer<char>& vformat_to(buffer<char>& buf, string_view format_str,
                                  format_args args, locale_handle loc);
ZANT_API buffer<wchar_t>& vformat_to(buffer<wchar_t>& buf, wstring_view format_str,
                                     wformat_args args, locale_handle loc);
// vformat with the locale loc for the locale-dependent presentations ('n').
ZANT_API std::string vformat(const std::locale& loc, string_view format_str,
                             format_args args);
ZANT_API std::wstring vformat(const std::locale& loc, wstring_view format_str,
                              wformat_args args);

namespace internal {

// vformat_to for a call whose format string and text arguments the caller has found
// to lie outside buf's storage (format_to does it at compile time for the types it
// sees): no check of its own.
ZANT_API void vformat_to_unaliased(buffer<char>& buf, string_view format_str,
                                   format_args args);
ZANT_API void vformat_to_unaliased(buffer<wchar_t>& buf, wstring_view format_str,
                                   wformat_args args);
// vformat_to for a call of which some text lies in buf's storage: formats into a
// buffer of its own and appends the result (also what it holds when an exception
// leaves), so that buf's storage stays as it was while the text is read.
ZANT_API void vformat_to_aliased(buffer<char>& buf, string_view format_str,
                                 format_args args, locale_handle loc);
ZANT_API void vformat_to_aliased(buffer<wchar_t>& buf, wstring_view format_str,
                                 wformat_args args, locale_handle loc);

// Writes value into buf and returns true when format_str is exactly "{}" and the
// value is of a built-in kind (and, for text, lies outside buf's storage); otherwise
// writes nothing and returns false, and the caller takes the general path (named and
// custom arguments always do). For a literal format string the test folds away at
// compile time, and the value goes to its kind's writer without a switch.
template <typename Char, typename T>
inline bool try_write_sole_field(buffer<Char>& buf, basic_string_view<Char> format_str,
                                 const T& value) {
  using mapper = arg_mapper<buffer_context<Char>>;
  constexpr arg_kind k = mapper::template kind_of<T>();
  if constexpr (k == named_arg_kind || k == custom_kind) {
    return false;
  } else {
    if (!is_sole_field(format_str)) return false;
    // The writer would copy the text after growing the buffer, which may free it.
    if constexpr (k == cstring_kind || k == string_kind) {
      if (ZANT_UNLIKELY(arg_points_into_storage(buf, value))) return false;
    }
    write_sole<k>(buf, mapper::slot_value(value));
    return true;
  }
}

// The decimal text of an integer, '-' first when negative is set, built in the string
// that is returned (no other copy of it is made). Compiled into the library in a unit
// of their own.
ZANT_API std::string decimal_string(unsigned magnitude, bool negative);
ZANT_API std::string decimal_string(unsigned long long magnitude, bool negative);
ZANT_API std::wstring decimal_wstring(unsigned magnitude, bool negative);
ZANT_API std::wstring decimal_wstring(unsigned long long magnitude, bool negative);

// Whether values of T are stored as one of the four integer kinds, whose "{}" text is
// their plain decimal digits.
template <typename Char, typename T>
constexpr bool has_integer_kind() {
  constexpr arg_kind k = arg_mapper<buffer_context<Char>>::template kind_of<T>();
  return k == int_kind || k == uint_kind || k == long_long_kind || k == ulong_long_kind;
}

// What format("{}", value) gives for a value of an integer kind: its digits written
// straight into the string that is returned, without the driver or a memory buffer.
template <typename Char, typename T>
std::basic_string<Char> integer_text(const T& value) {
  static_assert(has_integer_kind<Char, T>(), "integer_text needs an integer kind");
  auto v = arg_mapper<buffer_context<Char>>::slot_value(value);
  using magnitude_type = std::make_unsigned_t<decltype(v)>;
  auto magnitude = static_cast<magnitude_type>(v);
  bool negative = false;
  if constexpr (std::is_signed<decltype(v)>::value) {
    negative = v < 0;
    if (negative) magnitude = 0 - magnitude;
  }
  if constexpr (std::is_same<Char, char>::value)
    return decimal_string(magnitude, negative);
  else
    return decimal_wstring(magnitude, negative);
}

// What format and wformat do. "{}" of one integer, the most common call, builds its
// string directly (the same text as the driver writes).
template <typename Char, typename... Args>
inline std::basic_string<Char> format_string_of(basic_string_view<Char> view,
                                                const Args&... args) {
  if constexpr (sizeof...(Args) == 1 && (has_integer_kind<Char, Args>() && ...)) {
    if (is_sole_field(view)) return integer_text<Char>(args...);
  }
  return vformat(view, basic_format_args<buffer_context<Char>>(
                           make_format_args<buffer_context<Char>>(args...)));
}

}  // namespace internal

// Formats args according to format_str into a new std::string (std::wstring for a
// wide format string). Throws format_error for a malformed format string (which in
// C++20, or written ZANT_CHECKED, does not compile).
template <typename... Args>
std::string format(format_string<Args...> format_str, const Args&... args) {
  return internal::format_string_of(format_str.get(), args...);
}
template <typename... Args>
std::wstring format(wformat_string<Args...> format_str, const Args&... args) {
  return internal::format_string_of(format_str.get(), args...);
}

namespace internal {

// What format_to does. The "{}" shortcut folds away at compile time unless the format
// string is exactly that and there is one argument.
template <typename Char, typename... Args>
inline buffer<Char>& format_to_buffer(buffer<Char>& buf, basic_string_view<Char> view,
                                      const Args&... args) {
  if constexpr (sizeof...(Args) == 1) {
    if (try_write_sole_field(buf, view, args...)) return buf;
  }
  bool aliased = points_into_storage(buf, view.data()) ||
                 (arg_points_into_storage(buf, args) || ...);
  auto store = make_format_args<buffer_context<Char>>(args...);
  basic_format_args<buffer_context<Char>> list(store);
  if (ZANT_UNLIKELY(aliased))
    vformat_to_aliased(buf, view, list, locale_handle());
  else
    vformat_to_unaliased(buf, view, list);
  return buf;
}

}  // namespace internal

// format with the locale loc for the locale-dependent presentations ('n': digit
// grouping, decimal point); loc must live until the call returns.
template <typename... Args>
std::string format(const std::locale& loc, format_string<Args...> format_str,
                   const Args&... args) {
  return vformat(loc, format_str.get(),
                 format_args(make_format_args<format_context>(args...)));
}
template <typename... Args>
std::wstring format(const std::locale& loc, wformat_string<Args...> format_str,
                    const Args&... args) {
  return vformat(loc, format_str.get(),
                 wformat_args(make_format_args<wformat_context>(args...)));
}

// Appends the formatted text to buf and returns buf. A user formatter writes nested
// output with format_to(ctx.out(), ...). A format string or text argument that starts
// in buf's storage gives the text that a copy of it taken when the call starts would
// give; the test costs a comparison for the format string and for each argument that
// is text, and nothing for the others.
template <typename... Args>
buffer<char>& format_to(buffer<char>& buf, format_string<Args...> format_str,
                        const Args&... args) {
  return internal::format_to_buffer(buf, format_str.get(), args...);
}
template <typename... Args>
buffer<wchar_t>& format_to(buffer<wchar_t>& buf, wformat_string<Args...> format_str,
                           const Args&... args) {
  return internal::format_to_buffer(buf, format_str.get(), args...);
}

// format_to with the locale loc for the locale-dependent presentations.
template <typename... Args>
buffer<char>& format_to(buffer<char>& buf, const std::locale& loc,
                        format_string<Args...> format_str, const Args&... args) {
  return vformat_to(buf, format_str.get(),
                    format_args(make_format_args<format_context>(args...)),
                    locale_handle(loc));
}
template <typename... Args>
buffer<wchar_t>& format_to(buffer<wchar_t>& buf, const std::locale& loc,
                           wformat_string<Args...> format_str, const Args&... args) {
  return vformat_to(buf, format_str.get(),
                    wformat_args(make_format_args<wformat_context>(args...)),
                    locale_handle(loc));
}

}  // namespace v6
}  // namespace zant

#endif  // ZANT_CORE_H_
