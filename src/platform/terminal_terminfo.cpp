/*
 * Copies a few terminfo strings and the colour check into a TerminalStrings while the description
 * is open, then frees it. Padding marks stay in the strings.
 */
#include "platform/terminal_terminfo.h"

#include <curses.h>
#include <term.h>

namespace {

std::string StringCapability(const char* name) {
  char* value = tigetstr(name);
  // Null means the terminal lacks the capability, -1 that the name is no string capability; both
  // become empty.
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
  return value;
}

}  // namespace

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
  if (strings.resetRendition.empty()) strings.resetRendition = "\x1b[0m";
  strings.sixteenColours = tigetnum("colors") >= 16;
  del_curterm(cur_term);
  return true;
}
