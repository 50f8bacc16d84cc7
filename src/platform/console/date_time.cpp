/*
 * Turns the C library's broken-down time into the PC's fields.
 */
#include "platform/console/date_time.h"

LocalDateTime DateTimeOfFields(const std::tm& fields, int hundredths) {
  // tm counts years from 1900 and months from 0, so 126 and 0 become 2026 and 1.
  return {static_cast<std::uint16_t>(fields.tm_year + 1900),
          static_cast<std::uint8_t>(fields.tm_mon + 1),
          static_cast<std::uint8_t>(fields.tm_mday),
          static_cast<std::uint8_t>(fields.tm_wday),
          static_cast<std::uint8_t>(fields.tm_hour),
          static_cast<std::uint8_t>(fields.tm_min),
          static_cast<std::uint8_t>(fields.tm_sec),
          static_cast<std::uint8_t>(hundredths)};
}
