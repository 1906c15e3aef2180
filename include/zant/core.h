// zant core: the API users code against: string views, buffers, the locale handle,
// the parse and format contexts, formatter, format_string and runtime_format, and the
// entry points (format, format_to into a buffer, vformat, vformat_to). What their
// templates need besides (the configuration, the arguments and their lists, the
// scanner and spec parser, the compile-time checks) is in zant/internal/.
#ifndef ZANT_CORE_H_
#define ZANT_CORE_H_

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "zant/internal/config.h"

// std::locale is only named here (locale_handle keeps a pointer to one): the library
// reads locales, users never pay for <locale> through these headers. libstdc++'s
// <string> declares std::locale already (in bits/localefwd.h); other standard
// libraries may not, so there the whole header comes in. A library built without
// locales (ZANT_LOCALE 0) names none.
#if ZANT_LOCALE
#if defined(__GLIBCXX__)
#include <bits/localefwd.h>
#else
#include <locale>
#endif
#endif

// std::output_iterator_tag, which the call's output iterator names: libstdc++'s
// <string> defines it already (in bits/stl_iterator_base_types.h); elsewhere it takes
// <iterator>.
#if !defined(__GLIBCXX__)
#include <iterator>
#endif

#include "zant/internal/arguments.h"
#include "zant/internal/checks.h"
#include "zant/internal/config.h"
#include "zant/internal/faults.h"
#include "zant/internal/parser.h"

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

  // Appends [first, last); the range must not overlap the buffer. A run longer than
  // claim_limit() goes in pieces of at most that many elements.
  template <typename U>
  void append(const U* first, const U* last) {
    size_t count = to_unsigned_checked(static_cast<long long>(last - first));
    while (ZANT_UNLIKELY(count > claim_limit_)) {
      append(first, first + claim_limit_);
      first += claim_limit_;
      count -= claim_limit_;
    }
    size_t old = size_;
    resize(old + count);
    T* out = ptr_ + old;
    for (size_t i = 0; i < count; ++i) out[i] = static_cast<T>(first[i]);
  }
  void append(const T* first, const T* last) {
    size_t count = to_unsigned_checked(static_cast<long long>(last - first));
    if (ZANT_UNLIKELY(count > claim_limit_)) {
      append_in_pieces(first, count);
      return;
    }
    size_t old = size_;
    resize(old + count);
    if (count != 0) std::memcpy(ptr_ + old, first, count * sizeof(T));
  }

  // The most elements one growth may ask for: SIZE_MAX, except in the bounded
  // buffers of format_to_n and formatted_size, which keep a window of their own
  // storage, hand on (or only count) what leaves it, and so cannot give a longer run
  // in one place. A writer of a longer run (a wide field's fill, a long text) writes
  // it in pieces of at most this many elements.
  size_t claim_limit() const noexcept { return claim_limit_; }

 protected:
  buffer(T* storage = nullptr, size_t size = 0, size_t capacity = 0) noexcept
      : ptr_(storage), size_(size), capacity_(capacity), claim_limit_(SIZE_MAX) {}
  void set_storage(T* storage, size_t capacity) noexcept {
    ptr_ = storage;
    capacity_ = capacity;
  }
  // A limit is never below 500 elements: the writers claim a field that short at once.
  void set_claim_limit(size_t limit) noexcept {
    ZANT_ASSERT(limit >= 500, "claim limit below 500 elements");
    claim_limit_ = limit;
  }

 private:
  ZANT_NOINLINE void append_in_pieces(const T* first, size_t count) {
    while (count != 0) {
      size_t piece = count < claim_limit_ ? count : claim_limit_;
      size_t old = size_;
      resize(old + piece);
      std::memcpy(ptr_ + old, first, piece * sizeof(T));
      first += piece;
      count -= piece;
    }
  }

  T* ptr_;
  size_t size_;
  size_t capacity_;
  size_t claim_limit_;
};

}  // namespace internal

template <typename T>
using buffer = internal::buffer<T>;

