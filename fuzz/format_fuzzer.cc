// Fuzz target: a format string, narrow and the same bytes widened, against a fixed
// mixed argument pack. Every call must return or throw format_error (or bad_alloc when
// the allocation cap refused a huge field); narrow and wide must agree, and the string
// prepared at run time (as ZANT_PREPARED prepares a constant one) must give what
// vformat gives. The input's last byte picks the C runtime's locale of the calls ("C",
// de_DE.UTF-8 or ps_AF.UTF-8, by its value modulo 3), under which the output must be
// that of "C".
#include <cfloat>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <locale>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "zant/chrono.h"
#include "zant/format.h"
#include "zant/prepared.h"
#include "zant/ranges.h"

namespace {

// A user type with a formatter of its own, which parses its spec by hand: 'r' swaps
// the coordinates, '{' '}' takes a repeat count from the next automatic argument,
// 'i' and digits looks up that argument index from the format context (a missing one
// is format_error), anything else is skipped. It writes through a nested format_to.
struct point {
  int x, y;
};

}  // namespace

template <typename Char>
struct zant::formatter<point, Char> {
  bool swap = false;
  int repeat_arg = -1;
  long long probe_index = -1;

  const Char* parse(zant::basic_format_parse_context<Char>& ctx) {
    const Char* p = ctx.begin();
    for (; p != ctx.end() && *p != Char('}'); ++p) {
      if (*p == Char('r')) swap = true;
      if (*p == Char('i')) {
        probe_index = 0;
        while (p + 1 != ctx.end() && p[1] >= Char('0') && p[1] <= Char('9')) {
          ++p;
          probe_index = probe_index * 10 + (*p - Char('0'));
          if (probe_index > INT_MAX) probe_index = INT_MAX;
        }
      }
      if (*p == Char('{') && p + 1 != ctx.end() && p[1] == Char('}')) {
        repeat_arg = ctx.next_arg_id();
        ++p;
      }
    }
    return p;
  }

  void format(const point& v, zant::buffer_context<Char>& ctx) {
    if (probe_index >= 0) ctx.arg(static_cast<int>(probe_index));
    int repeat = 1;
    if (repeat_arg >= 0) {
      auto a = ctx.arg(repeat_arg);
      if (a.kind() == zant::int_kind) repeat = a.value().as_int & 3;
    }
    static const Char text[] = {'(', '{', '}', ',', ' ', '{', '}', ')', 0};
    for (int i = 0; i < repeat; ++i)
      zant::format_to(ctx.out(), text, swap ? v.y : v.x, swap ? v.x : v.y);
  }
};

