// The terminal backend on a terminal other than standard input and output (a
// pseudo-terminal of a benchmark or a test). StartTerminal is this on 0 and 1.
#pragma once

// Reads keys from `inputFd` and writes to `outputFd`; both must be (the same)
// terminal. StopTerminal ends it. False, changing nothing, when they are not a
// terminal or the terminal's type is unknown.
bool StartTerminalOn(int inputFd, int outputFd);
