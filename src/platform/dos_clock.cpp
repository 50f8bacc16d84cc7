// 2Ah date, 2Ch time and 33h/01h Ctrl+Break checking.
#include "platform/clock.h"
#include "platform/dos.h"

namespace dos {

namespace {
// 33h/01h: kept for the call that reads it back; Ctrl+Break acts at key reads anyway.
bool BreakChecking = false;
}  // namespace

Date GetDate() {
  LocalDateTime now = CurrentDateTime();
  return {now.year, now.month, now.day, now.dayOfWeek};
}

Time GetTime() {
  LocalDateTime now = CurrentDateTime();
  return {now.hour, now.minute, now.second, now.hundredths};
}

void SetBreakChecking(bool on) { BreakChecking = on; }

}  // namespace dos
