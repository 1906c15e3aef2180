// Test support: argument lists built at run time from a table row, so that one table
// drives both the narrow and the wide entry points (through the unpacked list form).
#ifndef ZANT_TESTS_TEST_ARGS_H_
#define ZANT_TESTS_TEST_ARGS_H_

#include <deque>
#include <string>
#include <variant>
#include <vector>

#include "zant/format.h"

namespace test {

struct text {  // a string argument (string_kind)
  const char* s;
};
struct cstr {  // a C string argument (cstring_kind), possibly null
  const char* s;
};
struct named_int {  // zant::arg(name, value)
  const char* name;
  int value;
};

using value = std::variant<int, unsigned, long long, unsigned long long, bool, char,
                           const void*, text, cstr, named_int, double>;

template <typename Char>
std::basic_string<Char> widen(const char* s) {
  std::basic_string<Char> r;
  for (; *s; ++s) r += static_cast<Char>(static_cast<unsigned char>(*s));
  return r;
}

template <typename Char>
std::string narrow(const std::basic_string<Char>& s) {
  std::string r;
  for (Char c : s) r += static_cast<char>(c);
  return r;
}

// Owns the converted strings and named records of one argument list.
template <typename Char>
class arg_list {
 public:
  using context = zant::buffer_context<Char>;

  explicit arg_list(const std::vector<value>& values) {
    for (const value& v : values) std::visit([this](const auto& x) { this->add(x); }, v);
  }
  zant::basic_format_args<context> args() const {
    return zant::basic_format_args<context>(args_.data(), static_cast<int>(args_.size()));
  }

 private:
  template <typename T>
  void add(const T& x) {
    if constexpr (std::is_same<T, char>::value)
      args_.push_back(zant::internal::make_arg<context>(static_cast<Char>(x)));
    else
      args_.push_back(zant::internal::make_arg<context>(x));
  }
  void add(const text& t) {
    strings_.push_back(widen<Char>(t.s));
    args_.push_back(zant::internal::make_arg<context>(strings_.back()));
  }
  void add(const cstr& t) {
    if (!t.s) {
      const Char* null = nullptr;
      args_.push_back(zant::internal::make_arg<context>(null));
      return;
    }
    strings_.push_back(widen<Char>(t.s));
    args_.push_back(zant::internal::make_arg<context>(strings_.back().c_str()));
  }
  void add(const named_int& n) {
    strings_.push_back(widen<Char>(n.name));
    records_.push_back(
        zant::named_arg_record<Char>{zant::basic_string_view<Char>(strings_.back()),
                                     zant::internal::make_arg<context>(n.value)});
    zant::internal::arg_value<context> v;
    v.as_named = &records_.back();
    args_.push_back(zant::basic_format_arg<context>(v, zant::named_arg_kind));
  }

  std::deque<std::basic_string<Char>> strings_;
  std::deque<zant::named_arg_record<Char>> records_;
  std::vector<zant::basic_format_arg<context>> args_;
};

// The formatted text, or "error: " and the message of the format_error, narrowed so
// that narrow and wide results compare with one expected string.
template <typename Char>
std::string outcome(const char* format_str, const std::vector<value>& values) {
  arg_list<Char> list(values);
  std::basic_string<Char> fmt = widen<Char>(format_str);
  try {
    return narrow(zant::vformat(zant::basic_string_view<Char>(fmt), list.args()));
  } catch (const zant::format_error& e) {
    return std::string("error: ") + e.what();
  }
}

struct row {
  int line;
  const char* format;
  std::vector<value> args;
  std::string expected;  // the text, or "error: MESSAGE"
};

// Runs every row through the narrow and the wide entry point.
inline void check_rows(const std::vector<row>& rows) {
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message()
                 << "table row at line " << r.line << ": " << r.format);
    EXPECT_EQ(outcome<char>(r.format, r.args), r.expected) << "char";
    EXPECT_EQ(outcome<wchar_t>(r.format, r.args), r.expected) << "wchar_t";
  }
}

}  // namespace test

#endif  // ZANT_TESTS_TEST_ARGS_H_
