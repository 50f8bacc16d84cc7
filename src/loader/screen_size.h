// The terminal's size for the file manager's 80 x 25 screen. Most terminals open at
// 80 x 24, where the screen cannot show; many (xterm, the VTE terminals) take the
// window-size control CSI 8 ; rows ; columns t. The loader asks once, before the
// first start of the file manager, and gives the old size back at its end. A
// terminal that ignores the control keeps its size, and the file manager shows its
// notice there.
#pragma once

#include <string>

struct TerminalSize {
  int rows;
  int columns;
};

// The size to ask of a terminal of `now`: at least 25 rows and 80 columns, a
// larger side kept as it is. `now` itself when it is large enough.
TerminalSize WantedSize(TerminalSize now);

// The window-size control for `size`.
std::string ResizeControl(TerminalSize size);

// On a terminal (standard input and output) smaller than 80 x 25: asks for the
// wanted size and waits, no longer than a quarter of a second, for the terminal to
// take it. Does nothing otherwise.
void AskForScreenSize();

// Gives the terminal the size it had before AskForScreenSize, when it took the size
// asked for and still has it: a size the user chose since is left alone.
void GiveScreenSizeBack();
