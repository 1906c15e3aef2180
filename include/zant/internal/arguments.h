// Format arguments: the kinds and their table, the value slots, the one dispatch over
// kinds, arguments and argument lists, named arguments, the mapping of a type to its
// kind (arg_mapper) and the store that make_format_args fills.
#ifndef ZANT_INTERNAL_ARGUMENTS_H_
#define ZANT_INTERNAL_ARGUMENTS_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "zant/internal/config.h"
#include "zant/internal/faults.h"

namespace zant {
inline namespace v6 {

// Defined in zant/core.h.
template <typename Char>
class basic_string_view;
namespace internal {
template <typename T>
class buffer;
}  // namespace internal
// Specialised for each type that can be formatted; the primary template (zant/core.h)
// marks a type without a formatter.
template <typename T, typename Char = char, typename Enable = void>
struct formatter;

// The kind of a type-erased argument. The numbers are fixed: they are stored in the
// 5-bit fields of a packed list's descriptor.
enum arg_kind : uint32_t {
  none_kind = 0,
  named_arg_kind = 1,
  int_kind = 2,
  uint_kind = 3,
  long_long_kind = 4,
  ulong_long_kind = 5,
  int128_kind = 6,   // __int128, where the compiler has it (ZANT_HAS_INT128)
  uint128_kind = 7,  // unsigned __int128, likewise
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

#if ZANT_HAS_INT128
// The 128-bit integers, named so that -Wpedantic, which takes the type names for
// an extension, sees them once.
__extension__ typedef __int128 int128_t;
__extension__ typedef unsigned __int128 uint128_t;
#endif
// Whether int128_kind and uint128_kind hold values: without the types they are
// never produced.
constexpr bool has_int128 = ZANT_HAS_INT128 != 0;

// The presentation types of a class of kinds, written once for all its kinds: the
// integers' (and those of bool and characters, written as integers), and the floats'.
constexpr char integer_presentations[] = "dxXbBon";
constexpr char float_presentations[] = "gGeEfFaAn";

// What the spec checks, the writers and the "{}" shortcut ask of an argument kind.
struct kind_traits {
  bool has_value;          // a slot of the kind holds a value of its own
  bool integral;           // integers, bool and characters ("integ." below)
  bool numeric;            // integral, or floating point: takes '=', '#' and '0'
  bool takes_sign;         // numeric and able to be negative: takes '+', '-', ' '
  bool refuses_precision;  // integral or a pointer ("prec." below)
  // The presentation types the kind's writer accepts besides none (type 0): those of
  // its class (integer_presentations, float_presentations, or none) and its own. A
  // custom argument's formatter reads its spec itself, so it has none.
  const char* class_types;
  const char* own_types;
};

// clang-format off
// Indexed by arg_kind. Adding a kind: a row here, its member in kind_slot below, its
// mapping in arg_mapper::kind_of and its writer (arg_writer, src/engine/arg_writer.h).
constexpr kind_traits kind_table[] = {
  // value integ. numeric sign prec.  class types            own
  {false, false, false,  false, false, "",                    ""},    // none_kind
  {false, false, false,  false, false, "",                    ""},    // named_arg_kind
  {true,  true,  true,   true,  true,  integer_presentations, "c"},   // int_kind
  {true,  true,  true,   false, true,  integer_presentations, "c"},   // uint_kind
  {true,  true,  true,   true,  true,  integer_presentations, "c"},   // long_long_kind
  {true,  true,  true,   false, true,  integer_presentations, "c"},   // ulong_long_kind
  {has_int128, true, true, has_int128, true,
          has_int128 ? integer_presentations : "", has_int128 ? "c" : ""}, // int128_kind
  {has_int128, true, true, false, true,
          has_int128 ? integer_presentations : "", has_int128 ? "c" : ""}, // uint128_kind
  {true,  true,  true,   false, true,  integer_presentations, "s"},   // bool_kind
  {true,  true,  true,   true,  true,  integer_presentations, "c?"},  // char_kind
  {true,  false, true,   true,  false, float_presentations,   ""},    // float_kind
  {true,  false, true,   true,  false, float_presentations,   ""},    // double_kind
  {true,  false, true,   true,  false, float_presentations,   ""},    // long_double_kind
  {true,  false, false,  false, false, "",                    "sp?"}, // cstring_kind
  {true,  false, false,  false, false, "",                    "s?"},  // string_kind
  {true,  false, false,  false, true,  "",                    "pP"},  // pointer_kind
  {true,  false, false,  false, false, "",                    ""},    // custom_kind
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
  for (const char* p = kind_table[k].class_types; *p != 0; ++p)
    if (*p == type) return true;
  for (const char* p = kind_table[k].own_types; *p != 0; ++p)
    if (*p == type) return true;
  return false;
}

// Whether an argument of kind k can give a nested width or precision ("{:{}}"): the
// integers, not bool or characters (what count_reader in src/engine/counts.h reads).
constexpr bool kind_is_count(arg_kind k) {
  return k == int_kind || k == uint_kind || k == long_long_kind || k == ulong_long_kind;
}

}  // namespace internal

template <typename Char>
class basic_format_parse_context;
template <typename Output, typename Char>
class basic_format_context;
// Defined in zant/core.h.
template <typename Char>
class buffer_appender;

// The context of a formatting call whose output is a buffer of Char: its iterator
// appends to the buffer.
template <typename Char>
using buffer_context = basic_format_context<buffer_appender<Char>, Char>;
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
// context and writes through the format context, and returns true. Given no format
// context, it only checks the spec, when its formatter's parse may run under a fault
// trap (parse_is_trap_safe), and returns whether it did.
template <typename Context>
using custom_format_fn =
    bool (*)(const void* object, basic_format_parse_context<typename Context::char_type>&,
             Context*);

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
#if ZANT_HAS_INT128
  int128_t as_int128;
  uint128_t as_uint128;
#endif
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
      value_.format(value_.object, parse_ctx, &ctx);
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

  // Calls vis with the value and returns what it returns, as visit_format_arg(vis,
  // *this) does.
  template <typename Visitor>
  decltype(auto) visit(Visitor&& vis) const;

 private:
  internal::arg_value<Context> value_;
  arg_kind kind_;
};

// Stands for "no value" in visits of none_kind (and of the 128-bit kinds where the
// compiler has no such integers, which never produces them).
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

// A slot whose writers are linked by use: storing a value into it calls Link::link(),
// which makes the program link them. Link is a class, not the function itself: the
// address of a function given as a template argument instantiates the function (and
// with it the reference that links the writers) wherever the slot's type is named,
// the dispatch over every kind included, while a member of a class is instantiated
// only where set() is.
template <typename Context, typename T, T arg_value<Context>::*Member, typename Link>
struct linked_slot_member : slot_member<Context, T, Member> {
  static void set(arg_value<Context>& v, T x) {
    Link::link();
    v.*Member = x;
  }
};

template <typename Char>
struct float_writers_linker {
  static void link() noexcept { link_float_writers<Char>(); }
};

template <typename Context, typename T, T arg_value<Context>::*Member>
using float_slot_member =
    linked_slot_member<Context, T, Member,
                       float_writers_linker<typename Context::char_type>>;

template <typename Context>
struct kind_slot<Context, float_kind>
    : float_slot_member<Context, float, &arg_value<Context>::as_float> {};
template <typename Context>
struct kind_slot<Context, double_kind>
    : float_slot_member<Context, double, &arg_value<Context>::as_double> {};
template <typename Context>
struct kind_slot<Context, long_double_kind>
    : float_slot_member<Context, long double, &arg_value<Context>::as_long_double> {};

#if ZANT_HAS_INT128
// The writers of the 128-bit integers are linked by use as the float writers are:
// the markers below are defined beside them, and a slot of theirs refers to them.
ZANT_API extern const char narrow_int128_writers;
ZANT_API extern const char wide_int128_writers;

#if ZANT_INT128_LINKED_BY_USE
template <typename Char>
struct int128_writers_link {
  [[gnu::used]] static inline const char* const anchor =
      std::is_same<Char, char>::value ? &narrow_int128_writers : &wide_int128_writers;
};
#endif

// Makes the program link the writers of 128-bit integers of Char output where they
// are linked by use: called by the code that stores one into a slot. Costs no
// instruction.
template <typename Char>
inline void link_int128_writers() noexcept {
#if ZANT_INT128_LINKED_BY_USE
  static_cast<void>(&int128_writers_link<Char>::anchor);
#endif
}

template <typename Char>
struct int128_writers_linker {
  static void link() noexcept { link_int128_writers<Char>(); }
};

template <typename Context, typename T, T arg_value<Context>::*Member>
using int128_slot_member =
    linked_slot_member<Context, T, Member,
                       int128_writers_linker<typename Context::char_type>>;

template <typename Context>
struct kind_slot<Context, int128_kind>
    : int128_slot_member<Context, int128_t, &arg_value<Context>::as_int128> {};
template <typename Context>
struct kind_slot<Context, uint128_kind>
    : int128_slot_member<Context, uint128_t, &arg_value<Context>::as_uint128> {};
#endif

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
      break;
#if ZANT_HAS_INT128
    case int128_kind:
      return vis(kind_slot<Context, int128_kind>::get(v));
    case uint128_kind:
      return vis(kind_slot<Context, uint128_kind>::get(v));
#else
    case int128_kind:
    case uint128_kind:
      break;
#endif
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

template <typename Context, typename T>
bool format_custom_arg(const void* object,
                       basic_format_parse_context<typename Context::char_type>& parse_ctx,
                       Context* ctx);

// What a visitor of the API sees: the values of the standard's alternatives as they
// are, and a 128-bit integer, which is none of them, as a handle (the standard's
// alternative for every other type), which formats it by its spec. So a visitor
// written for the standard's alternatives compiles whatever the compiler's
// integers, and every program's visitor is called with the same types.
template <typename Context, typename Visitor>
struct standard_visitor {
  Visitor& vis;
  const arg_value<Context>& slot;

