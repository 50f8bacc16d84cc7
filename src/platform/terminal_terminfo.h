// The few terminfo strings the terminal backend sends itself, outside ncurses.
#pragma once

#include <string>

struct TerminalStrings {
  std::string leaveAlternate;  // rmcup
  std::string hideCursor;      // civis
  std::string showCursor;      // cnorm
  std::string resetRendition;  // sgr0
  bool sixteenColours = false;
};

// Reads them from the description of $TERM for the terminal at `outputFd`,
// without starting ncurses (which would switch to the alternate screen at once).
// False when the terminal's type is unknown or it cannot place its cursor.
bool LoadTerminalStrings(int outputFd, TerminalStrings& strings);
