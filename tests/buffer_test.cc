// Tests of buffer<T>, basic_memory_buffer and basic_string_view.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "zant/format.h"

namespace {

// Records every allocation and deallocation with its count.
struct allocation_log {
  std::vector<size_t> allocated;
  // Counts stand in call order, so a test can match each freed block with the capacity it was
  // allocated with.
  std::vector<size_t> freed;
};

template <typename T>
struct logging_allocator {
  using value_type = T;
  // Not owned. Copies and rebound allocators write to the same log, so it must outlive each buffer
  // that uses it.
  allocation_log* log;

  explicit logging_allocator(allocation_log* l) : log(l) {}
  // Lets containers rebind the allocator to another element type while still recording in the same
  // log.
  template <typename U>
  logging_allocator(const logging_allocator<U>& other) : log(other.log) {}

  T* allocate(size_t n) {
    log->allocated.push_back(n);
    return std::allocator<T>().allocate(n);
  }
  void deallocate(T* p, size_t n) {
    log->freed.push_back(n);
    std::allocator<T>().deallocate(p, n);
  }
  // Equal logs mean interchangeable allocators: both forward to std::allocator, so either can free
  // the other's blocks.
  friend bool operator==(const logging_allocator& a, const logging_allocator& b) {
    return a.log == b.log;
  }
  friend bool operator!=(const logging_allocator& a, const logging_allocator& b) {
    return !(a == b);
  }
};

using logged_buffer = zant::basic_memory_buffer<char, 500, logging_allocator<char>>;

}  // namespace

TEST(BufferTest, GrowsByHalfOrToTheRequest) {
  zant::memory_buffer buf;
  EXPECT_EQ(buf.capacity(), 500u);
  buf.resize(501);
  EXPECT_EQ(buf.capacity(), 750u);
  buf.resize(751);
  EXPECT_EQ(buf.capacity(), 1125u);
  // Half is rounded down: 1125 + 562 = 1687, then 1687 + 843 = 2530.
  buf.resize(1126);
  EXPECT_EQ(buf.capacity(), 1687u);
  buf.resize(1688);
  EXPECT_EQ(buf.capacity(), 2530u);
  zant::memory_buffer big;
  // Half again would give only 750, so the request itself becomes the capacity.
  big.resize(2000);
  EXPECT_EQ(big.capacity(), 2000u);
}

TEST(BufferTest, FiveHundredFitAndTheNextOneGrowsOnce) {
  allocation_log log;
  {
    // The inner scope ends the buffer's life before the last check, which needs the deallocation
    // done by its destructor.
    logged_buffer buf{logging_allocator<char>(&log)};
    for (int i = 0; i < 500; ++i) buf.push_back(static_cast<char>('a' + i % 26));
    EXPECT_TRUE(log.allocated.empty());
    buf.push_back('!');
    ASSERT_EQ(log.allocated, std::vector<size_t>{750});
    EXPECT_TRUE(log.freed.empty());  // the inline array is never returned
    for (int i = 0; i < 500; ++i) ASSERT_EQ(buf[i], static_cast<char>('a' + i % 26)) << i;
    EXPECT_EQ(buf[500], '!');
  }
  EXPECT_EQ(log.freed, std::vector<size_t>{750});  // exactly one block, with its capacity
}

TEST(BufferTest, SecondGrowthReturnsTheFirstBlock) {
  allocation_log log;
  {
    logged_buffer buf{logging_allocator<char>(&log)};
    buf.resize(600);
    // Marks the last element in use, so a growth that copied too few elements would show.
    buf[599] = 'z';
    // 800 exceeds the 750 reached by the first growth, which forces a second block of 750 + 375 =
    // 1125.
    buf.resize(800);
    EXPECT_EQ(buf[599], 'z');
    // The extra parentheses keep the preprocessor from splitting the macro argument at the comma
    // inside the braces.
    EXPECT_EQ(log.allocated, (std::vector<size_t>{750, 1125}));
    EXPECT_EQ(log.freed, std::vector<size_t>{750});
  }
  EXPECT_EQ(log.freed, (std::vector<size_t>{750, 1125}));
}

TEST(BufferTest, NeverGrownFreesNothing) {
  allocation_log log;
  {
    logged_buffer buf{logging_allocator<char>(&log)};
    buf.resize(500);
    buf.resize(0);
  }
  EXPECT_TRUE(log.allocated.empty());
  EXPECT_TRUE(log.freed.empty());
}

TEST(BufferTest, EmptyAppendNeverEnlarges) {
  allocation_log log;
  logged_buffer buf{logging_allocator<char>(&log)};
  // Fills the inline array exactly, so asking for even one more element would allocate.
  buf.resize(500);
  const char* text = "abc";
  buf.append(text, text);
  EXPECT_EQ(buf.size(), 500u);
  EXPECT_TRUE(log.allocated.empty());
}

TEST(BufferTest, ResizeToZeroKeepsCapacity) {
  zant::memory_buffer buf;
  buf.resize(1000);
  buf.resize(0);
  EXPECT_EQ(buf.size(), 0u);
  EXPECT_EQ(buf.capacity(), 1000u);
}

TEST(BufferTest, AppendConvertsAndMoves) {
  zant::wmemory_buffer w;
  const char narrow[] = "ab";
  w.append(narrow, narrow + 2);
  EXPECT_EQ(to_string(w), L"ab");

  zant::memory_buffer a;
  // 700 characters exceed the 500 inline ones, so this move starts from an allocated block; the
  // two characters in c below cover the inline case.
  std::string long_text(700, 'q');
  a.append(long_text.data(), long_text.data() + long_text.size());
  zant::memory_buffer b(std::move(a));
  EXPECT_EQ(to_string(b), long_text);
  EXPECT_EQ(a.size(), 0u);
  zant::memory_buffer c;
  c.append(narrow, narrow + 2);
  zant::memory_buffer d(std::move(c));
  EXPECT_EQ(to_string(d), "ab");
}

TEST(BufferTest, DigitBuffersOfThirtyTwo) {
  zant::basic_memory_buffer<unsigned, 32> bigits;
  EXPECT_EQ(bigits.capacity(), 32u);
  // The 33rd element triggers growth to 32 + 16 = 48.
  for (unsigned i = 0; i < 33; ++i) bigits.push_back(i);
  EXPECT_EQ(bigits.capacity(), 48u);
  EXPECT_EQ(bigits[32], 32u);
}

TEST(BufferStringViewTest, ConstructionAndEquality) {
  zant::string_view a("abc");
  EXPECT_EQ(a.size(), 3u);
  // The explicit length keeps the embedded null and the character after it; the view must take its
  // size from the string, not stop at the null.
  std::string s("ab\0c", 4);
  zant::string_view b(s);
  EXPECT_EQ(b.size(), 4u);
  EXPECT_TRUE(zant::string_view("ab") != zant::string_view("abc"));
  EXPECT_TRUE(zant::string_view("abc", 2) == zant::string_view("ab"));
  EXPECT_TRUE(zant::wstring_view(L"w") == zant::wstring_view(std::wstring(L"w")));
  EXPECT_TRUE(zant::string_view() == zant::string_view("", 0));
}
