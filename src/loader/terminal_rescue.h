// The loader's own hold on the user's terminal. The kernel gives the terminal back
// on every way out it can catch; one it cannot (SIGKILL, or a signal whose default
// action ends it before its handlers run) leaves raw modes, the alternate screen and
// a hidden cursor behind. The loader, still alive then, puts back what it saved.
#pragma once

// Saves the terminal's modes and the strings that reset it, while the terminal is
// still as the user had it. Nothing is saved when standard input and output are not
// a terminal.
void SaveUserTerminal();

// The saved modes back, the rendition reset, the cursor shown and the alternate
// screen left; nothing when nothing was saved.
void RescueUserTerminal();

// One line on standard error saying how the kernel ended when a signal ended it.
void ReportKernelSignal(int code);
