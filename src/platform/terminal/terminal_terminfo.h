// The few terminfo strings the terminal backend sends itself, outside ncurses, and
// the sequences the terminal's keys send by its description.
#pragma once

#include <string>

#include "platform/terminal/key_decoder.h"

struct TerminalStrings {
  std::string leaveAlternate;  // rmcup
  std::string hideCursor;      // civis
  std::string showCursor;      // cnorm
  std::string resetRendition;  // sgr0
  std::string clearScreen;     // clear (empty when the terminal has none)
  std::string cursorAddress;   // cup, still to be given its parameters
  bool sixteenColours = false;
  // The arrows, Home, End, Page Up and Down, Ins, Del, F1-F10 and the keypad's
  // corners (kcuu1 ... kf10, ka1 ...), as far as the description lists them.
  ListedKeys keys;
};

// `capability` without its padding ($<5>, $<2*/>): a delay for terminals of old,
// which must not be written as text. Nothing sent today needs the delay.
std::string WithoutPadding(const std::string& capability);

// Reads them from the description of $TERM for the terminal at `outputFd`,
// without starting ncurses (which would switch to the alternate screen at once),
// without their padding.
// False when the terminal's type is unknown or it cannot place its cursor.
bool LoadTerminalStrings(int outputFd, TerminalStrings& strings);

// The string that puts the cursor at `row`, `column` (from 0) by `strings`' cup.
std::string CursorAddress(const TerminalStrings& strings, int row, int column);
