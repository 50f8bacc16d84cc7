// The time of day and the date, as the active backend tells them (the host's local
// time on the terminal, a settable clock in the headless backend).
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

LocalDateTime CurrentDateTime();

// The date and time that broken-down `fields` (of localtime_r or gmtime_r) hold,
// with `hundredths` of a second.
LocalDateTime DateTimeOfFields(const std::tm& fields, int hundredths);
