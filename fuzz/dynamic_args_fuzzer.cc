// Fuzz target: a dynamic_arg_list built from the input (the kinds, values, names and
// the way each argument is pushed come from its first bytes) and a format string (the
// rest), narrow and wide. vformat over the list must give what it gives over the same
// arguments in the lists that make_format_args builds (the unpacked form, and for up to
// 12 arguments the packed one, built here as it builds them; for one argument also
// make_format_args itself); the copied values' sources die before the call, and the
// list is formatted again after clear() and a second fill.
//
// Input: byte 0 gives the argument count (modulo 17); then per argument one byte of
// kind (modulo kind_count) and push mode (the quotient, modulo mode_count), one byte
// of name for the named modes, and the value's bytes (see read_value); bytes past the
// end read as 0.
#include <cfloat>
#include <climits>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "zant/args.h"
#include "zant/format.h"

namespace {

// The bytes of s as code units of Char, one each (no sign extension).
template <typename Char>
std::basic_string<Char> units_of(const std::string& s) {
  std::basic_string<Char> r;
  for (char c : s) r += static_cast<Char>(static_cast<unsigned char>(c));
  return r;
}

// A user type with a spec of its own ('r' swaps the coordinates).
struct point {
  int x, y;
};

// A user type that holds heap text and formats it with a string's spec, through the
// built-in formatter it derives from.
struct label {
  std::string text;
};

enum small : short {};

}  // namespace

template <typename Char>
struct zant::formatter<point, Char> {
  bool swap = false;
  const Char* parse(zant::basic_format_parse_context<Char>& ctx) {
    const Char* p = ctx.begin();
    for (; p != ctx.end() && *p != Char('}'); ++p)
      if (*p == Char('r')) swap = true;
    return p;
  }
  void format(const point& v, zant::buffer_context<Char>& ctx) {
    static constexpr Char text[] = {'(', '{', '}', ',', ' ', '{', '}', ')', 0};
    zant::format_to(ctx.out(), text, swap ? v.y : v.x, swap ? v.x : v.y);
  }
};

template <typename Char>
struct zant::formatter<label, Char>
    : zant::formatter<zant::basic_string_view<Char>, Char> {
  void format(const label& l, zant::buffer_context<Char>& ctx) {
    std::basic_string<Char> text = units_of<Char>(l.text);
    zant::formatter<zant::basic_string_view<Char>, Char>::format(
        zant::basic_string_view<Char>(text), ctx);
  }
};

