// Tests of the formatting driver, the format-string scanner and the spec parser.
#include <gtest/gtest.h>

#include <string>

#include "zant/format.h"

TEST(FormatTest, Smoke) {
  EXPECT_EQ(zant::format("{} {:>4} {:#x}", 42, "ab", 255), "42   ab 0xff");
  EXPECT_EQ(zant::format(L"{} {:>4}", 42, L"ab"), L"42   ab");
}
