// The terminal's safety net: whatever ends the process - a signal, a crash, exit() -
// the terminal is given back (alternate screen left, rendition reset, cursor shown,
// modes restored). And the wake-up pipe that turns SIGWINCH into input a poll() sees.
//
// The signal handlers use only async-signal-safe calls: they write reset strings
// prepared in advance with write(2), restore the saved termios with tcsetattr, and
// re-raise the signal with its default action. They run on a stack of their own, so
// that a stack overflow is caught too.
#pragma once

#include <termios.h>

struct RestoreStrings {
  const char* leaveAlternate;  // rmcup (may be empty)
  const char* showCursor;      // cnorm
  const char* resetRendition;  // sgr0
};

// Installs the handlers for SIGTERM, SIGHUP, SIGINT, SIGQUIT, the crash signals and
// SIGWINCH, remembering the previous ones. The reset strings go to `outputFd`;
// `modes` is what the terminal at `inputFd` is given back.
bool InstallTerminalGuards(int inputFd, int outputFd, const termios& modes,
                           const RestoreStrings& strings);
// Puts the previous handlers back and closes the wake-up pipe.
void RemoveTerminalGuards();

// Whether the alternate screen is to be left when restoring.
void SetGuardAlternateScreen(bool on);

// The string that gives the terminal its user's cursor shape back (Se), to be sent
// when restoring since the program changed the shape; nullptr once it is back.
void SetGuardCursorShapeReset(const char* reset);

// Writes the reset strings and restores the modes, now (also used by StopTerminal's
// fallbacks); async-signal-safe.
void RestoreTerminalNow();

// The read end of the wake-up pipe, for poll(); -1 when not installed.
int WakeFd();
// Empties the pipe; true when a resize was signalled since the last call.
bool TakeResize();