namespace {

enum kind : int {
  k_signed_char,
  k_unsigned_short,
  k_int,
  k_unsigned,
  k_long_long,
  k_unsigned_long_long,
  k_bool,
  k_char,
  k_float,
  k_double,
  k_long_double,
  k_cstring,
  k_null_cstring,
  k_string,
  k_string_view,
  k_pointer,
  k_enum,
  k_point,
  k_label,
  kind_count
};

// How an argument goes into the list.
enum mode : int {
  push_copy,             // push_back(value), the value's source dying before the call
  push_reference,        // push_back(std::cref(value))
  push_named_copy,       // push_back(arg(name, value)), name and value dying
  push_named_reference,  // push_back(arg(name, std::cref(value))), the name dying
  push_named_by_ref,     // push_back(std::cref(arg(name, value)))
  mode_count
};

// Whether an argument of the mode is seen through a reference (a custom argument).
bool is_referred(int m) {
  return m == push_reference || m == push_named_reference || m == push_named_by_ref;
}
bool is_named(int m) {
  return m == push_named_copy || m == push_named_reference || m == push_named_by_ref;
}

// The integer kinds, which a copy can give as a nested width or precision and a
// reference cannot.
bool is_count_kind(int k) {
  return k == k_signed_char || k == k_unsigned_short || k == k_int || k == k_unsigned ||
         k == k_long_long || k == k_unsigned_long_long || k == k_enum;
}

class reader {
 public:
  reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  template <typename T>
  T bits() {
    unsigned char b[sizeof(T)];
    for (unsigned char& c : b) c = byte();
    T v;
    std::memcpy(&v, b, sizeof(T));
    return v;
  }
  std::string text() {
    size_t n = byte() % 24;
    std::string s;
    for (size_t i = 0; i < n; ++i) s += static_cast<char>(byte());
    return s;
  }
  size_t pos() const { return pos_ < size_ ? pos_ : size_; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

// One argument of the input: its kind, mode, name and value (only the member of its
// kind is used).
struct spec {
  int kind = 0;
  int mode = 0;
  std::string name;
  signed char sc = 0;
  unsigned short us = 0;
  int i = 0;
  unsigned u = 0;
  long long ll = 0;
  unsigned long long ull = 0;
  bool b = false;
  char c = 0;
  float f = 0;
  double d = 0;
  long double ld = 0;
  std::string text;
  const void* ptr = nullptr;
  small e{};
  point pt{};
};

spec read_spec(reader& in) {
  spec s;
  uint8_t k = in.byte();
  s.kind = k % kind_count;
  s.mode = (k / kind_count) % mode_count;
  if (is_named(s.mode)) s.name = std::string(1, static_cast<char>('a' + in.byte() % 3));
  switch (s.kind) {
    case k_signed_char:
      s.sc = in.bits<signed char>();
      break;
    case k_unsigned_short:
      s.us = in.bits<unsigned short>();
      break;
    case k_int:
      s.i = in.bits<int>();
      break;
    case k_unsigned:
      s.u = in.bits<unsigned>();
      break;
    case k_long_long:
      s.ll = in.bits<long long>();
      break;
    case k_unsigned_long_long:
      s.ull = in.bits<unsigned long long>();
      break;
    case k_bool:
      s.b = (in.byte() & 1) != 0;
      break;
    case k_char:
      s.c = static_cast<char>(in.byte());
      break;
    case k_float:
      s.f = in.bits<float>();
      break;
    case k_double:
      s.d = in.bits<double>();
      break;
    case k_long_double:
      s.ld = in.bits<double>();
      break;
    case k_pointer:
      s.ptr = reinterpret_cast<const void*>(in.bits<uintptr_t>());
      break;
    case k_enum:
      s.e = static_cast<small>(in.bits<short>());
      break;
    case k_point:
      s.pt.x = static_cast<signed char>(in.byte());
      s.pt.y = static_cast<signed char>(in.byte());
      break;
    case k_cstring:
    case k_string:
    case k_string_view:
    case k_label:
      s.text = in.text();
      break;
    default:
      break;
  }
  return s;
}

// The argument's objects in the text of Char: what a list refers to, and the sources
// that a copy is made from.
template <typename Char>
struct objects {
  explicit objects(const spec& s)
      : text(units_of<Char>(s.text)),
        name(units_of<Char>(s.name)),
        cstr(text.c_str()),
        view(text),
        lb{s.text} {}
  std::basic_string<Char> text;
  std::basic_string<Char> name;
  const Char* cstr;
  const Char* null_cstr = nullptr;
  std::basic_string_view<Char> view;
  label lb;
};

// Calls f with the argument's value as an object of its type, from o (or s).
template <typename Char, typename F>
void with_value(const spec& s, const objects<Char>& o, F&& f) {
  switch (s.kind) {
    case k_signed_char:
      return f(s.sc);
    case k_unsigned_short:
      return f(s.us);
    case k_int:
      return f(s.i);
    case k_unsigned:
      return f(s.u);
    case k_long_long:
      return f(s.ll);
    case k_unsigned_long_long:
      return f(s.ull);
    case k_bool:
      return f(s.b);
    case k_char:
      return f(s.c);
    case k_float:
      return f(s.f);
    case k_double:
      return f(s.d);
    case k_long_double:
      return f(s.ld);
    case k_cstring:
      return f(o.cstr);
    case k_null_cstring:
      return f(o.null_cstr);
    case k_string:
      return f(o.text);
    case k_string_view:
      return f(o.view);
    case k_pointer:
      return f(s.ptr);
    case k_enum:
      return f(s.e);
    case k_point:
      return f(s.pt);
    default:
      return f(o.lb);
  }
}

// Calls f with the argument as make_format_args takes it: the value, or arg(name,
// value) for the named modes.
template <typename Char, typename F>
void with_argument(const spec& s, const objects<Char>& o, F&& f) {
  with_value(s, o, [&](const auto& v) {
    if (is_named(s.mode))
      f(zant::arg(o.name, v));
    else
      f(v);
  });
}

// Pushes the argument in its mode; in the copy modes from copies of the sources that
// die when this returns.
template <typename Char>
void push(zant::dynamic_arg_list<zant::buffer_context<Char>>& list, const spec& s,
          const objects<Char>& kept, bool copies_only) {
  int m = s.mode;
  if (copies_only) m = is_named(m) ? push_named_copy : push_copy;
  objects<Char> temporary(s);
  const objects<Char>& o = m == push_copy || m == push_named_copy ? temporary : kept;
  with_value(s, o, [&](const auto& v) {
    switch (m) {
      case push_copy:
        list.push_back(v);
        break;
      case push_reference:
        list.push_back(std::cref(v));
        break;
      case push_named_copy:
        list.push_back(zant::arg(temporary.name, v));
        break;
      case push_named_reference:
        list.push_back(zant::arg(temporary.name, std::cref(v)));
        break;
      default: {
        auto named = zant::arg(kept.name, v);
        list.push_back(std::cref(named));
      }
    }
  });
}

struct outcome {
  bool capped = false;  // the allocation cap refused the call's output
  bool failed = false;  // format_error
  std::string text;     // the output (narrowed) or the error message
};

template <typename Char>
std::string narrowed(const std::basic_string<Char>& s) {
  if constexpr (std::is_same<Char, char>::value)
    return s;
  else
    return fuzz::narrow_units(s.data(), s.size());
}

template <typename Char>
outcome format_outcome(
    const std::basic_string<Char>& fmt,
    zant::internal::type_identity_t<zant::basic_format_args<zant::buffer_context<Char>>>
        args) {
  outcome r;
  fuzz::capped_scope cap;
  try {
    r.text = narrowed(zant::vformat(zant::basic_string_view<Char>(fmt), args));
  } catch (const zant::format_error& e) {
    r.failed = true;
    r.text = e.what();
  } catch (const std::bad_alloc&) {
    if (!fuzz::refused()) fuzz::fail("std::bad_alloc although no allocation was refused");
    r.capped = true;
  } catch (const std::exception& e) {
    fuzz::fail("an exception other than format_error escaped", e.what());
  }
  return r;
}

std::string shown(const outcome& o) { return (o.failed ? "error: " : "text: ") + o.text; }

// Fails unless a and b are the same outcome (either capped: no comparison).
void same(const char* what, const outcome& a, const outcome& b) {
  if (a.capped || b.capped) return;
  if (a.failed != b.failed || a.text != b.text)
    fuzz::fail(what, shown(a) + "\nexpected " + shown(b));
}

// The arguments as make_format_args stores them (the records of named ones and the
// entries of the unpacked form), from the objects kept; a C string is read from
// cstrings[i] where that is not null.
template <typename Char>
struct reference_list {
  using context = zant::buffer_context<Char>;

  reference_list(const std::vector<spec>& specs, const std::deque<objects<Char>>& kept,
                 const std::vector<const Char*>& cstrings) {
    for (size_t i = 0; i < specs.size(); ++i) {
      with_value(specs[i], kept[i], [&](const auto& v) {
        auto arg = cstrings[i] ? zant::internal::make_arg<context>(cstrings[i])
                               : zant::internal::make_arg<context>(v);
        if (!is_named(specs[i].mode)) {
          entries.push_back(arg);
          return;
        }
        records.push_back({zant::basic_string_view<Char>(kept[i].name), arg});
        zant::internal::arg_value<context> named;
        named.as_named = &records.back();
        entries.push_back(zant::basic_format_arg<context>(named, zant::named_arg_kind));
      });
    }
  }
  zant::basic_format_args<context> args() const {
    return zant::basic_format_args<context>(entries.data(),
                                            static_cast<int>(entries.size()));
  }

  std::deque<zant::named_arg_record<Char>> records;
  std::vector<zant::basic_format_arg<context>> entries;
};

// The copies of C strings in list: a C string's {:p} writes its address, which is
// the copy's. Each copy must hold the text of its source and lie elsewhere; the other
// arguments give null.
template <typename Char>
std::vector<const Char*> copied_cstrings(
    const zant::dynamic_arg_list<zant::buffer_context<Char>>& list,
    const std::vector<spec>& specs, const std::deque<objects<Char>>& kept,
    bool copies_only) {
  zant::basic_format_args<zant::buffer_context<Char>> args = list;
  std::vector<const Char*> r(specs.size(), nullptr);
  for (size_t i = 0; i < specs.size(); ++i) {
    if (specs[i].kind != k_cstring || (is_referred(specs[i].mode) && !copies_only))
      continue;
    auto a = args.get(static_cast<int>(i));
    if (a.kind() != zant::cstring_kind) fuzz::fail("a copied C string has another kind");
    const Char* p = a.value().as_cstring;
    if (p == kept[i].cstr ||
        std::basic_string<Char>(p) != std::basic_string<Char>(kept[i].cstr))
      fuzz::fail("a copied C string is not a copy of its source");
    r[i] = p;
  }
  return r;
}

template <typename Char>
void run(const std::vector<spec>& specs, const std::basic_string<Char>& fmt) {
  using context = zant::buffer_context<Char>;
  std::deque<objects<Char>> kept;
  for (const spec& s : specs) kept.emplace_back(s);

  // The reference: the arguments as make_format_args stores them, unpacked.
  const reference_list<Char> reference(specs, kept,
                                       std::vector<const Char*>(specs.size(), nullptr));
  outcome expected = format_outcome(fmt, reference.args());

  // The packed form that make_format_args builds for up to 12 arguments: their kinds
  // in the descriptor's 5-bit fields, their value slots in an array.
  const auto& entries = reference.entries;
  if (entries.size() <= static_cast<size_t>(zant::internal::max_packed_count)) {
    unsigned long long descriptor = 0;
    zant::internal::arg_value<context> values[zant::internal::max_packed_count];
    for (size_t i = 0; i < entries.size(); ++i) {
      descriptor |= static_cast<unsigned long long>(entries[i].kind())
                    << (zant::internal::kind_bits * i);
      values[i] = entries[i].value();
    }
    same("the packed list disagrees with the unpacked one",
         format_outcome(fmt, zant::basic_format_args<context>(descriptor, values)),
         expected);
  }
  // And make_format_args itself, for one argument.
  if (specs.size() == 1) {
    with_argument(specs[0], kept[0], [&](const auto& a) {
      same("make_format_args disagrees with the unpacked list",
           format_outcome(fmt, zant::make_format_args<context>(a)), expected);
    });
  }

  zant::dynamic_arg_list<context> list;
  bool referred = false, referred_count = false;
  for (size_t i = 0; i < specs.size(); ++i) {
    push(list, specs[i], kept[i], false);
    if (is_referred(specs[i].mode)) {
      referred = true;
      if (is_count_kind(specs[i].kind)) referred_count = true;
    }
  }
  if (list.size() != specs.size()) fuzz::fail("the list lost an argument");
  outcome got = format_outcome(fmt, list);
  expected = format_outcome(
      fmt, reference_list<Char>(specs, kept, copied_cstrings(list, specs, kept, false))
               .args());
  if (!referred) {
    same("vformat over the list", got, expected);
  } else if (!got.capped && !expected.capped) {
    // A referred value is written by its formatter: the same text, the same success;
    // a spec with two faults may report the other one, and a referred integer gives
    // no width or precision.
    if (!got.failed && !expected.failed && got.text != expected.text)
      fuzz::fail("a list with references gives another text",
                 shown(got) + "\nexpected " + shown(expected));
    if (got.failed != expected.failed && !referred_count)
      fuzz::fail("a list with references fails where copies do not, or the reverse",
                 shown(got) + "\nexpected " + shown(expected));
  }

  // Cleared and filled again with copies only: as the reference exactly.
  list.clear();
  if (list.size() != 0) fuzz::fail("clear() left arguments");
  for (size_t i = 0; i < specs.size(); ++i) push(list, specs[i], kept[i], true);
  got = format_outcome(fmt, list);
  expected = format_outcome(
      fmt,
      reference_list<Char>(specs, kept, copied_cstrings(list, specs, kept, true)).args());
  same("vformat over the list filled again after clear()", got, expected);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  reader in(data, size);
  size_t count = in.byte() % 17;
  std::vector<spec> specs;
  for (size_t i = 0; i < count; ++i) specs.push_back(read_spec(in));
  std::string narrow = fuzz::narrow_of(data + in.pos(), size - in.pos());
  run<char>(specs, narrow);
  // The wide run compares texts narrowed unit by unit, which a wide character written
  // by "c}" or a fill of several UTF-8 bytes need not allow.
  if (fuzz::wide_mirrors_narrow(narrow)) run<wchar_t>(specs, fuzz::widen_bytes(narrow));
  return 0;
}
