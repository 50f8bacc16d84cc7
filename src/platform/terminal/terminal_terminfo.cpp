#include "platform/terminal/terminal_terminfo.h"

#include <curses.h>
#include <term.h>

namespace {

std::string StringCapability(const char* name) {
  char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
  return WithoutPadding(value);
}

bool IsPaddingByte(char c) { return (c >= '0' && c <= '9') || c == '.' || c == '*' || c == '/'; }

}  // namespace

std::string WithoutPadding(const std::string& capability) {
  std::string out;
  std::size_t at = 0;
  while (at < capability.size()) {
    if (capability.compare(at, 2, "$<") == 0) {
      std::size_t end = at + 2;
      while (end < capability.size() && IsPaddingByte(capability[end])) ++end;
      if (end < capability.size() && capability[end] == '>' && end > at + 2) {
        at = end + 1;
        continue;
      }
    }
    out += capability[at++];
  }
  return out;
}

bool LoadTerminalStrings(int outputFd, TerminalStrings& strings) {
  int error = 0;
  if (setupterm(nullptr, outputFd, &error) != OK) return false;
  // A terminal that cannot place its cursor (TERM=dumb) cannot show the screen.
  if (StringCapability("cup").empty()) {
    del_curterm(cur_term);
    return false;
  }
  strings.leaveAlternate = StringCapability("rmcup");
  strings.hideCursor = StringCapability("civis");
  strings.showCursor = StringCapability("cnorm");
  strings.resetRendition = StringCapability("sgr0");
  strings.clearScreen = StringCapability("clear");
  strings.cursorAddress = StringCapability("cup");
  if (strings.resetRendition.empty()) strings.resetRendition = "\x1b[0m";
  strings.sixteenColours = tigetnum("colors") >= 16;
  del_curterm(cur_term);
  return true;
}

std::string CursorAddress(const TerminalStrings& strings, int row, int column) {
  if (strings.cursorAddress.empty()) return {};
  return tiparm(strings.cursorAddress.c_str(), row, column);  // stripped of padding at load
}
