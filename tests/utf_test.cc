// Tests of UTF-8/UTF-16 conversion: utf16_text, utf8_text and the codec behind them on
// platforms without the Windows code-page functions, and the codec's replacing
// UTF-8 decoder and UTF-32 encoder that printing uses on every platform.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cwchar>
#include <string>
#include <vector>

#include "src/os/utf_codec.h"
#include "tests/system_texts.h"
#include "zant/format.h"

#ifdef _WIN32
#include <windows.h>
#elif defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {

using system_texts::errno_text_of;
using system_texts::unknown_windows_code;
using system_texts::windows_text_of;

using zant::utf16_char;
using zant::utf16_string_view;
using units = std::vector<uint16_t>;

units units_of(const utf16_char* s, size_t n) {
  units result;
  for (size_t i = 0; i < n; ++i) result.push_back(static_cast<uint16_t>(s[i]));
  return result;
}

std::basic_string<utf16_char> text_of(const units& u) {
  std::basic_string<utf16_char> s;
  for (uint16_t x : u) s.push_back(static_cast<utf16_char>(x));
  return s;
}

// ---- UTF-8 to UTF-16 ------------------------------------------------------------------

struct decode_row {
  int line;
  std::string input;
  bool valid;
  units expected;
};

const std::vector<decode_row>& decode_rows() {
  static const std::vector<decode_row> rows = {
      {__LINE__, "abc", true, {0x61, 0x62, 0x63}},
      {__LINE__, std::string("a\0b", 3), true, {0x61, 0, 0x62}},
      {__LINE__, std::string("\0", 1), true, {0}},
      {__LINE__, "\x7F", true, {0x7F}},
      {__LINE__, "\xC2\x80", true, {0x80}},
      {__LINE__, "\xDF\xBF", true, {0x7FF}},
      {__LINE__, "\xE0\xA0\x80", true, {0x800}},
      {__LINE__, "\xED\x9F\xBF", true, {0xD7FF}},
      {__LINE__, "\xEE\x80\x80", true, {0xE000}},
      {__LINE__, "\xEF\xBF\xBD", true, {0xFFFD}},
      {__LINE__, "\xEF\xBF\xBF", true, {0xFFFF}},
      {__LINE__, "\xF0\x90\x80\x80", true, {0xD800, 0xDC00}},
      {__LINE__, "\xF0\x9F\x98\x80", true, {0xD83D, 0xDE00}},
      {__LINE__, "\xF4\x8F\xBF\xBF", true, {0xDBFF, 0xDFFF}},
      {__LINE__, "x\xC3\xA9y\xE2\x82\xAC", true, {0x78, 0xE9, 0x79, 0x20AC}},
      // A continuation byte where a character must start.
      {__LINE__, "\x80", false, {}},
      {__LINE__, "\xBF", false, {}},
      {__LINE__, "a\x80z", false, {}},
      {__LINE__, "\xC3\xA9\xA9", false, {}},
      // A lead byte whose sequence is cut short, at the end or by another character.
      {__LINE__, "\xC3", false, {}},
      {__LINE__, "ab\xC3", false, {}},
      {__LINE__, "\xC3z", false, {}},
      {__LINE__, "\xE2\x82", false, {}},
      {__LINE__, "\xE2\x82z", false, {}},
      {__LINE__, "\xE2z\xAC", false, {}},
      {__LINE__, "\xF0\x9F\x98", false, {}},
      {__LINE__, "\xF0\x9F", false, {}},
      {__LINE__, std::string("\xC3\0", 2), false, {}},
      // Overlong forms.
      {__LINE__, "\xC0\x80", false, {}},
      {__LINE__, "\xC0\xAF", false, {}},
      {__LINE__, "\xC1\xBF", false, {}},
      {__LINE__, "\xE0\x80\x80", false, {}},
      {__LINE__, "\xE0\x9F\xBF", false, {}},
      {__LINE__, "\xF0\x80\x80\x80", false, {}},
      {__LINE__, "\xF0\x8F\xBF\xBF", false, {}},
      // Encoded surrogates, alone and as a pair.
      {__LINE__, "\xED\xA0\x80", false, {}},
      {__LINE__, "\xED\xAF\xBF", false, {}},
      {__LINE__, "\xED\xB0\x80", false, {}},
      {__LINE__, "\xED\xBF\xBF", false, {}},
      {__LINE__, "\xED\xA0\xBD\xED\xB8\x80", false, {}},
      // Values above U+10FFFF.
      {__LINE__, "\xF4\x90\x80\x80", false, {}},
      {__LINE__, "\xF4\xBF\xBF\xBF", false, {}},
      {__LINE__, "\xF5\x80\x80\x80", false, {}},
      {__LINE__, "\xF7\xBF\xBF\xBF", false, {}},
      // Bytes F8 to FF, including the old five- and six-byte forms.
      {__LINE__, "\xF8", false, {}},
      {__LINE__, "\xF8\x88\x80\x80\x80", false, {}},
      {__LINE__, "\xFC\x84\x80\x80\x80\x80", false, {}},
      {__LINE__, "\xFE", false, {}},
      {__LINE__, "\xFF", false, {}},
      {__LINE__, "ok\xFF", false, {}},
  };
  return rows;
}

