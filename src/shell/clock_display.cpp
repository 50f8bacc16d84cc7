#include "shell/clock_display.h"

#include "console/screen.h"
#include "platform/console/console.h"
#include "platform/dos/dos.h"

namespace {

void AppendTwoDigits(char* at, std::uint8_t value) {
  at[0] = static_cast<char>('0' + value / 10 % 10);
  at[1] = static_cast<char>('0' + value % 10);
}

}  // namespace

ShortText<8> ClockText(std::uint8_t hours, std::uint8_t minutes, std::uint8_t seconds) {
  char text[8] = {0, 0, ':', 0, 0, ':', 0, 0};
  AppendTwoDigits(text, hours);
  AppendTwoDigits(text + 3, minutes);
  AppendTwoDigits(text + 6, seconds);
  return std::string_view(text, sizeof text);
}

void ShowClock() {
  WindowState saved;
  SaveWindowState(saved);
  // Two rows, so that the eighth character moves the cursor to the second row
  // instead of scrolling the window.
  SetWindow(73, 1, 80, 2);
  SetForeground(14);
  SetBackground(1);
  dos::Time now = dos::GetTime();
  Write(ClockText(now.hour, now.minute, now.second));
  RestoreWindowState(saved);
}