// The output iterator of a formatting call (format_context::iterator, what ctx.out()
// returns): each code unit assigned through it is appended to the buffer it refers
// to, as a std::back_insert_iterator appends to its container. It is a pointer's size
// and copies freely; every copy appends to the same buffer. format_to and vformat_to
// given one append straight to that buffer, and so do the library's formatters, which
// reach it through container(). A C++20 std::output_iterator of Char.
template <typename Char>
class buffer_appender {
 public:
  using iterator_category = std::output_iterator_tag;
  using value_type = void;
  using difference_type = std::ptrdiff_t;
  using pointer = void;
  using reference = void;
  using container_type = buffer<Char>;

  // An iterator that refers to no buffer; only assigning another one to it is valid.
  constexpr buffer_appender() noexcept : buf_(nullptr) {}
  explicit buffer_appender(buffer<Char>& buf) noexcept : buf_(&buf) {}

  buffer_appender& operator=(Char c) {
    buf_->push_back(c);
    return *this;
  }
  buffer_appender& operator*() noexcept { return *this; }
  buffer_appender& operator++() noexcept { return *this; }
  buffer_appender operator++(int) noexcept { return *this; }

  // The buffer appended to.
  buffer<Char>& container() const noexcept { return *buf_; }

  // For formatters written when ctx.out() returned the buffer itself:
  // `ctx.out().push_back(c)`, `buffer<Char>& out = ctx.out();` and a format returning
  // buffer<Char>& compile and append as they did.
  void push_back(Char c) { buf_->push_back(c); }
  operator buffer<Char>&() const noexcept { return *buf_; }

 private:
  buffer<Char>* buf_;
};

#if ZANT_LOCALE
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
#else
// Built without locales, a call's locale is always the C locale: the handle is null
// and refers to nothing (the signatures that carry one stay as they are).
class locale_handle {
 public:
  constexpr locale_handle() noexcept {}
  explicit operator bool() const noexcept { return false; }
};
#endif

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

// The view of the format string that a formatter's parse() sees, and the argument
// numbering state: 0 at the start, n > 0 after n automatic indices, -1 after a
// manual index. Usable in constant expressions: the check of a format string runs
// formatters' parse() on a context that carries the checks of its arguments (see
// checks()), where in a constant evaluation the indices handed out and recorded are
// also checked against the argument count.
template <typename Char>
class basic_format_parse_context {
 public:
  using char_type = Char;
  using iterator = const Char*;