  template <typename T>
  decltype(auto) operator()(T value) {
    return vis(value);
  }
#if ZANT_HAS_INT128
  decltype(auto) operator()(int128_t) {
    return vis(handle_of<int128_t>(&slot.as_int128));
  }
  decltype(auto) operator()(uint128_t) {
    return vis(handle_of<uint128_t>(&slot.as_uint128));
  }

  template <typename T>
  static typename basic_format_arg<Context>::handle handle_of(const T* value) {
    return typename basic_format_arg<Context>::handle(
        custom_value<Context>{value, &format_custom_arg<Context, T>});
  }
#endif
};

}  // namespace internal

// Calls vis with the typed value of arg: the slot's member for numbers, characters,
// C strings and pointers, a basic_string_view for a string, a handle for a custom
// argument and for a 128-bit integer (as the standard's visit gives every type outside
// its alternatives); monostate for the kinds that carry no value. A named_arg_kind
// argument is a broken invariant (they are unwrapped when selected).
template <typename Visitor, typename Context>
decltype(auto) visit_format_arg(Visitor&& vis, const basic_format_arg<Context>& arg) {
  return internal::dispatch_kind(
      arg.kind(), arg.value(),
      internal::standard_visitor<Context, std::remove_reference_t<Visitor>>{vis,
                                                                            arg.value()});
}

