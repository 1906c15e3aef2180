// zant argument lists built at run time: dynamic_arg_list, which owns copies of the
// values pushed into it and converts to the basic_format_args the v functions take.
#ifndef ZANT_ARGS_H_
#define ZANT_ARGS_H_

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>  // std::reference_wrapper
#include <new>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "zant/core.h"

namespace zant {
inline namespace v6 {
namespace internal {

// Memory for what a dynamic_arg_list copies: a chain of blocks, each twice the size of
// the one before it (or as large as one request needs), carved from the front in the
// order of the requests. A block is never moved or freed before the arena is
// destroyed, so everything made in it keeps its address however much the arena grows;
// n requests of a bounded size take O(log n) blocks. clear() destroys what was made
// and keeps the blocks, which the next requests fill again from the first.
class arg_arena {
 public:
  arg_arena() noexcept = default;
  arg_arena(arg_arena&& other) noexcept { take(other); }
  arg_arena& operator=(arg_arena&& other) noexcept {
    if (this != &other) {
      release();
      take(other);
    }
    return *this;
  }
  arg_arena(const arg_arena&) = delete;
  arg_arena& operator=(const arg_arena&) = delete;
  ~arg_arena() { release(); }

  // Storage of size bytes at a multiple of align (a power of two), valid until clear()
  // or the arena's end. Throws std::bad_alloc when no block can be had.
  void* allocate(size_t size, size_t align) {
    ZANT_ASSERT(align != 0 && (align & (align - 1)) == 0,
                "alignment is not a power of two");
    for (;;) {
      if (current_) {
        char* base = data_of(current_);
        size_t at = used_ + padding(base + used_, align);
        if (at <= current_->capacity && size <= current_->capacity - at) {
          used_ = at + size;
          return base + at;
        }
        if (current_->next) {
          current_ = current_->next;
          used_ = 0;
          continue;
        }
      }
      // Room for size bytes whatever the alignment of the new block's data.
      if (size > SIZE_MAX / 2 - align) ZANT_RAISE_BAD_ALLOC();
      add_block(size + align - 1);
    }
  }

  // Makes sure that one block from the current one on has size bytes free, so that
  // requests of size bytes in all, of one size and alignment that divides the block
  // alignment, take no new block.
  void reserve(size_t size) {
    if (size == 0) return;
    if (current_ && current_->capacity - used_ >= size) return;
    for (block* b = current_ ? current_->next : nullptr; b; b = b->next)
      if (b->capacity >= size) return;
    if (current_) {
      // The new block goes at the end of the chain, after the current one's successors.
      block* saved_current = current_;
      size_t saved_used = used_;
      while (current_->next) current_ = current_->next;
      add_block(size);
      current_ = saved_current;
      used_ = saved_used;
    } else {
      add_block(size);
    }
  }

  // A T made in the arena from args, destroyed by clear() or the arena's end (newest
  // first). Throws what the allocation or T's constructor throws; a T that was not
  // made leaves nothing to destroy.
  template <typename T, typename... A>
  T* make(A&&... args) {
    if constexpr (std::is_trivially_destructible<T>::value) {
      return ::new (allocate(sizeof(T), alignof(T))) T(std::forward<A>(args)...);
    } else {
      // The record first: once T is made, linking it cannot fail.
      auto* c = static_cast<cleanup*>(allocate(sizeof(cleanup), alignof(cleanup)));
      T* object = ::new (allocate(sizeof(T), alignof(T))) T(std::forward<A>(args)...);
      c->next = cleanups_;
      c->destroy = &destroy_object<T>;
      c->object = object;
      cleanups_ = c;
      return object;
    }
  }

  // A copy of the n code units at s followed by a NUL.
  template <typename Char>
  const Char* copy_text(const Char* s, size_t n) {
    if (n > (SIZE_MAX - sizeof(Char)) / sizeof(Char)) ZANT_RAISE_BAD_ALLOC();
    auto* p = static_cast<Char*>(allocate((n + 1) * sizeof(Char), alignof(Char)));
    if (n != 0) std::memcpy(p, s, n * sizeof(Char));
    p[n] = Char();
    return p;
  }

  // Destroys everything made in the arena; the blocks stay for the next requests.
  void clear() noexcept {
    destroy_objects();
    current_ = first_;
    used_ = 0;
  }

  // The number of blocks (for tests of the growth).
  size_t block_count() const noexcept {
    size_t n = 0;
    for (block* b = first_; b; b = b->next) ++n;
    return n;
  }

 private:
  struct block {
    block* next;
    size_t capacity;  // bytes of data after the header
  };
  struct cleanup {
    cleanup* next;
    void (*destroy)(void*) noexcept;
    void* object;
  };

  // The data of a block starts at the first multiple of the fundamental alignment
  // after its header; operator new gives the block at least that alignment.
  static constexpr size_t header_size =
      (sizeof(block) + alignof(std::max_align_t) - 1) & ~(alignof(std::max_align_t) - 1);
  // Bytes of the first block's data: a few dozen strings or named records.
  static constexpr size_t first_capacity = 256;

  static char* data_of(block* b) noexcept {
    return reinterpret_cast<char*>(b) + header_size;
  }
  // The bytes from p to the next multiple of align.
  static size_t padding(const char* p, size_t align) noexcept {
    return (align - reinterpret_cast<uintptr_t>(p) % align) % align;
  }

  template <typename T>
  static void destroy_object(void* object) noexcept {
    static_cast<T*>(object)->~T();
  }

  // Appends a block of at least min_capacity bytes, twice the last block's at least,
  // and makes it the current one. Needs the current block, if any, to be the last.
  void add_block(size_t min_capacity) {
    size_t capacity = last_ ? last_->capacity : first_capacity / 2;
    capacity = capacity <= SIZE_MAX / 4 ? 2 * capacity : capacity;
    if (capacity < min_capacity) capacity = min_capacity;
    if (capacity > SIZE_MAX - header_size) ZANT_RAISE_BAD_ALLOC();
#if ZANT_HAS_EXCEPTIONS
    auto* b = static_cast<block*>(::operator new(header_size + capacity));
#else
    // A failure is reported as a throw would be, not by a bad_alloc that nothing
    // could catch.
    auto* b = static_cast<block*>(::operator new(header_size + capacity, std::nothrow));
    if (!b) ZANT_RAISE_BAD_ALLOC();
#endif
    b->next = nullptr;
    b->capacity = capacity;
    (last_ ? last_->next : first_) = b;
    last_ = b;
    current_ = b;
    used_ = 0;
  }

  void destroy_objects() noexcept {
    for (cleanup* c = cleanups_; c; c = c->next) c->destroy(c->object);
    cleanups_ = nullptr;
  }

  void release() noexcept {
    destroy_objects();
    for (block* b = first_; b;) {
      block* next = b->next;
      ::operator delete(b);
      b = next;
    }
    first_ = last_ = current_ = nullptr;
    used_ = 0;
  }

  void take(arg_arena& other) noexcept {
    first_ = other.first_;
    last_ = other.last_;
    current_ = other.current_;
    used_ = other.used_;
    cleanups_ = other.cleanups_;
    other.first_ = other.last_ = other.current_ = nullptr;
    other.used_ = 0;
    other.cleanups_ = nullptr;
  }

  block* first_ = nullptr;
  block* last_ = nullptr;
  block* current_ = nullptr;  // null only while there is no block
  size_t used_ = 0;           // bytes of the current block's data handed out
  cleanup* cleanups_ = nullptr;
};

template <typename T>
struct is_reference_wrapper : std::false_type {};
template <typename T>
struct is_reference_wrapper<std::reference_wrapper<T>> : std::true_type {};

// The type whose built-in formatter writes a value of the built-in or enum type T: the
// underlying integer of an enum, T itself otherwise.
template <typename T, bool = std::is_enum<T>::value>
struct shown_type {
  using type = T;
};
template <typename T>
struct shown_type<T, true> {
  using type = std::underlying_type_t<T>;
};

// The custom_format_fn of an argument that refers to an object of the built-in (or
// enum) type T: the object is read when the field is written, by T's built-in
// formatter, and a spec that does not end at the field's '}' is "missing '}' in format
// string", as it is for a value of T itself.
// Without ctx, only the parse and its check (the built-in formatter's parse is
// trap-safe).
template <typename Context, typename T>
bool format_referred_builtin(
    const void* object,
    basic_format_parse_context<typename Context::char_type>& parse_ctx, Context* ctx) {
  using Char = typename Context::char_type;
  using shown = typename shown_type<T>::type;
  static_assert(parse_is_trap_safe<formatter<shown, Char>>(),
                "the built-in formatters' parse runs under a fault trap");
  formatter<shown, Char> f;
  const Char* end = f.parse(parse_ctx);
  if (end == parse_ctx.end() || *end != Char('}')) format_fault::missing_closing_brace();
  parse_ctx.advance_to(end);
  if (!ctx) return true;
  const T& value = *static_cast<const T*>(object);
  if constexpr (std::is_enum<T>::value)
    ctx->advance_to(f.format(static_cast<shown>(value), *ctx));
  else
    ctx->advance_to(f.format(value, *ctx));
  return true;
}

}  // namespace internal

// An argument list built at run time, for format strings and arguments chosen while
// the program runs (translation tables, templates of the user's, a logger that
// collects arguments one at a time). push_back appends one argument, of any type
// make_format_args takes:
//
// - a value is copied into storage the list owns: numbers, characters, bool and
//   pointers into their slots, the text of a std::basic_string, a string view or a C
//   string (a null C string stays null) as a copy of its own, a user-defined type (one
//   with a formatter) as a copy of the object, made by its copy or move constructor
//   and destroyed by clear() or the list's end. The caller's objects may die as soon
//   as push_back returns;
// - std::cref(x) or std::ref(x) refers to x instead, which must then outlive every
//   formatting call that reads the list: x is read when its field is written, through
//   its formatter (a built-in type's for the built-in types), so the text shows what x
//   holds at that time. (Such an argument is a custom argument: it cannot give a
//   nested width or precision, "{:{}}", and a spec with more than one fault may report
//   another one first than the value itself would.);
// - arg(name, value) adds a named argument; the name is copied as text is, and value
//   copied or referred to as above. std::cref of a named_arg refers to its name and
//   its value both.
//
// Everything copied keeps its address while the list lives, also as it grows; the
// list's array of arguments may move when it grows, so a basic_format_args taken from
// the list is valid until the list is next changed (push_back, reserve, clear, a move
// or its end). N arguments whose copies are small take O(log N) allocations. The list
// converts to basic_format_args<Context>, which every v function (vformat,
// vformat_to, vformat_to_n, vformatted_size, vprint, ...) takes, in its unpacked form:
// formatting from it costs what it costs from make_format_args of the same arguments.
// Formatting only reads the list, so threads may format from one list at once while
// none of them changes it. Not copyable; moving it keeps every argument where it is.
template <typename Context>
class dynamic_arg_list {
 public:
  using char_type = typename Context::char_type;
  using format_arg = basic_format_arg<Context>;

  static_assert(std::is_same<Context, buffer_context<char_type>>::value,
                "zant: a dynamic_arg_list is for format_context or wformat_context");

  dynamic_arg_list() = default;
  dynamic_arg_list(dynamic_arg_list&&) noexcept = default;
  dynamic_arg_list& operator=(dynamic_arg_list&&) noexcept = default;
  dynamic_arg_list(const dynamic_arg_list&) = delete;
  dynamic_arg_list& operator=(const dynamic_arg_list&) = delete;

  // Appends one argument (see above). A type without a formatter does not compile,
  // with make_format_args's message. Throws std::bad_alloc when memory runs out, what
  // a user type's constructor throws, and std::length_error beyond INT_MAX arguments;
  // the list is then as it was (a copy already made is destroyed with the list).
  template <typename T>
  void push_back(T&& value) {
    using U = internal::remove_cvref_t<T>;
    if constexpr (internal::is_reference_wrapper<U>::value) {
      using R = std::remove_cv_t<typename U::type>;
      if constexpr (internal::is_named_arg<R>::value)
        push_named<true>(value.get());
      else
        append(referred_arg<R>(value.get()));
    } else if constexpr (internal::is_named_arg<U>::value) {
      push_named<false>(value);
    } else {
      append(copied_arg(std::forward<T>(value)));
    }
  }

  // Makes room for n arguments, named_n of them named, so that pushing them allocates
  // nothing for the list's array and the named records (copied text and objects still
  // take storage as they come). Throws std::bad_alloc and std::length_error as
  // std::vector::reserve does.
  void reserve(size_t n, size_t named_n) {
    entries_.reserve(n);
    if (named_n > SIZE_MAX / sizeof(named_arg_record<char_type>)) ZANT_RAISE_BAD_ALLOC();
    records_.reserve(named_n * sizeof(named_arg_record<char_type>));
  }

  // Removes every argument and destroys the copies; the storage stays for reuse.
  void clear() noexcept {
    entries_.clear();
    records_.clear();
    values_.clear();
  }

  // The number of arguments, named ones included.
  size_t size() const noexcept { return entries_.size(); }

  // The list in the unpacked form, valid until the list is next changed.
  operator basic_format_args<Context>() const noexcept {
    return basic_format_args<Context>(entries_.data(), static_cast<int>(entries_.size()));
  }

 private:
  using mapper = internal::arg_mapper<Context>;

  template <arg_kind K, typename V>
  static format_arg arg_of_slot(V slot) {
    internal::arg_value<Context> v;
    internal::kind_slot<Context, K>::set(v, slot);
    return format_arg(v, K);
  }

  // The argument of a copy of value.
  template <typename T>
  format_arg copied_arg(T&& value) {
    using U = internal::remove_cvref_t<T>;
    constexpr arg_kind k = mapper::template kind_of<U>();
    if constexpr (k == none_kind) {
      // kind_of has stopped the compilation and said why.
      return format_arg();
    } else if constexpr (k == named_arg_kind) {
      static_assert(k != named_arg_kind, "zant: a named argument cannot hold another");
      return format_arg();
    } else if constexpr (k == string_kind) {
      internal::string_value<char_type> s = mapper::slot_value(value);
      return arg_of_slot<string_kind>(
          internal::string_value<char_type>{values_.copy_text(s.data, s.size), s.size});
    } else if constexpr (k == cstring_kind) {
      const char_type* s = mapper::slot_value(value);
      if (!s) return internal::make_arg<Context>(value);  // formats as a null C string
      size_t n = 0;
      if constexpr (std::is_array<U>::value) {
        // The text ends at the first NUL, or at the end of the array.
        while (n < std::extent<U>::value && s[n] != char_type()) ++n;
      } else {
        n = std::char_traits<char_type>::length(s);
      }
      return arg_of_slot<cstring_kind>(values_.copy_text(s, n));
    } else if constexpr (k == custom_kind) {
      const U* object;
      if constexpr (std::is_array<U>::value) {
        static_assert(std::is_trivially_copyable<U>::value,
                      "zant: an array of this type cannot be copied into a "
                      "dynamic_arg_list; push std::cref(array)");
        void* p = values_.allocate(sizeof(U), alignof(U));
        std::memcpy(p, &value, sizeof(U));
        object = static_cast<const U*>(p);
      } else {
        object = values_.template make<U>(std::forward<T>(value));
      }
      return arg_of_slot<custom_kind>(internal::custom_value<Context>{
          object, &internal::format_custom_arg<Context, U>});
    } else {
      // Numbers, characters, bool and pointers: the value is the slot.
      return internal::make_arg<Context>(value);
    }
  }

  // The argument of a reference to object.
  template <typename R>
  format_arg referred_arg(const R& object) {
    constexpr arg_kind k = mapper::template kind_of<R>();
    if constexpr (k == none_kind) {
      return format_arg();
    } else if constexpr (k == named_arg_kind) {
      static_assert(k != named_arg_kind, "zant: a named argument cannot hold another");
      return format_arg();
    } else if constexpr (k == custom_kind) {
      return arg_of_slot<custom_kind>(internal::custom_value<Context>{
          &object, &internal::format_custom_arg<Context, R>});
    } else {
      return arg_of_slot<custom_kind>(internal::custom_value<Context>{
          &object, &internal::format_referred_builtin<Context, R>});
    }
  }

  // Appends a named argument. Unless Refer is set, the name is copied, and the value
  // too unless it is a std::reference_wrapper.
  template <bool Refer, typename T, typename Char>
  void push_named(const named_arg<T, Char>& named) {
    static_assert(std::is_same<Char, char_type>::value,
                  "zant: the name of a named argument must be of the list's code-unit "
                  "type (mixing character types is disallowed)");
    format_arg wrapped;
    if constexpr (internal::is_reference_wrapper<T>::value)
      wrapped = referred_arg<std::remove_cv_t<typename T::type>>(named.value.get());
    else if constexpr (Refer)
      wrapped = referred_arg<T>(named.value);
    else
      wrapped = copied_arg(named.value);
    basic_string_view<char_type> name = named.name;
    if constexpr (!Refer)
      name = {values_.copy_text(name.data(), name.size()), name.size()};
    named_arg_record<char_type>* record =
        records_.template make<named_arg_record<char_type>>();
    record->name = name;
    record->argument = wrapped;
    internal::arg_value<Context> v;
    v.as_named = record;
    append(format_arg(v, named_arg_kind));
  }

  void append(const format_arg& arg) {
    if (entries_.size() >= static_cast<size_t>(INT_MAX))
      ZANT_RAISE(std::length_error,
                 "zant::dynamic_arg_list: more than INT_MAX arguments");
    entries_.push_back(arg);
  }

  std::vector<format_arg> entries_;
  internal::arg_arena values_;   // copied text and objects
  internal::arg_arena records_;  // named records only, so that reserve can count them
};

using dynamic_args = dynamic_arg_list<format_context>;
using wdynamic_args = dynamic_arg_list<wformat_context>;

}  // namespace v6
}  // namespace zant

#endif  // ZANT_ARGS_H_
