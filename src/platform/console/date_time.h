// A moment of local time as the PC keeps it, and its making from the host's
// broken-down time.
#pragma once

#include <cstdint>
#include <ctime>

struct LocalDateTime {
  std::uint16_t year;        // 1980..2107
  std::uint8_t month;        // 1..12
  std::uint8_t day;          // 1..31
  std::uint8_t dayOfWeek;    // 0 = Sunday
  std::uint8_t hour;         // 0..23
  std::uint8_t minute;       // 0..59
  std::uint8_t second;       // 0..59
  std::uint8_t hundredths;   // 0..99
};

// The date and time that broken-down `fields` (of localtime_r or gmtime_r) hold,
// with `hundredths` of a second.
LocalDateTime DateTimeOfFields(const std::tm& fields, int hundredths);