// The public class: on Windows MultiByteToWideChar, elsewhere our codec, through the
// same table.
TEST(Utf16TextTest, ConvertsValidAndRejectsMalformedUtf8) {
  for (const decode_row& row : decode_rows()) {
    SCOPED_TRACE(row.line);
    zant::string_view input(row.input.data(), row.input.size());
    if (row.valid) {
      zant::utf16_text text(input);
      EXPECT_EQ(units_of(text.c_str(), text.size()), row.expected);
      EXPECT_EQ(text.c_str()[text.size()], 0);
      continue;
    }
    try {
      zant::utf16_text text(input);
      ADD_FAILURE() << "no exception";
    } catch (const zant::windows_error& e) {
      EXPECT_EQ(e.error_code(), 1113);
      EXPECT_EQ(std::string(e.what()),
                "cannot convert string from UTF-8 to UTF-16: " + windows_text_of(1113));
    }
  }
}

TEST(Utf16TextTest, EmptyInputGivesOnlyTheNul) {
  zant::utf16_text text(zant::string_view("", 0));
  EXPECT_EQ(text.size(), 0u);
  EXPECT_EQ(text.c_str()[0], 0);
  zant::utf16_text null_view{zant::string_view()};
  EXPECT_EQ(null_view.size(), 0u);
  EXPECT_EQ(null_view.c_str()[0], 0);
}

TEST(Utf16TextTest, EmbeddedNulsAreCountedButEndCStr) {
  zant::utf16_text text(zant::string_view("ab\0cd", 5));
  ASSERT_EQ(text.size(), 5u);
  EXPECT_EQ(std::char_traits<utf16_char>::length(text.c_str()), 2u);
  EXPECT_EQ(units_of(text.c_str(), 5), (units{'a', 'b', 0, 'c', 'd'}));
}

bool stored_inside(const void* object, size_t object_size, const void* p) {
  auto begin = reinterpret_cast<uintptr_t>(object);
  auto q = reinterpret_cast<uintptr_t>(p);
  return q >= begin && q < begin + object_size;
}

TEST(Utf16TextTest, TextsBelow500UnitsStayInline) {
  std::string s499(499, 'q');
  zant::utf16_text inline_text(s499);
  EXPECT_EQ(inline_text.size(), 499u);
  EXPECT_TRUE(stored_inside(&inline_text, sizeof(inline_text), inline_text.c_str()));

  std::string s500(500, 'q');
  zant::utf16_text heap_text(s500);
  EXPECT_EQ(heap_text.size(), 500u);
  EXPECT_FALSE(stored_inside(&heap_text, sizeof(heap_text), heap_text.c_str()));
  EXPECT_EQ(heap_text.c_str()[500], 0);
  EXPECT_EQ(units_of(heap_text.c_str(), 500), units(500, 'q'));
}

TEST(Utf16TextTest, InputLongerThanIntMaxIsRejectedUnread) {
  // The view's size is all that counts: the conversion must fail before reading.
  char byte = 'x';
  zant::string_view huge(&byte, static_cast<size_t>(INT_MAX) + 1);
  try {
    zant::utf16_text text(huge);
    ADD_FAILURE() << "no exception";
  } catch (const zant::windows_error& e) {
    EXPECT_EQ(e.error_code(), 87);
    EXPECT_EQ(std::string(e.what()),
              "cannot convert string from UTF-8 to UTF-16: " + windows_text_of(87));
  }
}

// ---- UTF-16 to UTF-8 ------------------------------------------------------------------

struct encode_row {
  int line;
  units input;
  std::string expected;
};

