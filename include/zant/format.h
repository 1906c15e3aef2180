// zant formatting: formatting into output iterators, bounded output and sizes,
// to_string, format_error and the locale queries; and, as it always has, the memory
// buffers (zant/memory_buffer.h) and OS errors and their messages, UTF-8/UTF-16
// conversion and printing (zant/system.h).
#ifndef ZANT_FORMAT_H_
#define ZANT_FORMAT_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>

#include "zant/core.h"
#include "zant/memory_buffer.h"
#include "zant/system.h"

// std::back_insert_iterator, which the iterator forms recognise: libstdc++'s <string>
// defines it already (in bits/stl_iterator.h); elsewhere it takes <iterator>.
#if !defined(__GLIBCXX__)
#include <iterator>
#endif

namespace zant {
inline namespace v6 {

// ===== Output iterators, bounded output, sizes ========================================
//
// format_to into an iterator formats into a memory buffer of the call's own (its first
// 500 code units on the stack) and then writes the text to the destination in one
// piece: one block copy into a pointer, one append into the container of a
// back_insert_iterator, one code unit at a time through any other iterator. So the
// destination is not touched while the call reads its format string and arguments,
// and text of them that lies in the destination reads as it was when the call started.
//
// format_to_n and formatted_size bound their memory instead: the text passes through
// a window of 500 code units on the stack (bounded_buffer), whose contents go to the
// destination, up to the limit, each time it fills, and are only counted past the
// limit or when just the size is asked; the writers hand a field longer than the
// window over in pieces. The destination is written while the call runs, so a call
// that has text in it (a pointer's first n units, the storage of a
// back_insert_iterator's contiguous container) keeps the first n units in memory of
// its own and writes them at the end.

namespace internal {

// Whether code units of type Char can be written through an It (`*it = c`, `++it`).
template <typename It, typename Char, typename = void>
struct writes_units : std::false_type {};
template <typename It, typename Char>
struct writes_units<
    It, Char,
    std::void_t<decltype(*std::declval<It&>() = std::declval<const Char&>()),
                decltype(++std::declval<It&>())>> : std::true_type {};

// The code-unit type an iterator writes, where it is known (a pointer's, the container's
// of a back_insert_iterator); void for any other iterator.
template <typename It>
struct written_unit {
  using type = void;
};
template <typename T>
struct written_unit<T*> {
  using type = T;
};
template <typename Container>
struct written_unit<std::back_insert_iterator<Container>> {
  using type = typename Container::value_type;
};

// Whether the iterator forms take It for output of Char: it writes Char, it is neither a
// buffer nor a buffer's appender (the overloads in core.h take those, appending to the
// buffer in place), and it is not known to write another
// code-unit type (mixing character types is disallowed, as it is for arguments).
template <typename It, typename Char>
struct is_output_iterator
    : std::integral_constant<
          bool, !std::is_base_of<buffer<Char>, It>::value &&
                    !std::is_same<It, buffer_appender<Char>>::value &&
                    writes_units<It, Char>::value &&
                    (std::is_void<typename written_unit<It>::type>::value ||
                     std::is_same<typename written_unit<It>::type, Char>::value)> {};

template <typename It>
struct is_back_inserter : std::false_type {};
template <typename Container>
struct is_back_inserter<std::back_insert_iterator<Container>> : std::true_type {};

// The container a back_insert_iterator appends to. The standard gives the iterator a
// protected member `container` that holds its address, which a derived class reads.
template <typename Container>
Container& container_of(const std::back_insert_iterator<Container>& it) {
  struct reader : std::back_insert_iterator<Container> {
    explicit reader(const std::back_insert_iterator<Container>& base)
        : std::back_insert_iterator<Container>(base) {}
    Container* get() const { return this->container; }
  };
  return *reader(it).get();
}

template <typename Container, typename Char, typename = void>
struct has_append : std::false_type {};
template <typename Container, typename Char>
struct has_append<Container, Char,
                  std::void_t<decltype(std::declval<Container&>().append(
                      std::declval<const Char*>(), size_t()))>> : std::true_type {};
template <typename Container, typename Char, typename = void>
struct has_range_insert : std::false_type {};
template <typename Container, typename Char>
struct has_range_insert<Container, Char,
                        std::void_t<decltype(std::declval<Container&>().insert(
                            std::declval<Container&>().end(), std::declval<const Char*>(),
                            std::declval<const Char*>()))>> : std::true_type {};

// Writes the n code units at p through out and returns the iterator after them: into a
// pointer in one block copy, into the container of a back_insert_iterator in one
// append, through any other iterator one at a time. p must not lie in the destination.
// Nothing outside [p, p + n) is read, and through a pointer nothing outside
// [out, out + n) is written: a narrow run of at most 16 code units, the text of most
// fields, is copied in one or two overlapping loads and stores of 8, 4 or 1 bytes,
// which cost less than memcpy's call.
template <typename Char, typename OutputIt>
inline OutputIt copy_units(const Char* p, size_t n, OutputIt out) {
  if constexpr (std::is_pointer<OutputIt>::value) {
    if constexpr (sizeof(Char) == 1) {
      if (n <= 16) {
        if (n >= 8) {
          uint64_t first, last;
          std::memcpy(&first, p, 8);
          std::memcpy(&last, p + n - 8, 8);
          std::memcpy(out, &first, 8);
          std::memcpy(out + n - 8, &last, 8);
        } else if (n >= 4) {
          uint32_t first, last;
          std::memcpy(&first, p, 4);
          std::memcpy(&last, p + n - 4, 4);
          std::memcpy(out, &first, 4);
          std::memcpy(out + n - 4, &last, 4);
        } else if (n != 0) {
          // 1 to 3: the first, the middle and the last (some of them the same).
          Char a = p[0], b = p[n / 2], z = p[n - 1];
          out[0] = a;
          out[n / 2] = b;
          out[n - 1] = z;
        }
        return out + n;
      }
    }
    if (n != 0) std::memcpy(out, p, n * sizeof(Char));
    return out + n;
  } else if constexpr (is_back_inserter<OutputIt>::value) {
    using container = std::remove_reference_t<decltype(internal::container_of(out))>;
    if constexpr (has_append<container, Char>::value) {
      internal::container_of(out).append(p, n);
      return out;
    } else if constexpr (has_range_insert<container, Char>::value) {
      container& c = internal::container_of(out);
      c.insert(c.end(), p, p + n);
      return out;
    } else {
      for (size_t i = 0; i < n; ++i) *out = p[i];
      return out;
    }
  } else {
    for (size_t i = 0; i < n; ++i) {
      *out = p[i];
      ++out;
    }
    return out;
  }
}

// Formats into buf, a buffer of the call's own that no text of the call can lie in, so
// that no check for text in it is needed.
template <typename Char>
void format_into_fresh(buffer<Char>& buf, basic_string_view<Char> format_str,
                       basic_format_args<buffer_context<Char>> args, locale_handle loc) {
  if (loc)
    vformat_to(buf, format_str, args, loc);
  else
    vformat_to_unaliased(buf, format_str, args);
}

// The same from the store make_format_args built: a call of one argument of a built-in
// kind and the format string "{}" hands the value to its kind's writer (put_sole),
// as format_to(buffer&, ...) does.
template <typename Char, typename... Args>
void format_into_fresh(buffer<Char>& buf, basic_string_view<Char> format_str,
                       const arg_store<buffer_context<Char>, Args...>& store,
                       locale_handle loc) {
  using context = buffer_context<Char>;
  if constexpr (sizeof...(Args) == 1) {
    constexpr arg_kind k =
        static_cast<arg_kind>(packed_descriptor<context, Args...>() & 31);
    if constexpr (k != named_arg_kind && k != custom_kind) {
      if (!loc && format_str.size() == 2 && format_str[0] == Char('{') &&
          format_str[1] == Char('}')) {
        const arg_value<context>& slot = store.entries()[0];
        if constexpr (k == string_kind)
          put_sole<k>(buf, slot.as_string);
        else
          put_sole<k>(buf, kind_slot<context, k>::get(slot));
        return;
      }
    }
  }
  internal::format_into_fresh(buf, format_str, basic_format_args<context>(store), loc);
}

// Formats into a memory buffer of the call's own and writes the first `limit` code
// units of the text through out; full_size receives the length of the whole text.
// When an error ends the call, what was formatted before it is written (up to limit)
// before the exception leaves, as a buffer keeps what a failed call appended. Inlined
// into the iterator forms' callers: a call of its own (register saving, the frame of
// the buffer) costs a "{}" call into a std::string a tenth of its instructions.
template <typename Char, typename OutputIt, typename Args>
ZANT_ALWAYS_INLINE OutputIt format_through(OutputIt out, size_t limit,
                                           basic_string_view<Char> format_str,
                                           const Args& args, locale_handle loc,
                                           size_t& full_size) {
  basic_memory_buffer<Char> text;
  ZANT_TRY { internal::format_into_fresh(text, format_str, args, loc); }
  ZANT_CATCH_ALL {
    internal::copy_units(text.data(), text.size() < limit ? text.size() : limit, out);
    ZANT_RETHROW();
  }
  full_size = text.size();
  return internal::copy_units(text.data(), full_size < limit ? full_size : limit, out);
}

// A buffer of bounded memory for the text of one call: a window of window_size code
// units of its own through which the text passes. Each time the window is full (and
// at finish) its contents go to the sink (sink(first, count)), and the storage
// pointer is set that many units before the window, so that size() is the length of
// the whole text so far and data() + size() is the window's free room, as the
// writers' "claim at data() + old size" needs: the units below the window have left
// and are never read again (a writer reads back only within one claim). A claim
// longer than the window (claim_limit(), which the engine's writers keep to) gets
// room on the heap of its length, so that a writer that claims more still writes
// correct text.
template <typename Char, typename Sink>
class bounded_buffer final : public buffer<Char> {
 public:
  static constexpr size_t window_size = inline_buffer_size;

  explicit bounded_buffer(Sink sink) noexcept
      : buffer<Char>(window_, 0, window_size), sink_(sink) {
    this->set_claim_limit(window_size);
  }
  ~bounded_buffer() override { delete[] spill_; }

  void enlarge(size_t min_capacity) override {
    hand_on();
    size_t need = min_capacity - this->size();
    Char* room = window_;
    if (ZANT_UNLIKELY(need > window_size)) {
      delete[] spill_;
      spill_ = nullptr;
      spill_ = new Char[need];
      room = spill_;
    } else {
      need = window_size;
    }
    // data() + handed_ is room: the pointer is formed from its address, as it lies
    // outside every object for a handed_ of more than 0.
    this->set_storage(reinterpret_cast<Char*>(reinterpret_cast<uintptr_t>(room) -
                                              handed_ * sizeof(Char)),
                      handed_ + need);
  }

  // Hands the rest of the text to the sink; returns the length of the whole text.
  size_t finish() {
    hand_on();
    return this->size();
  }
  Sink& sink() noexcept { return sink_; }

 private:
  void hand_on() {
    size_t size = this->size();
    if (size != handed_) sink_(this->data() + handed_, size - handed_);
    handed_ = size;
  }

  Char window_[window_size];
  size_t handed_ = 0;  // the units that have left for the sink
  Char* spill_ = nullptr;
  Sink sink_;
};

// The sinks of a bounded buffer. copy_sink writes the first `left` units it is given
// through out; count_sink drops them (formatted_size); keep_sink keeps the first
// `left` of them in a buffer (a memory buffer, for a destination that may not be
// written before the call ends).
template <typename Char, typename OutputIt>
struct copy_sink {
  OutputIt out;
  size_t left;
  void operator()(const Char* p, size_t n) {
    if (n > left) n = left;
    out = internal::copy_units(p, n, out);
    left -= n;
  }
};
template <typename Char>
struct count_sink {
  void operator()(const Char*, size_t) noexcept {}
};
template <typename Char>
struct keep_sink {
  buffer<Char>* kept;
  size_t left;
  void operator()(const Char* p, size_t n) {
    if (n > left) n = left;
    kept->append(p, p + n);
    left -= n;
  }
};

// Whether found(p, n) holds for the format string or any text in args (strings, C
// strings, the names of named arguments): p is the text's first code unit and n its
// length, SIZE_MAX for a C string, whose length is not counted in advance.
template <typename Char, typename Found>
bool any_input_text(basic_string_view<Char> format_str,
                    basic_format_args<buffer_context<Char>> args, Found found) {
  if (found(format_str.data(), format_str.size())) return true;
  using context = buffer_context<Char>;
  int max = args.max_count();
  for (int i = 0; i < max; ++i) {
    arg_kind stored = args.raw_kind(i);
    if (stored == none_kind) {
      if (args.is_packed()) break;  // a packed list ends at its first empty slot
      continue;
    }
    if (stored == named_arg_kind) {
      basic_string_view<Char> name = args.raw_named(i)->name;
      if (found(name.data(), name.size())) return true;
    }
    arg_ref<context> a = args.get_ref(i);
    if (a.kind == string_kind) {
      basic_string_view<Char> text = kind_slot<context, string_kind>::get(*a.value);
      if (found(text.data(), text.size())) return true;
    } else if (a.kind == cstring_kind &&
               found(kind_slot<context, cstring_kind>::get(*a.value), SIZE_MAX)) {
      return true;
    }
  }
  return false;
}

// Whether the format string or any text in args starts in [first, first + count).
template <typename Char>
bool inputs_start_in(const Char* first, size_t count, basic_string_view<Char> format_str,
                     basic_format_args<buffer_context<Char>> args) {
  return internal::any_input_text(format_str, args, [=](const Char* p, size_t) {
    return reinterpret_cast<uintptr_t>(p) - reinterpret_cast<uintptr_t>(first) <
           count * sizeof(Char);
  });
}

// Whether any of the texts has a code unit in [first, first + count), for a range that
// may lie inside the array of a text.
template <typename Char>
bool inputs_overlap(const Char* first, size_t count, basic_string_view<Char> format_str,
                    basic_format_args<buffer_context<Char>> args) {
  uintptr_t begin = reinterpret_cast<uintptr_t>(first);
  uintptr_t end = begin + count * sizeof(Char);
  return internal::any_input_text(format_str, args, [=](const Char* p, size_t n) {
    uintptr_t at = reinterpret_cast<uintptr_t>(p);
    if (p == nullptr || at >= end) return false;
    if (at >= begin) return true;
    if (n != SIZE_MAX) return n > (begin - at) / sizeof(Char);
    // A C string that starts before the range reaches it if it has no NUL before it.
    for (const Char* q = p; reinterpret_cast<uintptr_t>(q) < begin; ++q)
      if (*q == Char(0)) return false;
    return true;
  });
}
// The same for the store make_format_args built, whose kinds are known here: without a
// text argument only the format string is looked at.
template <typename Char, typename... Args>
bool inputs_overlap(const Char* first, size_t count, basic_string_view<Char> format_str,
                    const arg_store<buffer_context<Char>, Args...>& store) {
  using mapper = arg_mapper<buffer_context<Char>>;
  constexpr bool has_text = (false || ... ||
                             (mapper::template kind_of<Args>() == string_kind ||
                              mapper::template kind_of<Args>() == cstring_kind ||
                              mapper::template kind_of<Args>() == named_arg_kind));
  if constexpr (has_text) {
    return inputs_overlap(first, count, format_str,
                          basic_format_args<buffer_context<Char>>(store));
  } else {
    const Char* p = format_str.data();
    uintptr_t at = reinterpret_cast<uintptr_t>(p),
              begin = reinterpret_cast<uintptr_t>(first);
    return at < begin ? format_str.size() > (begin - at) / sizeof(Char)
                      : at - begin < count * sizeof(Char);
  }
}

template <typename Container, typename = void>
struct is_contiguous_container : std::false_type {};
template <typename Container>
struct is_contiguous_container<
    Container, std::void_t<decltype(std::declval<Container&>().data()),
                           decltype(std::declval<Container&>().capacity())>>
    : std::true_type {};

// Whether text of the call may lie where writing through out up to limit units would
// change it: the first limit units of a pointer's destination, the storage of the
// contiguous container of a back_insert_iterator (which an append may move). Text
// cannot lie in what any other iterator writes to.
template <typename Char, typename OutputIt, typename Args>
bool destination_holds_inputs(const OutputIt& out, size_t limit,
                              basic_string_view<Char> format_str, const Args& args) {
  if constexpr (std::is_pointer<OutputIt>::value) {
    return limit != 0 && inputs_overlap<Char>(out, limit, format_str, args);
  } else if constexpr (is_back_inserter<OutputIt>::value) {
    using container = std::remove_reference_t<decltype(internal::container_of(out))>;
    if constexpr (is_contiguous_container<container>::value &&
                  std::is_same<typename container::value_type, Char>::value) {
      container& c = internal::container_of(out);
      return c.capacity() != 0 &&
             inputs_overlap<Char>(c.data(), c.capacity(), format_str, args);
    } else {
      return false;
    }
  } else {
    return false;
  }
}

// Formats into buf and hands the rest of the text to its sink, also when an
// exception leaves (what was formatted before an error is written, as in every call).
// Returns the length of the whole text.
template <typename Char, typename Sink, typename Args>
size_t format_bounded(bounded_buffer<Char, Sink>& buf, basic_string_view<Char> format_str,
                      const Args& args, locale_handle loc) {
  ZANT_TRY { internal::format_into_fresh(buf, format_str, args, loc); }
  ZANT_CATCH_ALL {
    buf.finish();
    ZANT_RETHROW();
  }
  return buf.finish();
}

// The length of the text, counted without keeping it.
template <typename Char, typename Args>
size_t count_formatted(basic_string_view<Char> format_str, const Args& args,
                       locale_handle loc) {
  bounded_buffer<Char, count_sink<Char>> buf{count_sink<Char>()};
  return internal::format_bounded(buf, format_str, args, loc);
}

// A count of format_to_n: a negative one writes nothing.
inline size_t unit_limit(ptrdiff_t n) noexcept {
  return n < 0 ? 0 : static_cast<size_t>(n);
}

template <typename OutputIt, typename Char>
using if_output_iterator = std::enable_if_t<is_output_iterator<OutputIt, Char>::value>;

}  // namespace internal

// What format_to_n returns: the iterator after the last code unit written and the
// length of the whole text, which is more than was written when the text was cut.
template <typename OutputIt>
struct format_to_n_result {
  OutputIt out;
  ptrdiff_t size;
};

namespace internal {

// What format_to_n does: the text goes through a bounded buffer to out, at most n
// units of it, or, when text of the call lies in the destination, into memory of the
// call's own (n units at most) that is written to out at the end.
template <typename OutputIt, typename Char, typename Args>
ZANT_NOINLINE format_to_n_result<OutputIt> format_kept_n(
    OutputIt out, size_t limit, basic_string_view<Char> format_str, const Args& args,
    locale_handle loc) {
  basic_memory_buffer<Char> kept;
  bounded_buffer<Char, keep_sink<Char>> buf{keep_sink<Char>{&kept, limit}};
  size_t size = 0;
  ZANT_TRY { size = internal::format_bounded(buf, format_str, args, loc); }
  ZANT_CATCH_ALL {
    internal::copy_units(kept.data(), kept.size(), out);
    ZANT_RETHROW();
  }
  OutputIt end = internal::copy_units(kept.data(), kept.size(), out);
  return format_to_n_result<OutputIt>{end, static_cast<ptrdiff_t>(size)};
}

// Inlined into the callers, as format_through is.
template <typename OutputIt, typename Char, typename Args>
ZANT_ALWAYS_INLINE format_to_n_result<OutputIt> format_through_n(
    OutputIt out, ptrdiff_t n, basic_string_view<Char> format_str, const Args& args,
    locale_handle loc) {
  size_t limit = unit_limit(n);
  if (ZANT_UNLIKELY(destination_holds_inputs(out, limit, format_str, args)))
    return internal::format_kept_n(out, limit, format_str, args, loc);
  bounded_buffer<Char, copy_sink<Char, OutputIt>> buf{
      copy_sink<Char, OutputIt>{out, limit}};
  size_t size = internal::format_bounded(buf, format_str, args, loc);
  return format_to_n_result<OutputIt>{buf.sink().out, static_cast<ptrdiff_t>(size)};
}

}  // namespace internal

// Writes the formatted text through out, any output iterator of the format string's
// code unit (a pointer, a back_insert_iterator of a std::string or std::vector, ...)
// but a buffer, and returns the iterator after it. Throws format_error for a malformed
// format string, after writing what was formatted before the error.
template <typename OutputIt, typename = internal::if_output_iterator<OutputIt, char>>
OutputIt vformat_to(OutputIt out, string_view format_str, format_args args) {
  size_t size = 0;
  return internal::format_through(out, SIZE_MAX, format_str, args, locale_handle(), size);
}
template <typename OutputIt, typename = internal::if_output_iterator<OutputIt, wchar_t>>
OutputIt vformat_to(OutputIt out, wstring_view format_str, wformat_args args) {
  size_t size = 0;
  return internal::format_through(out, SIZE_MAX, format_str, args, locale_handle(), size);
}
// The same, with the store make_format_args returns (what format_to passes).
template <typename OutputIt, typename Context, typename... Args,
          typename Char = typename Context::char_type,
          typename = internal::if_output_iterator<OutputIt, Char>>
OutputIt vformat_to(OutputIt out,
                    internal::type_identity_t<basic_string_view<Char>> format_str,
                    const arg_store<Context, Args...>& args) {
  size_t size = 0;
  return internal::format_through(out, SIZE_MAX, format_str, args, locale_handle(), size);
}
#if ZANT_LOCALE
// The same, with the locale loc for the locale-dependent presentations.
template <typename OutputIt, typename = internal::if_output_iterator<OutputIt, char>>
OutputIt vformat_to(OutputIt out, const std::locale& loc, string_view format_str,
                    format_args args) {
  size_t size = 0;
  return internal::format_through(out, SIZE_MAX, format_str, args, locale_handle(loc),
                                  size);
}
template <typename OutputIt, typename = internal::if_output_iterator<OutputIt, wchar_t>>
OutputIt vformat_to(OutputIt out, const std::locale& loc, wstring_view format_str,
                    wformat_args args) {
  size_t size = 0;
  return internal::format_through(out, SIZE_MAX, format_str, args, locale_handle(loc),
                                  size);
}
#endif

// Writes at most n code units of the formatted text through out (none for n <= 0) and
// returns the iterator after them with the length of the whole text. Throws as
// vformat_to does, after writing (at most n units of) what was formatted before the
// error.
template <typename OutputIt, typename = internal::if_output_iterator<OutputIt, char>>
format_to_n_result<OutputIt> vformat_to_n(OutputIt out, ptrdiff_t n,
                                          string_view format_str, format_args args) {
  return internal::format_through_n(out, n, format_str, args, locale_handle());
}
template <typename OutputIt, typename = internal::if_output_iterator<OutputIt, wchar_t>>
format_to_n_result<OutputIt> vformat_to_n(OutputIt out, ptrdiff_t n,
                                          wstring_view format_str, wformat_args args) {
  return internal::format_through_n(out, n, format_str, args, locale_handle());
}
template <typename OutputIt, typename Context, typename... Args,
          typename Char = typename Context::char_type,
          typename = internal::if_output_iterator<OutputIt, Char>>
format_to_n_result<OutputIt> vformat_to_n(
    OutputIt out, ptrdiff_t n,
    internal::type_identity_t<basic_string_view<Char>> format_str,
    const arg_store<Context, Args...>& args) {
  return internal::format_through_n(out, n, format_str, args, locale_handle());
}
#if ZANT_LOCALE
template <typename OutputIt, typename = internal::if_output_iterator<OutputIt, char>>
format_to_n_result<OutputIt> vformat_to_n(OutputIt out, ptrdiff_t n,
                                          const std::locale& loc, string_view format_str,
                                          format_args args) {
  return internal::format_through_n(out, n, format_str, args, locale_handle(loc));
}
template <typename OutputIt, typename = internal::if_output_iterator<OutputIt, wchar_t>>
format_to_n_result<OutputIt> vformat_to_n(OutputIt out, ptrdiff_t n,
                                          const std::locale& loc, wstring_view format_str,
                                          wformat_args args) {
  return internal::format_through_n(out, n, format_str, args, locale_handle(loc));
}
#endif

// The length of the formatted text in code units. Throws format_error for a malformed
// format string. The text is counted, not kept: the call takes no heap memory for it
// whatever its length.
ZANT_API size_t vformatted_size(string_view format_str, format_args args);
ZANT_API size_t vformatted_size(wstring_view format_str, wformat_args args);
#if ZANT_LOCALE
ZANT_API size_t vformatted_size(const std::locale& loc, string_view format_str,
                                format_args args);
ZANT_API size_t vformatted_size(const std::locale& loc, wstring_view format_str,
                                wformat_args args);
#endif
template <typename Context, typename... Args, typename Char = typename Context::char_type>
size_t vformatted_size(internal::type_identity_t<basic_string_view<Char>> format_str,
                       const arg_store<Context, Args...>& args) {
  return internal::count_formatted(format_str, args, locale_handle());
}

// format_to into an output iterator (see vformat_to above): writes the text through out
// and returns the iterator after it.
template <typename OutputIt, typename... Args,
          typename = internal::if_output_iterator<OutputIt, char>>
OutputIt format_to(OutputIt out, format_string<Args...> format_str, const Args&... args) {
  return zant::vformat_to(out, format_str.get(),
                          make_format_args<format_context>(args...));
}
template <typename OutputIt, typename... Args,
          typename = internal::if_output_iterator<OutputIt, wchar_t>>
OutputIt format_to(OutputIt out, wformat_string<Args...> format_str,
                   const Args&... args) {
  return zant::vformat_to(out, format_str.get(),
                          make_format_args<wformat_context>(args...));
}
#if ZANT_LOCALE
template <typename OutputIt, typename... Args,
          typename = internal::if_output_iterator<OutputIt, char>>
OutputIt format_to(OutputIt out, const std::locale& loc,
                   format_string<Args...> format_str, const Args&... args) {
  return zant::vformat_to(out, loc, format_str.get(),
                          format_args(make_format_args<format_context>(args...)));
}
template <typename OutputIt, typename... Args,
          typename = internal::if_output_iterator<OutputIt, wchar_t>>
OutputIt format_to(OutputIt out, const std::locale& loc,
                   wformat_string<Args...> format_str, const Args&... args) {
  return zant::vformat_to(out, loc, format_str.get(),
                          wformat_args(make_format_args<wformat_context>(args...)));
}
#endif

// Writes at most n code units of the formatted text through out; returns the iterator
// after them and the length of the whole text.
template <typename OutputIt, typename... Args,
          typename = internal::if_output_iterator<OutputIt, char>>
format_to_n_result<OutputIt> format_to_n(OutputIt out, ptrdiff_t n,
                                         format_string<Args...> format_str,
                                         const Args&... args) {
  return zant::vformat_to_n(out, n, format_str.get(),
                            make_format_args<format_context>(args...));
}
template <typename OutputIt, typename... Args,
          typename = internal::if_output_iterator<OutputIt, wchar_t>>
format_to_n_result<OutputIt> format_to_n(OutputIt out, ptrdiff_t n,
                                         wformat_string<Args...> format_str,
                                         const Args&... args) {
  return zant::vformat_to_n(out, n, format_str.get(),
                            make_format_args<wformat_context>(args...));
}
#if ZANT_LOCALE
template <typename OutputIt, typename... Args,
          typename = internal::if_output_iterator<OutputIt, char>>
format_to_n_result<OutputIt> format_to_n(OutputIt out, ptrdiff_t n,
                                         const std::locale& loc,
                                         format_string<Args...> format_str,
                                         const Args&... args) {
  return zant::vformat_to_n(out, n, loc, format_str.get(),
                            format_args(make_format_args<format_context>(args...)));
}
template <typename OutputIt, typename... Args,
          typename = internal::if_output_iterator<OutputIt, wchar_t>>
format_to_n_result<OutputIt> format_to_n(OutputIt out, ptrdiff_t n,
                                         const std::locale& loc,
                                         wformat_string<Args...> format_str,
                                         const Args&... args) {
  return zant::vformat_to_n(out, n, loc, format_str.get(),
                            wformat_args(make_format_args<wformat_context>(args...)));
}
#endif

// The length in code units of the text that format would return.
template <typename... Args>
size_t formatted_size(format_string<Args...> format_str, const Args&... args) {
  return zant::vformatted_size(format_str.get(),
                               make_format_args<format_context>(args...));
}
template <typename... Args>
size_t formatted_size(wformat_string<Args...> format_str, const Args&... args) {
  return zant::vformatted_size(format_str.get(),
                               make_format_args<wformat_context>(args...));
}
#if ZANT_LOCALE
template <typename... Args>
size_t formatted_size(const std::locale& loc, format_string<Args...> format_str,
                      const Args&... args) {
  return zant::vformatted_size(loc, format_str.get(),
                               format_args(make_format_args<format_context>(args...)));
}
template <typename... Args>
size_t formatted_size(const std::locale& loc, wformat_string<Args...> format_str,
                      const Args&... args) {
  return zant::vformatted_size(loc, format_str.get(),
                               wformat_args(make_format_args<wformat_context>(args...)));
}
#endif

// ===== what a check at run time knows of a call's arguments ============================

namespace internal {

// The kinds and names of a call's arguments, as a check made at run time sees them
// (check_call, and the preparation of a string chosen at run time): one checked_arg
// per argument and one of none_kind after them, a custom argument with its value (so
// that its formatter's parse may run), and each named argument's name and index.
// opaque_names: a named argument holds a custom value.
template <typename Char>
struct call_arg_checks {
  basic_memory_buffer<checked_arg<Char>, 32> kinds;
  basic_memory_buffer<checked_name<Char>, 8> names;
  int count = 0;
  bool has_names = false;
  bool opaque_names = false;

  explicit call_arg_checks(basic_format_args<buffer_context<Char>> args) {
    for (int i = 0, n = args.max_count(); i < n; ++i) {
      arg_ref<buffer_context<Char>> r = args.get_ref(i);
      if (r.kind == none_kind) break;
      if (args.raw_kind(i) == named_arg_kind) {
        has_names = true;
        if (r.kind == custom_kind) opaque_names = true;
        names.push_back(checked_name<Char>{args.raw_named(i)->name, i});
      }
      const custom_value<buffer_context<Char>>* custom =
          r.kind == custom_kind ? &r.value->as_custom : nullptr;
      kinds.push_back(checked_arg<Char>{r.kind, false, nullptr, custom});
    }
    count = static_cast<int>(kinds.size());
    kinds.push_back(checked_arg<Char>{none_kind, false, nullptr});
  }
  int name_count() const { return static_cast<int>(names.size()); }
};

}  // namespace internal

// ===== to_string and to_wstring =======================================================

namespace internal {

// What format("{}", value) gives, as a std::basic_string<Char>. An integer's digits are
// written straight into the string; every other value is formatted into a memory
// buffer and copied out.
template <typename Char, typename T>
std::basic_string<Char> text_of(const T& value) {
  using context = buffer_context<Char>;
  if constexpr (has_integer_kind<Char, T>()) {
    return integer_text<Char>(value);
  } else {
    static const Char braces[] = {Char('{'), Char('}')};
    basic_memory_buffer<Char> text;
    internal::format_into_fresh(text, basic_string_view<Char>(braces, 2),
                                make_format_args<context>(value), locale_handle());
    return std::basic_string<Char>(text.data(), text.size());
  }
}

}  // namespace internal

// The text of value as a field without a spec writes it ("{}"): the same as
// format("{}", value), for any formattable value. (A memory buffer gives its contents,
// by the overload above.)
template <typename T>
std::string to_string(const T& value) {
  return internal::text_of<char>(value);
}
// The same as format(L"{}", value).
template <typename T>
std::wstring to_wstring(const T& value) {
  return internal::text_of<wchar_t>(value);
}

// Thrown for every error in a format string, a format specification or a width or
// precision argument, with one fixed message each.
class ZANT_API format_error : public std::runtime_error {
 public:
  explicit format_error(const char* message) : std::runtime_error(message) {}
  explicit format_error(const std::string& message) : std::runtime_error(message) {}
};

#if ZANT_LOCALE
// The numeric punctuation of the locale loc refers to (the global locale at the time
// of the call for a null handle), from its numpunct<Char> facet, for Char = char and
// wchar_t. Each query reads the locale anew (a formatting call reads it once, at its
// first localized field).
//
// The digit grouping: one char per group size, the group nearest the last digit
// first.
template <typename Char>
std::string locale_grouping(locale_handle loc);
// The thousands separator.
template <typename Char>
Char locale_thousands_separator(locale_handle loc);
// The decimal point.
template <typename Char>
Char locale_decimal_point(locale_handle loc);

template <>
ZANT_API std::string locale_grouping<char>(locale_handle loc);
template <>
ZANT_API std::string locale_grouping<wchar_t>(locale_handle loc);
template <>
ZANT_API char locale_thousands_separator<char>(locale_handle loc);
template <>
ZANT_API wchar_t locale_thousands_separator<wchar_t>(locale_handle loc);
template <>
ZANT_API char locale_decimal_point<char>(locale_handle loc);
template <>
ZANT_API wchar_t locale_decimal_point<wchar_t>(locale_handle loc);
#endif

}  // namespace v6
}  // namespace zant

#endif  // ZANT_FORMAT_H_
