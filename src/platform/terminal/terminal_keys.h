// Key input from the terminal: bytes read from the input descriptor with poll()
// timeouts, into a key stream (key_stream.h) that decides, on the monotonic clock,
// when a lone ESC is the Esc key and when a cut sequence is given up.
#pragma once

#include <functional>

#include "platform/console/backend.h"
#include "platform/terminal/key_decoder.h"

// Starts reading from `fd`, a lone ESC becoming Esc after `escapeDelayMs`, the
// terminal's own sequences `listed` decoded beside the built-in ones; forgets any
// buffered bytes.
void OpenKeyInput(int fd, int escapeDelayMs, const ListedKeys& listed);

// Waits up to `timeoutMs` (0: no wait, -1: no limit) for keys and stores at most
// `capacity` of them. `onWake` runs when the wake-up pipe (terminal_signals.h)
// becomes readable, in the middle of the wait. When the input is gone (hang-up, end
// of file), one Break is delivered, and later calls only wait out their time.
int ReadTerminalKeys(int timeoutMs, KeyEvent* events, int capacity,
                     const std::function<void()>& onWake);

// The keys of `events` that may act while the screen cannot be seen (the terminal is
// too small for it), in place; returns how many are left. No key may act unseen:
// Ctrl+Break stays, Esc becomes Quit, which ends the program normally, and every
// other key is thrown away.
int KeysWhileHidden(KeyEvent* events, int count);

// Asks the terminal where its cursor is (DSR) and waits up to `timeoutMs` for the
// answer. Keys typed meanwhile stay buffered. A report that comes too late is still
// recognised and dropped for a while, rather than read as a key.
bool QueryCursorPosition(int outputFd, int timeoutMs, int& row, int& column);