const std::vector<encode_row>& encode_rows() {
  static const std::vector<encode_row> rows = {
      {__LINE__, {0x41}, "A"},
      {__LINE__, {0x41, 0, 0x42}, std::string("A\0B", 3)},
      {__LINE__, {0x7F}, "\x7F"},
      {__LINE__, {0x80}, "\xC2\x80"},
      {__LINE__, {0x7FF}, "\xDF\xBF"},
      {__LINE__, {0x800}, "\xE0\xA0\x80"},
      {__LINE__, {0xD7FF}, "\xED\x9F\xBF"},
      {__LINE__, {0xE000}, "\xEE\x80\x80"},
      {__LINE__, {0xFFFF}, "\xEF\xBF\xBF"},
      {__LINE__, {0xD800, 0xDC00}, "\xF0\x90\x80\x80"},
      {__LINE__, {0xD83D, 0xDE00}, "\xF0\x9F\x98\x80"},
      {__LINE__, {0xDBFF, 0xDFFF}, "\xF4\x8F\xBF\xBF"},
      // Unpaired surrogates become U+FFFD, one for each.
      {__LINE__, {0xD800}, "\xEF\xBF\xBD"},
      {__LINE__, {0xDBFF}, "\xEF\xBF\xBD"},
      {__LINE__, {0xDC00}, "\xEF\xBF\xBD"},
      {__LINE__, {0xDFFF}, "\xEF\xBF\xBD"},
      {__LINE__,
       {0x61, 0xD800, 0x62},
       "a\xEF\xBF\xBD"
       "b"},
      {__LINE__, {0xDC00, 0xD800}, "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {__LINE__, {0xD800, 0xD800, 0xDC00}, "\xEF\xBF\xBD\xF0\x90\x80\x80"},
      {__LINE__, {0xD83D, 0xDE00, 0xDE00}, "\xF0\x9F\x98\x80\xEF\xBF\xBD"},
      {__LINE__, {0xD800, 0}, std::string("\xEF\xBF\xBD\0", 4)},
  };
  return rows;
}

TEST(Utf8TextTest, ConvertsAndReplacesUnpairedSurrogates) {
  for (const encode_row& row : encode_rows()) {
    SCOPED_TRACE(row.line);
    std::basic_string<utf16_char> input = text_of(row.input);
    zant::utf8_text text(utf16_string_view(input.data(), input.size()));
    EXPECT_EQ(std::string(text.c_str(), text.size()), row.expected);
    EXPECT_EQ(text.c_str()[text.size()], '\0');

    zant::utf8_text again;
    EXPECT_EQ(again.try_convert(utf16_string_view(input.data(), input.size())), 0);
    EXPECT_EQ(std::string(again.c_str(), again.size()), row.expected);
  }
}

TEST(Utf8TextTest, EmptyTexts) {
  zant::utf8_text fresh;
  EXPECT_EQ(fresh.size(), 0u);
  EXPECT_STREQ(fresh.c_str(), "");
  zant::utf8_text converted{utf16_string_view()};
  EXPECT_EQ(converted.size(), 0u);
  EXPECT_STREQ(converted.c_str(), "");
}

TEST(Utf8TextTest, TryConvertReportsTooLongInputAndLeavesTheTextEmpty) {
  utf16_char unit = 'x';
  utf16_string_view huge(&unit, static_cast<size_t>(INT_MAX) + 1);
  zant::utf8_text text(utf16_string_view(&unit, 1));
  ASSERT_EQ(text.size(), 1u);
  EXPECT_EQ(text.try_convert(huge), 87);
  EXPECT_EQ(text.size(), 0u);
  EXPECT_STREQ(text.c_str(), "");
  try {
    zant::utf8_text thrown(huge);
    ADD_FAILURE() << "no exception";
  } catch (const zant::windows_error& e) {
    EXPECT_EQ(e.error_code(), 87);
    EXPECT_EQ(std::string(e.what()),
              "cannot convert string from UTF-16 to UTF-8: " + windows_text_of(87));
  }
}

#if defined(__linux__)
// A read-only view of `count` UTF-16 units: one `first` unit, then `rest` units. The
// memory is one 2 MiB block of `rest` units mapped again and again (the first block a
// private copy with `first` in front), so a view of gigabytes costs a few megabytes.
// data() is null when the system refuses the mappings.
class repeated_units {
 public:
  repeated_units(utf16_char first, utf16_char rest, size_t count) {
    int fd = memfd_create("zant_utf_test", 0);
    if (fd == -1) return;
    if (ftruncate(fd, static_cast<off_t>(block)) == 0) {
      void* w = mmap(nullptr, block, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
      if (w != MAP_FAILED) {
        std::fill_n(static_cast<utf16_char*>(w), block / sizeof(utf16_char), rest);
        munmap(w, block);
        map(fd, count * sizeof(utf16_char));
      }
    }
    close(fd);
    if (base_ == nullptr) return;
    if (mprotect(base_, block, PROT_READ | PROT_WRITE) != 0) {
      release();
      return;
    }
    static_cast<utf16_char*>(base_)[0] = first;
  }
  ~repeated_units() { release(); }
  repeated_units(const repeated_units&) = delete;
  repeated_units& operator=(const repeated_units&) = delete;

  const utf16_char* data() const { return static_cast<const utf16_char*>(base_); }

 private:
  static constexpr size_t block = size_t(1) << 21;

  void map(int fd, size_t bytes) {
    size_ = (bytes + block - 1) / block * block;
    void* base = mmap(nullptr, size_, PROT_NONE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (base == MAP_FAILED) return;
    base_ = base;
    for (size_t offset = 0; offset < size_; offset += block) {
      if (mmap(static_cast<char*>(base_) + offset, block, PROT_READ,
               MAP_PRIVATE | MAP_FIXED, fd, 0) == MAP_FAILED) {
        release();
        return;
      }
    }
  }
  void release() {
    if (base_ != nullptr) munmap(base_, size_);
    base_ = nullptr;
  }

  void* base_ = nullptr;
  size_t size_ = 0;
};

// An input that an int can count whose UTF-8 form an int cannot: one ASCII unit and
// 1431655765 units of three bytes make 2^32 bytes, which an int holds as 0, the size of
// an empty text. The conversion must fail as a too-long input does, without asking for
// the memory. (It reads 1.4 GB of input, which takes a few seconds.)
TEST(Utf8TextTest, AResultTooLongForAnIntFailsWith87) {
  constexpr size_t count = 1 + 1431655765;
  static_assert(1 + (count - 1) * 3 == size_t(1) << 32, "2^32 bytes of UTF-8");
  repeated_units input('a', 0x800, count);
  if (input.data() == nullptr) GTEST_SKIP() << "cannot map the input";
  zant::utf8_text text(utf16_string_view(input.data(), 1));
  EXPECT_EQ(text.try_convert(utf16_string_view(input.data(), count)), 87);
  EXPECT_EQ(text.size(), 0u);
  EXPECT_STREQ(text.c_str(), "");
}
#endif

TEST(Utf8TextTest, TextsBelow500BytesStayInline) {
  std::basic_string<utf16_char> s(499, 'q');
  zant::utf8_text inline_text(utf16_string_view(s.data(), s.size()));
  EXPECT_TRUE(stored_inside(&inline_text, sizeof(inline_text), inline_text.c_str()));
  s.push_back('q');
  zant::utf8_text heap_text(utf16_string_view(s.data(), s.size()));
  EXPECT_EQ(heap_text.size(), 500u);
  EXPECT_FALSE(stored_inside(&heap_text, sizeof(heap_text), heap_text.c_str()));
  EXPECT_EQ(std::string(heap_text.c_str()), std::string(500, 'q'));
}

TEST(UtfRoundTripTest, EveryScalarValueSurvivesBothDirections) {
  std::basic_string<utf16_char> all;
  for (uint32_t cp = 0; cp <= 0x10FFFF; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    if (cp < 0x10000) {
      all.push_back(static_cast<utf16_char>(cp));
    } else {
      all.push_back(static_cast<utf16_char>(0xD800 + ((cp - 0x10000) >> 10)));
      all.push_back(static_cast<utf16_char>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
    }
  }
  zant::utf8_text utf8(utf16_string_view(all.data(), all.size()));
  // 128 one-byte, 1920 two-byte, 61440 three-byte and 1048576 four-byte characters.
  EXPECT_EQ(utf8.size(), 128u + 1920u * 2 + 61440u * 3 + 1048576u * 4);
  zant::utf16_text back(zant::string_view(utf8.c_str(), utf8.size()));
  ASSERT_EQ(back.size(), all.size());
  EXPECT_TRUE(std::equal(all.begin(), all.end(), back.c_str()));
}

// ---- The codec itself
// -------------------------------------------------------------------

namespace utf = zant::internal::utf;

// A reference classification of a UTF-8 byte string built the long way: read the
// sequence length from the lead byte's high bits, gather the value, then reject
// anything whose length is not the shortest for its value, surrogates and values
// beyond U+10FFFF.
bool reference_valid(const unsigned char* s, size_t n) {
  size_t i = 0;
  while (i < n) {
    unsigned lead = s[i];
    size_t len = lead < 0x80         ? 1
                 : (lead >> 5) == 6  ? 2
                 : (lead >> 4) == 14 ? 3
                 : (lead >> 3) == 30 ? 4
                                     : 0;
    if (len == 0 || i + len > n) return false;
    uint32_t cp = len == 1 ? lead : lead & (0x7F >> len);
    for (size_t k = 1; k < len; ++k) {
      if ((s[i + k] & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (s[i + k] & 0x3F);
    }
    size_t shortest = cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
    if (shortest != len || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return false;
    i += len;
  }
  return true;
}

// The byte strings a sweep goes through: every one of one and two bytes; those of three
// bytes whose first byte is at least three_from; and those of four bytes whose first
// byte is in [four.from, four.to), with every second byte and the third and fourth
// bytes from tails.
struct byte_sweep {
  unsigned three_from;
  struct {
    unsigned from, to;
  } four;
  std::vector<unsigned> tails;
};

// Calls same(s, n) for each byte string [s, s + n) of the sweep, in order of length
// under each first byte (the four-byte strings last); at the first for which it
// returns false, reports the bytes as a failure and stops.
template <typename Same>
void sweep_bytes(const byte_sweep& sweep, Same same) {
  unsigned char s[4];
  auto check = [&](size_t n) {
    if (same(static_cast<const unsigned char*>(s), n)) return true;
    ADD_FAILURE() << "bytes " << std::hex << int(s[0]) << ' ' << (n > 1 ? int(s[1]) : -1)
                  << ' ' << (n > 2 ? int(s[2]) : -1) << ' ' << (n > 3 ? int(s[3]) : -1);
    return false;
  };
  for (unsigned a = 0; a < 256; ++a) {
    s[0] = static_cast<unsigned char>(a);
    if (!check(1)) return;
    for (unsigned b = 0; b < 256; ++b) {
      s[1] = static_cast<unsigned char>(b);
      if (!check(2)) return;
      if (a < sweep.three_from) continue;
      for (unsigned c = 0; c < 256; ++c) {
        s[2] = static_cast<unsigned char>(c);
        if (!check(3)) return;
      }
    }
  }
  for (unsigned a = sweep.four.from; a < sweep.four.to; ++a) {
    for (unsigned b = 0; b < 256; ++b) {
      for (unsigned c : sweep.tails) {
        for (unsigned d : sweep.tails) {
          s[0] = static_cast<unsigned char>(a);
          s[1] = static_cast<unsigned char>(b);
          s[2] = static_cast<unsigned char>(c);
          s[3] = static_cast<unsigned char>(d);
          if (!check(4)) return;
        }
      }
    }
  }
}

TEST(UtfCodecTest, AgreesWithTheReferenceOnEveryShortSequence) {
  // Every sequence of one, two and three bytes, and every four-byte sequence whose
  // last two bytes are continuation bytes or a few others.
  const byte_sweep sweep = {0x00,           // three bytes after any first byte
                            {0xC0, 0x100},  // four after any lead byte
                            {0x00, 0x7F, 0x80, 0xA5, 0xBF, 0xC0, 0xF0, 0xFF}};
  uint16_t out[8];
  sweep_bytes(sweep, [&](const unsigned char* s, size_t n) {
    utf::codec_result r = utf::decode_utf8(reinterpret_cast<const char*>(s), n, out, 8);
    return (r.status == utf::codec_status::ok) == reference_valid(s, n);
  });
}

TEST(UtfCodecTest, CountsWithoutOutputAndReportsAShortOutput) {
  const char text[] = "a\xC3\xA9\xF0\x9F\x98\x80";  // a, U+00E9, U+1F600
  utf::codec_result counted = utf::decode_utf8<uint16_t>(text, 7, nullptr, 0);
  EXPECT_EQ(counted.status, utf::codec_status::ok);
  EXPECT_EQ(counted.count, 4u);
  uint16_t out[3];
  EXPECT_EQ(utf::decode_utf8(text, 7, out, 3).status, utf::codec_status::too_small);
  // Malformed input is reported as such even when the output is too small as well.
  EXPECT_EQ(utf::decode_utf8("abcd\xFF", 5, out, 3).status, utf::codec_status::malformed);

  const uint16_t wide[] = {0x61, 0xE9, 0xD83D, 0xDE00};
  utf::codec_result bytes = utf::encode_utf8(wide, 4, nullptr, 0);
  EXPECT_EQ(bytes.status, utf::codec_status::ok);
  EXPECT_EQ(bytes.count, 7u);
  char narrow[6];
  EXPECT_EQ(utf::encode_utf8(wide, 4, narrow, 6).status, utf::codec_status::too_small);
}

TEST(UtfCodecTest, StopsCountingPastTheLimit) {
  struct row {
    int line;
    bool decode;       // UTF-8 to UTF-16, else the other way
    size_t max_count;  // the limit passed to the codec
    bool with_output;  // convert into a buffer of 8 units, else only count
    utf::codec_status status;
    size_t count;
  };
  // "a\xC3\xA9\xF0\x9F\x98\x80" decodes to 4 units, {0x61, 0x800, 0xD83D, 0xDE00}
  // encodes to 8 bytes; each is converted at, below and far below its size.
  const row rows[] = {
      {__LINE__, true, 4, false, utf::codec_status::ok, 4},
      {__LINE__, true, 4, true, utf::codec_status::ok, 4},
      {__LINE__, true, 3, false, utf::codec_status::too_long, 0},
      {__LINE__, true, 3, true, utf::codec_status::too_long, 0},
      {__LINE__, true, 0, false, utf::codec_status::too_long, 0},
      {__LINE__, false, 8, false, utf::codec_status::ok, 8},
      {__LINE__, false, 8, true, utf::codec_status::ok, 8},
      {__LINE__, false, 7, false, utf::codec_status::too_long, 0},
      {__LINE__, false, 7, true, utf::codec_status::too_long, 0},
      {__LINE__, false, 1, false, utf::codec_status::too_long, 0},
  };
  const char narrow[] = "a\xC3\xA9\xF0\x9F\x98\x80";
  const uint16_t wide[] = {0x61, 0x800, 0xD83D, 0xDE00};
  for (const row& r : rows) {
    SCOPED_TRACE(r.line);
    uint16_t units_out[8];
    char bytes_out[8];
    utf::codec_result result =
        r.decode ? utf::decode_utf8(narrow, 7, r.with_output ? units_out : nullptr,
                                    r.with_output ? 8 : 0, r.max_count)
                 : utf::encode_utf8(wide, 4, r.with_output ? bytes_out : nullptr,
                                    r.with_output ? 8 : 0, r.max_count);
    EXPECT_EQ(result.status, r.status);
    EXPECT_EQ(result.count, r.count);
  }
  // A result that is too long for the limit and for the output is too long: no output
  // size could take it.
  char two[2];
  EXPECT_EQ(utf::encode_utf8(wide, 4, two, 2, 7).status, utf::codec_status::too_long);
}

// The UTF-8 size as an int would hold it: the low 32 bits, read as a signed number.
int as_int(uint64_t size) {
  return static_cast<int>(static_cast<int32_t>(static_cast<uint32_t>(size)));
}

TEST(UtfSizeTest, OnlyATrueSizeOfTheResultPasses) {
  // For inputs around the sizes where the UTF-8 form stops fitting an int, every size
  // the result can truly have (each unit one to three bytes) passes while it fits in
  // an int and fails once its int form has lost the high bits.
  const uint64_t int_max = INT_MAX;
  const uint64_t inputs[] = {
      1,           2,         3,          1000,       int_max / 3, int_max / 3 + 1,
      int_max / 2, 716666667, 1431655765, 1431655766, int_max - 1, int_max};
  for (uint64_t units : inputs) {
    SCOPED_TRACE(units);
    const uint64_t sizes[] = {units,
                              units + 1,
                              2 * units,
                              3 * units - 1,
                              3 * units,
                              int_max - 1,
                              int_max,
                              int_max + 1,
                              int_max + 2,
                              (uint64_t(1) << 32) - 1,
                              uint64_t(1) << 32,
                              (uint64_t(1) << 32) + 1,
                              (uint64_t(1) << 32) + units - 1,
                              (uint64_t(1) << 32) + int_max};
    for (uint64_t size : sizes) {
      if (size < units || size > 3 * units) continue;  // not a size of this result
      SCOPED_TRACE(size);
      EXPECT_EQ(utf::is_utf8_size_of(units, as_int(size)), size <= int_max);
    }
    // Counts that no input of this size can give.
    EXPECT_FALSE(utf::is_utf8_size_of(units, 0));
    EXPECT_FALSE(utf::is_utf8_size_of(units, -1));
    EXPECT_FALSE(utf::is_utf8_size_of(units, INT_MIN));
    EXPECT_FALSE(utf::is_utf8_size_of(units, static_cast<int>(units - 1)));
    if (3 * units < int_max) {
      EXPECT_FALSE(utf::is_utf8_size_of(units, static_cast<int>(3 * units + 1)));
    }
  }
  // The two sizes that went wrong: 2^32 bytes became a size of 0, and 2150000001 bytes
  // (716666667 units of three) a negative size that asked for 2^64 bytes.
  EXPECT_EQ(as_int(uint64_t(1) << 32), 0);
  EXPECT_FALSE(utf::is_utf8_size_of(1431655766, as_int(uint64_t(1) << 32)));
  EXPECT_LT(as_int(2150000001), 0);
  EXPECT_FALSE(utf::is_utf8_size_of(716666667, as_int(2150000001)));
}

// ---- The replacing decoder (printing to consoles)
// --------------------------------------

struct replacing_row {
  int line;
  std::string input;
  units expected;
};

constexpr uint16_t fffd = 0xFFFD;

const std::vector<replacing_row>& replacing_rows() {
  static const std::vector<replacing_row> rows = {
      // Well-formed text converts as the strict decoder converts it.
      {__LINE__, "", {}},
      {__LINE__, std::string("a\0b", 3), {0x61, 0, 0x62}},
      {__LINE__, "\xC2\x80\xDF\xBF", {0x80, 0x7FF}},
      {__LINE__, "\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80", {0x800, 0xD7FF, 0xE000}},
      {__LINE__, "\xEF\xBF\xBD\xEF\xBF\xBF", {0xFFFD, 0xFFFF}},
      {__LINE__, "\xF0\x90\x80\x80\xF4\x8F\xBF\xBF", {0xD800, 0xDC00, 0xDBFF, 0xDFFF}},
      // The examples of the Unicode Standard (chapter 3, "U+FFFD Substitution of
      // Maximal Subparts"): the first of its general example, then the tables for
      // non-shortest forms, surrogates, other ill-formed bytes and truncated sequences.
      {__LINE__,
       "\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64",
       {0x61, fffd, fffd, fffd, 0x62, fffd, 0x63, fffd, fffd, 0x64}},
      {__LINE__,
       "\xC0\xAF\xE0\x80\xBF\xF0\x81\x82\x41",
       {fffd, fffd, fffd, fffd, fffd, fffd, fffd, fffd, 0x41}},
      {__LINE__,
       "\xED\xA0\x80\xED\xBF\xBF\xED\xAF\x41",
       {fffd, fffd, fffd, fffd, fffd, fffd, fffd, fffd, 0x41}},
      {__LINE__,
       "\xF4\x91\x92\x93\xFF\x41\x80\xBF\x42",
       {fffd, fffd, fffd, fffd, fffd, 0x41, fffd, fffd, 0x42}},
      {__LINE__, "\xE1\x80\xE2\xF0\x91\x92\xF1\xBF\x41", {fffd, fffd, fffd, fffd, 0x41}},
      // A lead byte and the continuations that fit it are one subpart when the input
      // ends, or when a byte that does not fit follows (that byte is read again).
      {__LINE__, "\xC3", {fffd}},
      {__LINE__, "ab\xE2\x82", {0x61, 0x62, fffd}},
      {__LINE__, "\xF0\x9F\x98", {fffd}},
      {__LINE__, "\xF0\x9F\x98z", {fffd, 0x7A}},
      {__LINE__, "\xF0\x9F\x98\xC3\xA9", {fffd, 0xE9}},
      {__LINE__, "\xE2\x82\xE2\x82\xAC", {fffd, 0x20AC}},
      {__LINE__, std::string("\xC3\0", 2), {fffd, 0}},
      // A second byte outside the lead's range ends the subpart at the lead.
      {__LINE__, "\xE0\x9F\xBF", {fffd, fffd, fffd}},
      {__LINE__, "\xF0\x8F\xBF\xBF", {fffd, fffd, fffd, fffd}},
      {__LINE__, "\xF4\x90\x80\x80", {fffd, fffd, fffd, fffd}},
      {__LINE__, "\xED\xA0\xBD\xED\xB8\x80", {fffd, fffd, fffd, fffd, fffd, fffd}},
      // Bytes that start nothing, one U+FFFD each.
      {__LINE__, "\x80\xBF", {fffd, fffd}},
      {__LINE__, "\xC0\x80", {fffd, fffd}},
      {__LINE__, "\xC1\xBF", {fffd, fffd}},
      {__LINE__, "\xF5\x80\x80\x80", {fffd, fffd, fffd, fffd}},
      {__LINE__, "\xF8\x88\x80\x80\x80", {fffd, fffd, fffd, fffd, fffd}},
      {__LINE__, "\xFE\xFF", {fffd, fffd}},
      {__LINE__, "ok\xFF!", {0x6F, 0x6B, fffd, 0x21}},
  };
  return rows;
}

TEST(UtfCodecTest, ReplacingDecoderWritesOneReplacementPerMaximalSubpart) {
  for (const replacing_row& row : replacing_rows()) {
    SCOPED_TRACE(row.line);
    const char* s = row.input.data();
    size_t n = row.input.size();
    utf::codec_result counted = utf::decode_utf8_replacing<uint16_t>(s, n, nullptr, 0);
    EXPECT_EQ(counted.status, utf::codec_status::ok);
    EXPECT_EQ(counted.count, row.expected.size());
    // An output of one unit a byte always suffices.
    units out(n + 1, 0x5A5A);
    utf::codec_result r = utf::decode_utf8_replacing(s, n, out.data(), n);
    EXPECT_EQ(r.status, utf::codec_status::ok);
    ASSERT_EQ(r.count, row.expected.size());
    EXPECT_EQ(units(out.begin(), out.begin() + static_cast<long>(r.count)), row.expected);
    EXPECT_EQ(out[n], 0x5A5A) << "wrote past the output";
    if (!row.expected.empty()) {
      // (A null output only counts, so the short output is a real one.)
      EXPECT_EQ(
          utf::decode_utf8_replacing(s, n, out.data(), row.expected.size() - 1).status,
          utf::codec_status::too_small);
    }
  }
}

// UTF-8 encodings of every scalar value, built from the encoding rules alone, and the
// byte strings of up to three bytes that begin one of them without being one
// (truncated encodings): the reference for maximal subparts, which are exactly the
// longest such beginnings.
class utf8_reference {
 public:
  utf8_reference()
      : begins1_(size_t(1) << 8), begins2_(size_t(1) << 16), begins3_(size_t(1) << 24) {
    for (uint32_t cp = 0; cp <= 0x10FFFF; ++cp) {
      if (cp >= 0xD800 && cp <= 0xDFFF) continue;
      unsigned char b[4];
      size_t n = encode(cp, b);
      if (n > 1) begins1_[b[0]] = true;
      if (n > 2) begins2_[b[0] << 8 | b[1]] = true;
      if (n > 3) begins3_[b[0] << 16 | b[1] << 8 | b[2]] = true;
    }
  }

  // Decodes [s, s + n), each maximal subpart of an ill-formed sequence giving one
  // U+FFFD: at each position the shortest well-formed character if one starts there,
  // else the longest truncated encoding, else one byte.
  units decode(const unsigned char* s, size_t n) const {
    units out;
    size_t i = 0;
    while (i < n) {
      size_t step = 0;
      for (size_t len = 1; len <= 4 && i + len <= n && step == 0; ++len)
        if (reference_valid(s + i, len)) step = len;
      if (step != 0) {
        uint32_t cp = value(s + i, step);
        if (cp < 0x10000) {
          out.push_back(static_cast<uint16_t>(cp));
        } else {
          out.push_back(static_cast<uint16_t>(0xD800 + ((cp - 0x10000) >> 10)));
          out.push_back(static_cast<uint16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        }
        i += step;
        continue;
      }
      step = 1;
      for (size_t len = 1; len <= 3 && i + len <= n; ++len)
        if (begins(s + i, len)) step = len;
      out.push_back(0xFFFD);
      i += step;
    }
    return out;
  }

 private:
  static size_t encode(uint32_t cp, unsigned char* b) {
    if (cp < 0x80) {
      b[0] = static_cast<unsigned char>(cp);
      return 1;
    }
    size_t n = cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
    for (size_t k = n - 1; k > 0; --k, cp >>= 6)
      b[k] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
    b[0] = static_cast<unsigned char>((0xF00 >> n) | cp);
    return n;
  }
  static uint32_t value(const unsigned char* s, size_t n) {
    if (n == 1) return s[0];
    uint32_t cp = s[0] & (0x7F >> n);
    for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (s[k] & 0x3F);
    return cp;
  }
  bool begins(const unsigned char* s, size_t len) const {
    switch (len) {
      case 1:
        return begins1_[s[0]];
      case 2:
        return begins2_[s[0] << 8 | s[1]];
      default:
        return begins3_[s[0] << 16 | s[1] << 8 | s[2]];
    }
  }

  std::vector<bool> begins1_, begins2_, begins3_;
};

TEST(UtfCodecTest, ReplacingDecoderAgreesWithTheReference) {
  // Every sequence of one and two bytes; of three bytes, those whose first byte is a
  // lead byte (after any other first byte the rest is a two-byte case); of four bytes,
  // those that start with a lead of a three- or four-byte sequence, with a few third
  // and fourth bytes of each kind.
  const byte_sweep sweep = {
      0xC0,          // three bytes after a lead byte
      {0xE0, 0xF8},  // four after the lead of a three- or four-byte sequence
      {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC2, 0xE1, 0xF0, 0xF4,
       0xFF}};
  const utf8_reference reference;
  uint16_t out[8];
  sweep_bytes(sweep, [&](const unsigned char* s, size_t n) {
    utf::codec_result r =
        utf::decode_utf8_replacing(reinterpret_cast<const char*>(s), n, out, 8);
    return r.status == utf::codec_status::ok &&
           units(out, out + r.count) == reference.decode(s, n);
  });
}

TEST(UtfCodecTest, ReplacingDecoderKeepsWhatTheStrictOneAccepts) {
  // Every scalar value in one text: the replacing decoder must give the strict one's
  // units, and so never a U+FFFD that the text does not hold.
  std::basic_string<utf16_char> all;
  for (uint32_t cp = 0; cp <= 0x10FFFF; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    if (cp < 0x10000) {
      all.push_back(static_cast<utf16_char>(cp));
    } else {
      all.push_back(static_cast<utf16_char>(0xD800 + ((cp - 0x10000) >> 10)));
      all.push_back(static_cast<utf16_char>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
    }
  }
  zant::utf8_text text(utf16_string_view(all.data(), all.size()));
  std::vector<uint16_t> out(text.size());
  utf::codec_result r =
      utf::decode_utf8_replacing(text.c_str(), text.size(), out.data(), out.size());
  ASSERT_EQ(r.status, utf::codec_status::ok);
  ASSERT_EQ(r.count, all.size());
  EXPECT_TRUE(std::equal(all.begin(), all.end(), out.begin(),
                         [](utf16_char a, uint16_t b) { return uint16_t(a) == b; }));
}

// ---- UTF-32 to UTF-8 (wide printing where wchar_t has 32 bits) ------------------------

struct utf32_row {
  int line;
  std::vector<uint32_t> input;
  std::string expected;
};

TEST(UtfCodecTest, Utf32EncoderReplacesWhatIsNoScalarValue) {
  const utf32_row rows[] = {
      {__LINE__, {}, ""},
      {__LINE__, {0x41, 0, 0x42}, std::string("A\0B", 3)},
      {__LINE__, {0x7F, 0x80}, "\x7F\xC2\x80"},
      {__LINE__, {0x7FF, 0x800}, "\xDF\xBF\xE0\xA0\x80"},
      {__LINE__, {0xD7FF, 0xE000}, "\xED\x9F\xBF\xEE\x80\x80"},
      {__LINE__, {0xFFFD, 0xFFFF}, "\xEF\xBF\xBD\xEF\xBF\xBF"},
      {__LINE__, {0x10000, 0x1F600}, "\xF0\x90\x80\x80\xF0\x9F\x98\x80"},
      {__LINE__, {0x10FFFF}, "\xF4\x8F\xBF\xBF"},
      // Surrogates are no scalar values, alone or as what would be a UTF-16 pair.
      {__LINE__, {0xD800}, "\xEF\xBF\xBD"},
      {__LINE__, {0xDFFF}, "\xEF\xBF\xBD"},
      {__LINE__, {0xD83D, 0xDE00}, "\xEF\xBF\xBD\xEF\xBF\xBD"},
      // Values above U+10FFFF, up to those of a negative (signed) wchar_t.
      {__LINE__, {0x110000}, "\xEF\xBF\xBD"},
      {__LINE__, {0x7FFFFFFF}, "\xEF\xBF\xBD"},
      {__LINE__, {0x80000000, 0xFFFFFFFF}, "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {__LINE__,
       {0x61, 0x110000, 0x62},
       "a\xEF\xBF\xBD"
       "b"},
  };
  for (const utf32_row& row : rows) {
    SCOPED_TRACE(row.line);
    const uint32_t* s = row.input.data();
    size_t n = row.input.size();
    utf::codec_result counted = utf::encode_utf8_from_utf32(s, n, nullptr, 0);
    EXPECT_EQ(counted.status, utf::codec_status::ok);
    EXPECT_EQ(counted.count, row.expected.size());
    std::string out(row.expected.size() + 1, '#');
    utf::codec_result r = utf::encode_utf8_from_utf32(s, n, &out[0], out.size() - 1);
    EXPECT_EQ(r.status, utf::codec_status::ok);
    ASSERT_EQ(r.count, row.expected.size());
    EXPECT_EQ(out.substr(0, r.count), row.expected);
    EXPECT_EQ(out.back(), '#') << "wrote past the output";
    if (!row.expected.empty()) {
      EXPECT_EQ(
          utf::encode_utf8_from_utf32(s, n, &out[0], row.expected.size() - 1).status,
          utf::codec_status::too_small);
    }
#if WCHAR_MAX > 0xFFFF
    // The same units as wchar_t where it has 32 bits (signed on Linux).
    std::vector<wchar_t> wide(row.input.begin(), row.input.end());
    std::string wide_out(n * 4, '#');
    utf::codec_result w =
        utf::encode_utf8_from_utf32(wide.data(), n, &wide_out[0], wide_out.size());
    EXPECT_EQ(wide_out.substr(0, w.count), row.expected);
#endif
  }
}

TEST(UtfCodecTest, Utf32EncoderRoundTripsEveryScalarValue) {
  // Through the strict decoder, which must accept the result and give each value's
  // UTF-16 form back.
  std::vector<uint32_t> all;
  units expected;
  for (uint32_t cp = 0; cp <= 0x10FFFF; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    all.push_back(cp);
    if (cp < 0x10000) {
      expected.push_back(static_cast<uint16_t>(cp));
    } else {
      expected.push_back(static_cast<uint16_t>(0xD800 + ((cp - 0x10000) >> 10)));
      expected.push_back(static_cast<uint16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
    }
  }
  utf::codec_result counted =
      utf::encode_utf8_from_utf32(all.data(), all.size(), nullptr, 0);
  ASSERT_EQ(counted.status, utf::codec_status::ok);
  EXPECT_EQ(counted.count, 128u + 1920u * 2 + 61440u * 3 + 1048576u * 4);
  std::string bytes(counted.count, '\0');
  ASSERT_EQ(
      utf::encode_utf8_from_utf32(all.data(), all.size(), &bytes[0], bytes.size()).status,
      utf::codec_status::ok);
  units back(expected.size());
  utf::codec_result r =
      utf::decode_utf8(bytes.data(), bytes.size(), back.data(), back.size());
  ASSERT_EQ(r.status, utf::codec_status::ok);
  EXPECT_EQ(back, expected);
}

#ifdef _WIN32
// Where the system's converter exists, our codec (which the other platforms use) must
// give the same answers for every sequence of up to three bytes.
TEST(UtfCodecTest, AgreesWithMultiByteToWideChar) {
  const byte_sweep sweep = {
      0xE0,    // three bytes after the lead of a three- or four-byte sequence
      {0, 0},  // and none of four
      {}};
  wchar_t system_out[8];
  uint16_t codec_out[8];
  sweep_bytes(sweep, [&](const unsigned char* s, size_t n) {
    const char* p = reinterpret_cast<const char*>(s);
    int m = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, p, static_cast<int>(n),
                                system_out, 8);
    utf::codec_result r = utf::decode_utf8(p, n, codec_out, 8);
    bool same = (m != 0) == (r.status == utf::codec_status::ok);
    if (same && m != 0)
      same = units_of(system_out, static_cast<size_t>(m)) ==
             units(codec_out, codec_out + r.count);
    return same;
  });
}
#endif

}  // namespace
