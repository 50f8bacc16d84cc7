// Key input from the terminal: bytes read from the input descriptor with poll()
// timeouts, decoded by DecodeKey. A sequence cut short (a lone Esc, above all) is
// decided once nothing more has arrived for EscapeWaitMs, so Esc reaches the
// program within 50 ms; a sequence that has begun (ESC [, ESC O) once nothing more
// has arrived for SequenceWaitMs.
#pragma once

#include <functional>

#include "platform/console/backend.h"

inline constexpr int EscapeWaitMs = 25;
inline constexpr int SequenceWaitMs = 125;

// Starts reading from `fd`; forgets any buffered bytes.
void OpenKeyInput(int fd);

// Waits up to `timeoutMs` (0: no wait, -1: no limit) for keys and stores at most
// `capacity` of them. `onWake` runs when the wake-up pipe (terminal_signals.h)
// becomes readable, in the middle of the wait. When the input is gone (hang-up, end
// of file), one Break is delivered, and later calls only wait out their time.
int ReadTerminalKeys(int timeoutMs, KeyEvent* events, int capacity,
                     const std::function<void()>& onWake);

// Asks the terminal where its cursor is (DSR) and waits up to `timeoutMs` for the
// answer. Keys typed meanwhile stay buffered. A report that comes too late is still
// recognised and dropped for a while, rather than read as a key.
bool QueryCursorPosition(int outputFd, int timeoutMs, int& row, int& column);
