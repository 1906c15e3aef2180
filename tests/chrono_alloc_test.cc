// Tests that chrono fields stay off the heap: like every field, their output of up to
// 500 code units lives in the call's inline buffer, also when the conversions could
// write more than what is left of it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <new>
#include <string>

#include "tests/allocation_counting.h"
#include "zant/chrono.h"

using namespace std::chrono;

TEST(ChronoAllocationTest, FieldsStayInline) {
  time_point<system_clock, nanoseconds> t(nanoseconds(1234567890123456789LL));
  std::tm tm{};
  tm.tm_year = 124;
  tm.tm_mday = 1;
  zant::memory_buffer buf;
  int n;
  {
    allocation_counter c;
    zant::format_to(buf, "{:%Y-%m-%d %H:%M:%S}|{}|{:%c %j}|{}|{:%T}|{:.3}|{:>20%Q%q}", t,
                    t, tm, milliseconds(-42), hours(1000000), duration<double>(1.5),
                    microseconds(7));
    n = c.count();
  }
  EXPECT_EQ(zant::to_string(buf),
            "2009-02-13 23:31:30.123456789|2009-02-13 23:31:30.123456789|Mon Jan  1 "
            "00:00:00 2024 001|-42ms|1000000:00:00|1.500s|                7\xC2\xB5s");
  EXPECT_EQ(n, 0);
}

// Conversions that could write far more than the few code units left (a duration's
// %H may have 39 digits) are written piece by piece: the buffer fills to exactly 500
// without growing.
TEST(ChronoAllocationTest, TheLastCodeUnitsOfTheInlineBuffer) {
  std::string text(492, 'x');
  zant::memory_buffer buf;
  int n;
  {
    allocation_counter c;
    zant::format_to(buf, "{}{:%T}", zant::string_view(text), hours(1));
    n = c.count();
  }
  EXPECT_EQ(buf.size(), 500u);
  EXPECT_EQ(buf.capacity(), 500u);
  EXPECT_EQ(n, 0);
}
