// Tests of buffer<T> and basic_memory_buffer.
#include <gtest/gtest.h>

#include "zant/format.h"

TEST(MemoryBufferTest, GrowsByHalfOrToTheRequest) {
  zant::memory_buffer buf;
  EXPECT_EQ(buf.capacity(), 500u);
  buf.resize(501);
  EXPECT_EQ(buf.capacity(), 750u);
  zant::memory_buffer big;
  big.resize(2000);
  EXPECT_EQ(big.capacity(), 2000u);
}