namespace {

// A locale with digit grouping and a separator, so that 'n' fields take their
// grouped path: groups of 3 then 2 (as in 12,34,56,789), separator '\'', point ','.
template <typename Char>
struct grouping_punct : std::numpunct<Char> {
  Char do_thousands_sep() const override { return Char('\''); }
  Char do_decimal_point() const override { return Char(','); }
  std::string do_grouping() const override { return "\3\2"; }
};

const std::locale& grouping_locale() {
  static const std::locale loc(
      std::locale(std::locale::classic(), new grouping_punct<char>),
      new grouping_punct<wchar_t>);
  return loc;
}

struct outcome {
  bool capped = false;  // the allocation cap refused the call's output
  bool failed = false;  // format_error
  std::string text;     // the output (narrowed) or the error message
};

// The texts of the packs, in the code-unit type of the call.
// The narrow and the wide C string are one object, so that {:p} of them prints the
// same address in both passes: on a little-endian machine the wide "c" begins with
// the bytes 'c', 0, which read as the narrow "c" (checked at start-up).
const wchar_t shared_cstr[] = L"c";
template <typename Char>
const Char* cstr_of() {
  if constexpr (std::is_same<Char, char>::value)
    return reinterpret_cast<const char*>(shared_cstr);
  else
    return shared_cstr;
}

template <typename Char>
struct pack_texts {
  std::basic_string<Char> str = widen("str{}"), name = widen("name"), w = widen("w"),
                          huge = widen("huge"), pt = widen("pt"), n = widen("n");
  static std::basic_string<Char> widen(const char* s) {
    return std::basic_string<Char>(s, s + std::strlen(s));
  }
};

template <typename Char>
std::string narrowed(const Char* p, size_t n) {
  if constexpr (std::is_same<Char, char>::value)
    return std::string(p, n);
  else
    return fuzz::narrow_units(p, n);
}

// Runs f (which formats and returns the narrowed text) and classifies what happened.
template <typename F>
outcome classify(F f) {
  outcome r;
  fuzz::capped_scope cap;
  try {
    r.text = f();
  } catch (const zant::format_error& e) {
    r.failed = true;
    r.text = e.what();
  } catch (const std::bad_alloc&) {
    if (!fuzz::refused()) fuzz::fail("std::bad_alloc although no allocation was refused");
    r.capped = true;
  } catch (const std::exception& e) {
    fuzz::fail("an exception other than format_error escaped", e.what());
  } catch (...) {
    fuzz::fail("a non-standard exception escaped");
  }
  return r;
}

constexpr int call_count = 5;

// The calls for one code-unit type: vformat over the full pack (more than the packed
// maximum, so the list is unpacked), vformat_to with a locale into an exact buffer
// that already holds text, vformat over a packed pack, and the iterator forms over the
// full pack: vformat_to through a back_insert_iterator of a string that already holds
// text, and vformat_to_n into an exact heap array of a count chosen by count_byte
// (0 to the text's length + 2; 255 gives -1). What the iterator forms write, also when
// they fail, must be what vformat_to leaves in a memory buffer (at most the count of
// it), and format_to_n must give the whole length. Without with_iterators only the
// first three calls run.
template <typename Char>
void run_all(const std::basic_string<Char>& fmt, unsigned char count_byte,
             bool with_iterators, outcome out[call_count]) {
  using context = zant::buffer_context<Char>;
  static const pack_texts<Char> t;
  using name = zant::basic_string_view<Char>;
  const std::basic_string<Char>& str = t.str;
  const Char* cstr = cstr_of<Char>();
  const Char* null_cstr = nullptr;
  const point pt{1, -2};
  const void* ptr = reinterpret_cast<const void*>(uintptr_t(0xdeadbeef));
  zant::basic_string_view<Char> view(fmt.data(), fmt.size());
  // Ranges, a tuple and chrono values (after the other arguments, at indices 23 to 28),
  // so that range, tuple, element and chrono specs are fuzzed too. Their texts are
  // ASCII, so that narrow and wide output agree.
  static const std::vector<int> numbers{-1, 0, 255};
  static const std::map<std::basic_string<Char>, int> map{{t.name, 1}, {t.w, -2}};
  static const std::tuple<int, std::basic_string<Char>, Char> tuple{4, t.str, Char('\'')};
  static const std::vector<Char> chars{Char('a'), Char('\t'), Char('"')};
  const std::chrono::seconds secs(-3725);
  const std::chrono::time_point<std::chrono::system_clock, std::chrono::seconds> when(
      std::chrono::seconds(1234567890));

  auto full = zant::make_format_args<context>(
      7, static_cast<signed char>(-12), static_cast<unsigned short>(65535), INT_MIN,
      4000000000u, LLONG_MIN, ULLONG_MAX, -0.0001234, FLT_MAX, 1.1L, str, cstr, null_cstr,
      static_cast<Char>('c'), true, ptr, nullptr, zant::arg(name(t.name), 123ULL),
      zant::arg(name(t.w), 20), zant::arg(name(t.huge), INT_MAX), pt,
      zant::arg(name(t.pt), pt), 0u, numbers, map, tuple, secs, when, chars);
  zant::basic_format_args<context> full_args(full);

  out[0] = classify([&] {
    std::basic_string<Char> s = zant::vformat(view, full_args);
    return narrowed(s.data(), s.size());
  });

  out[1] = classify([&] {
    fuzz::exact_buffer<Char> buf;
    const Char prefix[] = {'p', 'r', 'e'};
    buf.append(prefix, prefix + 3);
    std::string result;
    try {
      zant::vformat_to(buf, view, full_args, zant::locale_handle(grouping_locale()));
    } catch (...) {
      if (buf.size() < 3 || narrowed(buf.data(), 3) != "pre")
        fuzz::fail("a failed vformat_to damaged the text already in the buffer");
      throw;
    }
    if (buf.size() < 3 || narrowed(buf.data(), 3) != "pre")
      fuzz::fail("vformat_to damaged the text already in the buffer");
    return narrowed(buf.data() + 3, buf.size() - 3);
  });

  // The string prepared at run time, by the preparer of ZANT_PREPARED, for the kinds and
  // names of the full pack, and its steps run: what they give must be what vformat
  // gives. A spec that only a run-time parse reads may hold no nested field (which
  // preparing refuses); a string that does not prepare must fail in vformat too, with
  // the same fault unless vformat met a fault of a value (or of a formatter's format)
  // first, which comes before the faults of the rest of the string there.
  if (with_iterators) {
    bool unpreparable = false;
    outcome prepared = classify([&] {
      try {
        zant::internal::runtime_prepared<Char> steps(view, full_args);
        std::basic_string<Char> s = steps.format(full_args);
        return narrowed(s.data(), s.size());
      } catch (const zant::format_error& e) {
        unpreparable =
            std::strcmp(e.what(),
                        zant::internal::fault_message::nested_field_not_preparable) == 0;
        throw;
      }
    });
    // (The point formatter's format looks an index up: "argument index out of range"
    // is then a fault of the call, not of the string.) A name is a value too: a prepared
    // string looks the argument of a named field or nested count up as the call runs,
    // after the whole string was prepared, so a fault later in the string comes first
    // there, before the faults of that argument (not found, or of a type that is no
    // count).
    bool names_an_argument = false;
    for (size_t i = 0; i + 1 < view.size(); ++i) {
      Char next = view[i + 1];
      if (view[i] == Char('{') &&
          (next == Char('_') || (next >= Char('a') && next <= Char('z')) ||
           (next >= Char('A') && next <= Char('Z'))))
        names_an_argument = true;
    }
    bool name_fault = names_an_argument && (out[0].text == "argument not found" ||
                                            out[0].text == "width is not integer" ||
                                            out[0].text == "precision is not integer");
    bool value_fault =
        name_fault || out[0].text == "negative width" ||
        out[0].text == "argument index out of range" ||
        out[0].text == "negative precision" || out[0].text == "number is too big" ||
        out[0].text == "string pointer is null" ||
        out[0].text == "integer out of range for a character" ||
        out[0].text == "chrono value out of range";
    if (!unpreparable && !prepared.capped && !out[0].capped &&
        (prepared.failed != out[0].failed ||
         (prepared.text != out[0].text && !(out[0].failed && value_fault))))
      fuzz::fail("the string prepared at run time gives another outcome",
                 std::string("prepared ") + (prepared.failed ? "error: " : "text: ") +
                     prepared.text + "\nvformat  " +
                     (out[0].failed ? "error: " : "text: ") + out[0].text);
  }

  auto packed = zant::make_format_args<context>(
      3, zant::arg(name(t.n), static_cast<Char>('z')), str, pt, 2.5, false, -1LL,
      zant::arg(name(t.w), 5u), cstr, ptr, 1.0f, 65u);
  zant::basic_format_args<context> packed_args(packed);
  out[2] = classify([&] {
    std::basic_string<Char> s = zant::vformat(view, packed_args);
    return narrowed(s.data(), s.size());
  });
  if (!with_iterators) return;

  // What vformat_to keeps in a memory buffer (all of the text, or what it wrote before
  // a format_error), the reference of the iterator forms. Where the allocation cap
  // refused it, the iterator forms count as capped too.
  zant::basic_memory_buffer<Char> kept;
  bool kept_capped = false;
  {
    fuzz::capped_scope cap;
    try {
      zant::vformat_to(kept, view, full_args);
    } catch (const zant::format_error&) {
    } catch (const std::bad_alloc&) {
      kept_capped = true;
    }
  }
  const std::string reference = narrowed(kept.data(), kept.size());
  auto refuse_if_capped = [&] {
    if (!kept_capped) return;
    fuzz::cap_hit = true;
    throw std::bad_alloc();
  };

  out[3] = classify([&] {
    refuse_if_capped();
    const Char prefix[] = {'p', 'r', 'e'};
    std::basic_string<Char> s(prefix, 3);
    auto check = [&] {
      if (s.size() < 3 || narrowed(s.data(), 3) != "pre" ||
          narrowed(s.data() + 3, s.size() - 3) != reference)
        fuzz::fail("vformat_to through a back_insert_iterator wrote another text",
                   narrowed(s.data(), s.size()) + "\nexpected pre" + reference);
    };
    try {
      zant::vformat_to(std::back_inserter(s), view, full_args);
    } catch (const zant::format_error&) {
      check();
      throw;
    }
    check();
    return reference;
  });

  out[4] = classify([&] {
    refuse_if_capped();
    ptrdiff_t length = static_cast<ptrdiff_t>(reference.size());
    ptrdiff_t n = count_byte == 255 ? -1 : count_byte * (length + 2) / 254;
    size_t room = n < 0 ? 0 : static_cast<size_t>(n);
    size_t written = room < reference.size() ? room : reference.size();
    // Exactly n units on the heap: the sanitizer sees a write past them.
    std::unique_ptr<Char[]> array(new Char[room == 0 ? 1 : room]);
    auto check = [&] {
      if (narrowed(array.get(), written) != reference.substr(0, written))
        fuzz::fail("vformat_to_n wrote another text", narrowed(array.get(), written) +
                                                          "\nexpected " +
                                                          reference.substr(0, written));
    };
    zant::format_to_n_result<Char*> r{nullptr, 0};
    try {
      r = zant::vformat_to_n(array.get(), n, view, full_args);
    } catch (const zant::format_error&) {
      check();
      throw;
    }
    check();
    if (r.out != array.get() + written || r.size != length)
      fuzz::fail("vformat_to_n returned a wrong position or size");
    return reference;
  });
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::load_c_locales();
  if (std::strcmp(cstr_of<char>(), "c") != 0)
    fuzz::fail("the shared C string does not read as \"c\" through a narrow pointer");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string narrow = fuzz::narrow_of(data, size);
  std::wstring wide = fuzz::widen_bytes(narrow);
  auto locale =
      static_cast<fuzz::c_locale>(size > 0 ? data[size - 1] % fuzz::c_locale_count : 0);
  unsigned char count_byte = size > 1 ? data[size - 2] : 0;
  outcome n[call_count], w[call_count];
  const bool mirrored = fuzz::wide_mirrors_narrow(narrow);
  {
    fuzz::c_locale_scope scope(locale);
    run_all(narrow, count_byte, true, n);
    if (mirrored) run_all(wide, count_byte, true, w);
  }
  if (locale != fuzz::c_locale::classic) {
    // The iterator forms run the engine the first three calls run: they are left out.
    outcome c[call_count];
    run_all(narrow, count_byte, false, c);
    for (int i = 0; i < 3; ++i) {
      if (n[i].capped || c[i].capped) continue;
      if (n[i].failed != c[i].failed || n[i].text != c[i].text)
        fuzz::fail("the C runtime's locale changed the output",
                   std::string("under it ") + n[i].text + "\nunder C   " + c[i].text);
    }
  }
  static const char* const call_names[call_count] = {
      "vformat over the unpacked pack", "vformat_to with a locale",
      "vformat over the packed pack", "vformat_to through a back_insert_iterator",
      "vformat_to_n into an exact array"};
  // The iterator forms give what vformat gives, and fail where it fails.
  for (const outcome* o : {n, w}) {
    if (o == w && !mirrored) break;
    for (int i = 3; i < call_count; ++i) {
      if (o[0].capped || o[i].capped) continue;
      if (o[i].failed != o[0].failed || o[i].text != o[0].text)
        fuzz::fail(call_names[i],
                   std::string("it gives ") + o[i].text + "\nvformat gives " + o[0].text);
    }
  }
  for (int i = 0; i < call_count && mirrored; ++i) {
    if (n[i].capped || w[i].capped) continue;  // the cap depends on the unit size
    if (n[i].failed != w[i].failed || n[i].text != w[i].text)
      fuzz::fail(call_names[i], std::string("narrow ") +
                                    (n[i].failed ? "error: " : "text: ") + n[i].text +
                                    "\nwide   " + (w[i].failed ? "error: " : "text: ") +
                                    w[i].text);
  }
  return 0;
}