  explicit constexpr basic_format_parse_context(
      basic_string_view<Char> format_str) noexcept
      : first_(format_str.begin()),
        last_(format_str.end()),
        checks_(nullptr),
        next_auto_index_(0) {}
  // The context of a check of format_str (check_format_string) against the arguments
  // that checks knows, which must outlive the context.
  constexpr basic_format_parse_context(basic_string_view<Char> format_str,
                                       const internal::arg_checks<Char>* checks) noexcept
      : first_(format_str.begin()),
        last_(format_str.end()),
        checks_(checks),
        next_auto_index_(0) {}
  // The context of a formatting call of format_str whose format context is call,
  // which must outlive the context (and may be made after it): check_dynamic_spec
  // reads the kinds of its arguments.
  constexpr basic_format_parse_context(basic_string_view<Char> format_str,
                                       const buffer_context<Char>* call) noexcept
      : first_(format_str.begin()),
        last_(format_str.end()),
        checks_(nullptr),
        call_(call),
        next_auto_index_(0) {}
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
    if (ZANT_CONSTANT_EVALUATED() && checks_) checks_->check_index(index);
    return index;
  }
  // Records the use of a manual index; fails after an automatic index was used.
  constexpr void check_arg_id(int index) {
    if (next_auto_index_ > 0) internal::format_fault::cannot_switch_to_manual_indexing();
    next_auto_index_ = -1;
    if (ZANT_CONSTANT_EVALUATED() && checks_) checks_->check_index(index);
  }

  // The numbering state (0, n after n automatic indices, -1 after a manual index),
  // and a context set to one: a prepared format string keeps the state at a field
  // whose formatter parses later, and resumes a context at it for that parse.
  constexpr int numbering_state() const noexcept { return next_auto_index_; }
  constexpr void resume_numbering(int state) noexcept { next_auto_index_ = state; }

  // The checks of the arguments of the format string's check that this context
  // serves, or null in a formatting call, which finds a missing or unfit argument
  // when it reads it. The library's formatters ask them about the arguments of
  // nested fields.
  constexpr const internal::arg_checks<Char>* checks() const noexcept { return checks_; }

  // For a formatter whose parse takes an argument's value as part of its spec (a
  // dynamic width, say, whose id it took with next_arg_id or check_arg_id): refuses
  // the argument id unless the call has an argument there ("argument index out of
  // range") whose type is one of Ts ("dynamic spec argument has an invalid type"). Ts
  // are distinct types of bool, Char, int, unsigned, long long, unsigned long long,
  // float, double, long double, const Char*, basic_string_view<Char> (or
  // std::basic_string_view<Char>) and const void*; an argument of a narrower integer,
  // a string or a pointer has the type it is passed as (int, a view, const void*). In
  // a compile-time check of the format string a refusal does not compile; in a
  // formatting call it throws format_error. A context made by a program for its own
  // test of a parse knows no arguments and refuses nothing.
  template <typename... Ts>
  constexpr void check_dynamic_spec(size_t id) {
    constexpr bool known =
        sizeof...(Ts) >= 1 &&
        ((internal::dynamic_spec_kind<Ts, Char>() != none_kind) && ...);
    static_assert(known,
                  "zant: check_dynamic_spec takes bool, the code unit, int, unsigned, "
                  "long long, unsigned long long, float, double, long double, a C "
                  "string, a string view and const void*, one or more of them");
    static_assert(internal::distinct_types<Ts...>::value,
                  "zant: check_dynamic_spec's types must differ from each other");
    // After a failed assertion nothing more: the assertion is the only error.
    if constexpr (known) check_argument_kind<Ts...>(id);
  }
  // check_dynamic_spec of the four integer types.
  constexpr void check_dynamic_spec_integral(size_t id) {
    check_dynamic_spec<int, unsigned, long long, unsigned long long>(id);
  }
  // check_dynamic_spec of the two text types.
  constexpr void check_dynamic_spec_string(size_t id) {
    check_dynamic_spec<const Char*, basic_string_view<Char>>(id);
  }

 private:
  template <typename... Ts>
  constexpr void check_argument_kind(size_t id) const {
    arg_kind kind = none_kind;
    if (checks_) {
      if (id >= static_cast<size_t>(checks_->count))
        internal::format_fault::argument_index_out_of_range();
      kind = checks_->args[id].kind;
    } else if (call_) {
      if (id > static_cast<size_t>(INT_MAX))
        internal::format_fault::argument_index_out_of_range();
      kind = call_->args().get_ref(static_cast<int>(id)).kind;
      if (kind == none_kind) internal::format_fault::argument_index_out_of_range();
    } else {
      return;
    }
    if (((kind != internal::dynamic_spec_kind<Ts, Char>()) && ...))
      internal::format_fault::invalid_dynamic_spec_type();
  }

  iterator first_;
  iterator last_;
  const internal::arg_checks<Char>* checks_;
  // The format context of a formatting call, or null.
  const buffer_context<Char>* call_ = nullptr;
  int next_auto_index_;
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

// What a formatter's format() sees: the output iterator, the arguments and the
// locale. Owns the name table of the call (built lazily, freed with the context).
// Output is the iterator type: buffer_appender<Char> in every formatting call
// (buffer_context<Char>).
template <typename Output, typename Char>
class basic_format_context {
 public:
  using iterator = Output;
  using char_type = Char;
  using format_arg = basic_format_arg<basic_format_context>;

  basic_format_context(iterator out, basic_format_args<basic_format_context> args,
                       locale_handle loc = locale_handle()) noexcept
      : out_(out), args_(args), names_(nullptr), name_count_(0), punctuation_(loc) {}
  // The context of a call that appends to buf (Output is buffer_appender<Char>).
  basic_format_context(internal::buffer<Char>& buf,
                       basic_format_args<basic_format_context> args,
                       locale_handle loc = locale_handle()) noexcept
      : basic_format_context(iterator(buf), args, loc) {}
  basic_format_context(const basic_format_context&) = delete;
  basic_format_context& operator=(const basic_format_context&) = delete;
  ~basic_format_context() { delete[] names_; }

  // The output iterator; everything written through it is appended at the end of
  // the call's output.
  iterator out() const noexcept { return out_; }
  // Continues the output at it, which a formatter's format returns.
  void advance_to(iterator it) noexcept { out_ = it; }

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

