// 2Ah date, 2Ch time and 33h/01h Ctrl+Break checking.
#include "platform/console/clock.h"
#include "platform/dos/dos.h"

namespace dos {

Date GetDate() {
  LocalDateTime now = CurrentDateTime();
  return {now.year, now.month, now.day, now.dayOfWeek};
}

Time GetTime() {
  LocalDateTime now = CurrentDateTime();
  return {now.hour, now.minute, now.second, now.hundredths};
}

// Ctrl+Break acts at key reads whatever this says, and nothing reads the setting
// back, so there is nothing to keep.
void SetBreakChecking(bool) {}

}  // namespace dos
