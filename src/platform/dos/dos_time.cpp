// Packed MS-DOS dates and times, in local time.
#include <time.h>

#include "platform/dos/dos.h"

namespace dos {

namespace {

// 1980-01-01 00:00:00 and 2107-12-31 23:59:58, the range of the packed form.
constexpr std::uint32_t EarliestPacked = (1u << 5 | 1u) << 16;
constexpr std::uint32_t LatestPacked =
    ((127u << 9 | 12u << 5 | 31u) << 16) | (23u << 11 | 59u << 5 | 29u);

}  // namespace

std::uint32_t PackHostTime(std::int64_t epochSeconds) {
  time_t seconds = static_cast<time_t>(epochSeconds);
  struct tm local;
  if (localtime_r(&seconds, &local) == nullptr) {
    return epochSeconds < 0 ? EarliestPacked : LatestPacked;
  }
  int year = local.tm_year + 1900;
  if (year < 1980) return EarliestPacked;
  if (year > 2107) return LatestPacked;
  std::uint32_t date = static_cast<std::uint32_t>((year - 1980) << 9 | (local.tm_mon + 1) << 5 |
                                                  local.tm_mday);
  // A leap second (60) would not fit in 5 bits of two-second steps.
  int second = local.tm_sec > 59 ? 59 : local.tm_sec;
  std::uint32_t time = static_cast<std::uint32_t>(local.tm_hour << 11 | local.tm_min << 5 |
                                                  second / 2);
  return date << 16 | time;
}

std::int64_t UnpackToHostTime(std::uint32_t packed) {
  std::uint32_t date = packed >> 16;
  std::uint32_t time = packed & 0xFFFFu;
  struct tm local = {};
  local.tm_year = static_cast<int>(date >> 9) + 80;
  // Fields out of range (month 0, day 0, 61 minutes) are carried over by mktime
  // as it normalises; month and day 0 are taken as 1 so a zero date is 1980-01-01.
  unsigned month = (date >> 5) & 0x0F;
  unsigned day = date & 0x1F;
  local.tm_mon = static_cast<int>(month == 0 ? 1 : month) - 1;
  local.tm_mday = static_cast<int>(day == 0 ? 1 : day);
  local.tm_hour = static_cast<int>(time >> 11);
  local.tm_min = static_cast<int>((time >> 5) & 0x3F);
  local.tm_sec = static_cast<int>(time & 0x1F) * 2;
  local.tm_isdst = -1;
  return static_cast<std::int64_t>(mktime(&local));
}

}  // namespace dos
