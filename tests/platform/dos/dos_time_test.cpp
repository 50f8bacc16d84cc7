// Packed MS-DOS dates and times, in local time, held to their range.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <string>

#include "platform/dos/dos.h"

namespace {

// Each test runs in UTC, and the time zone from before is put back afterwards. An unset TZ is kept
// apart from an empty one.
class DosTime : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* tz = getenv("TZ");
    hadTz = tz != nullptr;
    // The text is copied because the setenv below may invalidate the pointer from getenv.
    if (hadTz) savedTz = tz;
    setenv("TZ", "UTC", 1);
    tzset();
  }
  void TearDown() override {
    if (hadTz) setenv("TZ", savedTz.c_str(), 1); else unsetenv("TZ");
    tzset();
  }
  bool hadTz = false;
  std::string savedTz;
};

std::uint32_t Packed(int year, int month, int day, int hour, int minute, int second) {
  // For 1996-03-01 08:30:00 the date is 16 << 9 | 3 << 5 | 1 = 8289 and the time 8 << 11 | 30 << 5
  // = 17344, so 8289 * 65536 + 17344 = 543245248.
  return static_cast<std::uint32_t>((year - 1980) << 9 | month << 5 | day) << 16 |
         static_cast<std::uint32_t>(hour << 11 | minute << 5 | second / 2);
}

TEST_F(DosTime, PackingAndItsLimits) {
  struct Case {
    std::int64_t epoch;
    std::uint32_t packed;
  } cases[] = {
      {315532800, Packed(1980, 1, 1, 0, 0, 0)},
      {0, Packed(1980, 1, 1, 0, 0, 0)},                  // before 1980: held
      {-100000000, Packed(1980, 1, 1, 0, 0, 0)},
      {825669000, Packed(1996, 3, 1, 8, 30, 0)},         // 543245248, a packed stamp of 1996
      {1700000001, Packed(2023, 11, 14, 22, 13, 20)},    // odd seconds go down
      {4354819198, Packed(2107, 12, 31, 23, 59, 58)},
      {4354819199, Packed(2107, 12, 31, 23, 59, 58)},    // the last odd second
      {5000000000, Packed(2107, 12, 31, 23, 59, 58)},    // after 2107: held
      {INT64_MAX, Packed(2107, 12, 31, 23, 59, 58)},
  };
  // Seven bits of year end at 1980 + 127 = 2107, and seconds are kept in twos, so 58 is the last.
  for (const Case& c : cases) EXPECT_EQ(dos::PackHostTime(c.epoch), c.packed) << c.epoch;
  EXPECT_EQ(dos::PackHostTime(825669000), 543245248u);
}

TEST_F(DosTime, UnpackingIsTheInverseOnEvenSeconds) {
  for (std::int64_t epoch : {315532800LL, 825669000LL, 1700000000LL, 4354819198LL}) {
    EXPECT_EQ(dos::UnpackToHostTime(dos::PackHostTime(epoch)), epoch);
  }
  // Month and day are both 0 here and are taken as 1.
  EXPECT_EQ(dos::UnpackToHostTime(0), 315532800) << "a zero date is 1980-01-01";
}

TEST_F(DosTime, LocalTimeIsUsed) {
  // POSIX counts the offset westward, so CET-1 is one hour ahead of UTC and 8:30 becomes 9:30.
  setenv("TZ", "CET-1", 1);
  tzset();
  EXPECT_EQ(dos::PackHostTime(825669000), Packed(1996, 3, 1, 9, 30, 0));
  EXPECT_EQ(dos::UnpackToHostTime(Packed(1996, 3, 1, 9, 30, 0)), 825669000);
}

}  // namespace