  iterator out_;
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
// (The default arguments, Char = char and Enable = void, are given where formatter is
// first declared, in zant/internal/arguments.h.)
template <typename T, typename Char, typename Enable>
struct formatter {
  formatter() = delete;
};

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
// runtime_format under the name the standard gave it.
template <typename S, typename Char = internal::format_char_t<S>,
          typename = std::enable_if_t<std::is_same<Char, char>::value ||
                                      std::is_same<Char, wchar_t>::value>>
inline runtime_format_string<Char> dynamic_format(const S& s) {
  return {internal::to_format_view<Char>(s)};
}

namespace internal {

// Whether a value of type T is an argument that format takes in a call of Char text:
// what arg_mapper::kind_of gives a kind, without its static_asserts.
template <typename T, typename Char>
constexpr bool is_formattable() {
  using U = remove_cvref_t<T>;
  if constexpr (is_named_arg<U>::value) {
    return std::is_same<U, named_arg<typename U::value_type, Char>>::value &&
           is_formattable<typename U::value_type, Char>();
  } else if constexpr (builtin_kind<U, Char>() != none_kind ||
                       has_formatter<U, Char>::value) {
    return true;
  } else if constexpr (std::is_enum<U>::value) {
    return std::is_convertible<U, int>::value &&
           is_formattable<std::underlying_type_t<U>, Char>();
  } else {
    return false;
  }
}

}  // namespace internal

// Whether format takes an argument of type T (cv and reference aside) in a call of
// Char text: a built-in type, a type with a formatter<T, Char> (one of the optional
// headers' or the program's), an unscoped enum. A range or tuple has the formatter of
// <zant/ranges.h>, whatever its elements: one of an element type without a formatter
// counts as formattable and fails to compile when formatted.
template <typename T, typename Char = char>
inline constexpr bool formattable_v = internal::is_formattable<T, Char>();

#if defined(__cpp_concepts) && __cpp_concepts >= 201907L
// formattable_v as a concept (C++20).
template <typename T, typename Char = char>
concept formattable = formattable_v<T, Char>;
#endif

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
ZANT_API void put_sole(buffer<Char>& out,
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
  // The parse may run under a fault trap (see internal::parse_is_trap_safe).
  using trap_safe_parse = formatter;

  // Reads the spec at ctx.begin(); returns where it ends, the field's '}' unless the
  // spec is malformed there.
  constexpr const Char* parse(basic_format_parse_context<Char>& ctx) {
    const Char* end = internal::parse_builtin_spec(ctx, kind, spec_);
    plain_ = end == ctx.begin();
    return end;
  }
  // Appends value by the spec to ctx.out() and returns the iterator after it.
  template <typename Context>
  auto format(const T& value, Context& ctx) const -> decltype(ctx.out()) {
    using mapper = internal::arg_mapper<buffer_context<Char>>;
    internal::arg_value<buffer_context<Char>> slot;
    mapper::fill(slot, value);
    // Without a spec (the elements of a range, as a rule) the value goes to its kind's
    // writer of "{}" fields, as format_to's sole field does, unless it is text that
    // lies in the output's storage, which that writer would read after growing it.
    if (plain_) {
      buffer<Char>& out = ctx.out().container();
      if constexpr (kind == cstring_kind || kind == string_kind) {
        if (!internal::arg_points_into_storage(out, value)) {
          internal::put_sole<kind>(out, mapper::slot_value(value));
          return ctx.out();
        }
      } else {
        internal::put_sole<kind>(out, mapper::slot_value(value));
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
#if ZANT_LOCALE
// vformat with the locale loc for the locale-dependent presentations ('n').
ZANT_API std::string vformat(const std::locale& loc, string_view format_str,
                             format_args args);
ZANT_API std::wstring vformat(const std::locale& loc, wstring_view format_str,
                              wformat_args args);
#endif

// ---- The error-returning forms ----------------------------------------------------------

namespace internal {
struct failure_tag {};
}  // namespace internal

// The outcome of a try form: the value it made (the text of try_vformat; nothing for
// try_vformat_to, format_result<void>) or the message of the format error that ended
// the call. Never throws: value() of a failure is a broken invariant (an assertion
// report and abort), error() of a success is empty.
template <typename T = void>
class format_result {
 public:
  // A success holding value.
  explicit format_result(T value) : value_(std::move(value)) {}
  // A failure with message.
  format_result(internal::failure_tag, std::string message)
      : error_(std::move(message)), failed_(true) {}

  bool has_value() const noexcept { return !failed_; }
  explicit operator bool() const noexcept { return !failed_; }

  T& value() & { return checked(), value_; }
  const T& value() const& { return checked(), value_; }
  T&& value() && { return checked(), std::move(value_); }

  // The message of the failure: one of format_error's.
  const std::string& error() const noexcept { return error_; }

 private:
  void checked() const { ZANT_ASSERT(!failed_, "value() of a failed format_result"); }

  T value_{};
  std::string error_;
  bool failed_ = false;
};

template <>
class format_result<void> {
 public:
  format_result() = default;
  format_result(internal::failure_tag, std::string message)
      : error_(std::move(message)), failed_(true) {}

  bool has_value() const noexcept { return !failed_; }
  explicit operator bool() const noexcept { return !failed_; }
  const std::string& error() const noexcept { return error_; }

 private:
  std::string error_;
  bool failed_ = false;
};

// vformat_to and vformat for text chosen at run time that may be malformed: a
// format_error that the call raises (one of the grammar, of a spec, of an argument, or
// one that a user formatter throws) is returned instead of thrown or reported, and
// try_vformat_to leaves buf as it was (its size restored). Any other exception
// (std::bad_alloc, one of a user formatter) leaves as it would from vformat_to, buf
// restored too. In a library built without exceptions the string is checked against
// the arguments (kinds and names) before anything is written, as a compile-time check
// does; what only formatting can find (a negative width from an argument, a null C
// string, a user formatter's spec and faults) then ends the process as in vformat_to.
ZANT_API format_result<> try_vformat_to(buffer<char>& buf, string_view format_str,
                                        format_args args);
ZANT_API format_result<> try_vformat_to(buffer<wchar_t>& buf, wstring_view format_str,
                                        wformat_args args);
ZANT_API format_result<std::string> try_vformat(string_view format_str, format_args args);
ZANT_API format_result<std::wstring> try_vformat(wstring_view format_str,
                                                 wformat_args args);

// ----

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
inline bool try_put_sole_field(buffer<Char>& buf, basic_string_view<Char> format_str,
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
    put_sole<k>(buf, mapper::slot_value(value));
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
    if (try_put_sole_field(buf, view, args...)) return buf;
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

#if ZANT_LOCALE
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
#endif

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

#if ZANT_LOCALE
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
#endif

// ----- Types without a formatter of their own ----------------------------------------

namespace internal {

// The type whose formatter writes what to_formattable gives for a T: the result
// itself, or an enum's underlying type for an enum result that has no formatter (as
// an unscoped enum argument is written).
template <typename T, typename Char,
          typename R =
              remove_cvref_t<decltype(formattable_hook::call(std::declval<const T&>()))>,
          bool = std::is_enum<R>::value && !has_formatter<R, Char>::value>
struct formattable_result {
  using type = R;
};
template <typename T, typename Char, typename R>
struct formattable_result<T, Char, R, true> {
  using type = std::underlying_type_t<R>;
};

}  // namespace internal

// The formatter of an enum or class type T that has no formatter of its own but a
// to_formattable(T) in its namespace: it formats what to_formattable returns, by that
// type's formatter and spec (checked against that type at compile time).
template <typename T, typename Char>
struct formatter<
    T, Char,
    std::enable_if_t<internal::has_to_formattable<T>::value &&
                     internal::builtin_kind<std::remove_cv_t<T>, Char>() == none_kind>> {
 private:
  using result = typename internal::formattable_result<T, Char>::type;

 public:
  // The assertion is in the constructor, so that it is the only error (see
  // tuple_formatter in zant/ranges.h).
  constexpr formatter() : inner_() {
    static_assert(internal::has_formatter<result, Char>::value,
                  "zant: to_formattable returns a value of a type that has no "
                  "formatter");
  }

  constexpr const Char* parse(basic_format_parse_context<Char>& ctx) {
    return inner_.parse(ctx);
  }
  template <typename Context>
  decltype(auto) format(const T& value, Context& ctx) const {
    // A formatter's format need not be const; the one held here is not const itself.
    auto& inner = const_cast<inner_type&>(inner_);
    if constexpr (std::is_same<result, internal::remove_cvref_t<
                                           decltype(internal::formattable_hook::call(
                                               value))>>::value)
      return inner.format(internal::formattable_hook::call(value), ctx);
    else
      return inner.format(static_cast<result>(internal::formattable_hook::call(value)),
                          ctx);
  }

 private:
  struct no_formatter {
    using trap_safe_parse = no_formatter;
    constexpr const Char* parse(basic_format_parse_context<Char>& ctx) {
      return ctx.begin();
    }
    template <typename U, typename Context>
    decltype(auto) format(const U&, Context& ctx) {
      return ctx.out();
    }
  };
  using inner_type = std::conditional_t<internal::has_formatter<result, Char>::value,
                                        formatter<result, Char>, no_formatter>;
  inner_type inner_;

 public:
  using trap_safe_parse = internal::trap_safe_if<formatter, inner_type>;
};

// The underlying value of the enum e (C++23's std::to_underlying).
template <typename E, typename = std::enable_if_t<std::is_enum<E>::value>>
constexpr std::underlying_type_t<E> to_underlying(E e) noexcept {
  return static_cast<std::underlying_type_t<E>>(e);
}

// p as a const void*, the pointer that "{}" and "{:p}" write: any object pointer, or
// a smart pointer (std::unique_ptr, std::shared_ptr, or any type whose get() returns
// a pointer), so that <memory> stays out of this header.
template <typename T>
constexpr const void* as_pointer(const T* p) noexcept {
  return p;
}
constexpr const void* as_pointer(std::nullptr_t) noexcept { return nullptr; }
template <typename P, typename = std::enable_if_t<std::is_pointer<
                          decltype(std::declval<const P&>().get())>::value>>
constexpr const void* as_pointer(const P& p) noexcept {
  return as_pointer(p.get());
}

// Appends the formatted text to the buffer that out appends to, as format_to into that
// buffer does, and returns out: what a formatter writes with format_to(ctx.out(), ...)
// goes straight into the call's output.
template <typename... Args>
buffer_appender<char> format_to(buffer_appender<char> out,
                                format_string<Args...> format_str, const Args&... args) {
  internal::format_to_buffer(out.container(), format_str.get(), args...);
  return out;
}
template <typename... Args>
buffer_appender<wchar_t> format_to(buffer_appender<wchar_t> out,
                                   wformat_string<Args...> format_str,
                                   const Args&... args) {
  internal::format_to_buffer(out.container(), format_str.get(), args...);
  return out;
}
#if ZANT_LOCALE
template <typename... Args>
buffer_appender<char> format_to(buffer_appender<char> out, const std::locale& loc,
                                format_string<Args...> format_str, const Args&... args) {
  format_to(out.container(), loc, format_str, args...);
  return out;
}
template <typename... Args>
buffer_appender<wchar_t> format_to(buffer_appender<wchar_t> out, const std::locale& loc,
                                   wformat_string<Args...> format_str,
                                   const Args&... args) {
  format_to(out.container(), loc, format_str, args...);
  return out;
}
#endif

// vformat_to into the buffer that out appends to; returns out.
inline buffer_appender<char> vformat_to(buffer_appender<char> out, string_view format_str,
                                        format_args args) {
  vformat_to(out.container(), format_str, args);
  return out;
}
inline buffer_appender<wchar_t> vformat_to(buffer_appender<wchar_t> out,
                                           wstring_view format_str, wformat_args args) {
  vformat_to(out.container(), format_str, args);
  return out;
}
inline buffer_appender<char> vformat_to(buffer_appender<char> out, string_view format_str,
                                        format_args args, locale_handle loc) {
  vformat_to(out.container(), format_str, args, loc);
  return out;
}
inline buffer_appender<wchar_t> vformat_to(buffer_appender<wchar_t> out,
                                           wstring_view format_str, wformat_args args,
                                           locale_handle loc) {
  vformat_to(out.container(), format_str, args, loc);
  return out;
}

}  // namespace v6
}  // namespace zant

#endif  // ZANT_CORE_H_