template <typename Context>
template <typename Visitor>
decltype(auto) basic_format_arg<Context>::visit(Visitor&& vis) const {
  return internal::dispatch_kind(kind_, value_, vis);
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

// T without const, volatile or reference (std::remove_cvref_t).
template <typename S>
using remove_cvref_t = std::remove_cv_t<std::remove_reference_t<S>>;

// The hook of a type without a formatter of its own: a function to_formattable(v),
// declared in the type's namespace and found by argument-dependent lookup only, that
// returns a value of a formattable type, which is what format writes for v (a scoped
// enum's name or number, a class type's representation).
namespace formattable_hook {
// Stops unqualified lookup here, so that only argument-dependent lookup finds one.
void to_formattable() = delete;
template <typename T>
constexpr auto call(const T& value) -> decltype(to_formattable(value)) {
  return to_formattable(value);
}
}  // namespace formattable_hook

template <typename T, typename = void>
struct has_to_formattable : std::false_type {};
template <typename T>
struct has_to_formattable<
    T, std::void_t<decltype(formattable_hook::call(std::declval<const T&>()))>>
    : std::integral_constant<bool, std::is_class<T>::value || std::is_enum<T>::value> {};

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

// Calls f.format(value, ctx) and continues ctx's output at the iterator it returns. A
// format that returns nothing, or the buffer (as formatters once did), leaves the
// output where it was: the context's iterator appends to the same buffer either way.
template <typename F, typename T, typename Context>
void call_format(F& f, const T& value, Context& ctx) {
  using result = decltype(f.format(value, ctx));
  if constexpr (std::is_same<remove_cvref_t<result>, typename Context::iterator>::value)
    ctx.advance_to(f.format(value, ctx));
  else
    f.format(value, ctx);
}

// The class that declares F's parse, or void where &F::parse names no one function.
template <typename M>
struct member_class {
  using type = void;
};
template <typename R, typename C>
struct member_class<R C::*> {
  using type = C;
};
template <typename F, typename = void>
struct parse_class {
  using type = void;
};
template <typename F>
struct parse_class<F, std::void_t<decltype(&F::parse)>> {
  using type = typename member_class<decltype(&F::parse)>::type;
};

// F's trap_safe_parse, or void.
template <typename F, typename = void>
struct trap_safe_marker {
  using type = void;
};
template <typename F>
struct trap_safe_marker<F, std::void_t<typename F::trap_safe_parse>> {
  using type = typename F::trap_safe_parse;
};

// Whether the parse of formatter F may run under a fault trap, where a fault jumps
// out of it without running destructors: the class that declares F's parse says so
// by a member trap_safe_parse naming itself (so a formatter that replaces the parse
// it inherits does not inherit the promise), and F is trivially destructible. The
// class that says so must be; one derived from it that keeps its parse but is not
// trivially destructible (it has a member with a destructor) is not trap-safe.
template <typename F>
constexpr bool parse_is_trap_safe() {
  using marker = typename trap_safe_marker<F>::type;
  if constexpr (std::is_void<marker>::value ||
                !std::is_same<marker, typename parse_class<F>::type>::value) {
    return false;
  } else if constexpr (std::is_same<marker, F>::value) {
    static_assert(std::is_trivially_destructible<F>::value,
                  "zant: a formatter whose parse is marked trap_safe_parse must be "
                  "trivially destructible");
    return true;
  } else {
    return std::is_trivially_destructible<F>::value;
  }
}

// Self when the parse of every formatter in Inner is trap-safe, else void: the
// trap_safe_parse of a formatter whose parse runs theirs.
template <typename Self, typename... Inner>
using trap_safe_if =
    std::conditional_t<(true && ... && parse_is_trap_safe<Inner>()), Self, void>;

// Formats a user-defined value: its formatter parses the field's spec from parse_ctx
// (which starts after the ':', or at the '}' of a field without a spec) and must stop
// at the field's closing '}'. Any other position throws format_error "unknown format
// specifier" before anything of the field is written; on success parse_ctx is left
// at the '}'. Without ctx, only the parse and its check, if trap-safe.
template <typename Context, typename T>
bool format_custom_arg(const void* object,
                       basic_format_parse_context<typename Context::char_type>& parse_ctx,
                       Context* ctx) {
  using Char = typename Context::char_type;
  using F = formatter<T, Char>;
  if (!ctx) {
    if constexpr (parse_is_trap_safe<F>()) {
      F f;
      const Char* end = f.parse(parse_ctx);
      if (end == parse_ctx.end() || *end != Char('}'))
        format_fault::unknown_format_specifier();
      parse_ctx.advance_to(end);
      return true;
    } else {
      return false;
    }
  }
  F f;
  const Char* end = f.parse(parse_ctx);
  if (end == parse_ctx.end() || *end != Char('}'))
    format_fault::unknown_format_specifier();
  parse_ctx.advance_to(end);
  call_format(f, *static_cast<const T*>(object), *ctx);
  return true;
}

// The kind of U when it is a 128-bit integer, else none_kind. (Under strict language
// modes std::is_integral does not count them as integers; under the GNU ones it does.)
template <typename U>
constexpr arg_kind wide_integer_kind() {
#if ZANT_HAS_INT128
  if constexpr (std::is_same<U, int128_t>::value) return int128_kind;
  if constexpr (std::is_same<U, uint128_t>::value) return uint128_kind;
#endif
  return none_kind;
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
  } else if constexpr (wide_integer_kind<U>() != none_kind) {
    return wide_integer_kind<U>();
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
    } else if constexpr (std::is_same<U, std::byte>::value) {
      // As in the standard: a byte is no number and no character.
      static_assert(sizeof(U) == 0,
                    "zant: std::byte is not formattable; format "
                    "std::to_integer<unsigned>(b) instead");
      return none_kind;
    } else if constexpr (std::is_enum<U>::value) {
      static_assert(std::is_convertible<U, int>::value,
                    "zant: a scoped enum needs a formatter<T, Char> specialisation "
                    "or a to_formattable(T) function in its namespace (or cast it to "
                    "its underlying type)");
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
      // The object's address even where its type has an operator& of its own (the
      // proxy of a bit of some std::vector<bool> has one).
      return stored{__builtin_addressof(v), &format_custom_arg<Context, U>};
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
  named_arg_record<char_type>
      named_[named_count > 0 ? static_cast<size_t>(named_count) : 1];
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

}  // namespace v6
}  // namespace zant

#endif  // ZANT_INTERNAL_ARGUMENTS_H_
