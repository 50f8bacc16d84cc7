// The console's state: one instance for the whole program, private to the
// console library (console.cpp) and the code that must reset it.
#pragma once

#include <cstdint>

#include "platform/console/window_rect.h"
#include "platform/pc/screen_memory.h"

// Keys are held as the byte codes ReadKey hands out (0 and a scan code for an
// extended key). Room for 256 codes; a key that does not fit is dropped.
inline constexpr int KeyQueueSize = 256;

struct ConsoleState {
  WindowRect window{1, 1, ScreenColumns, ScreenRows};  // the current window; always valid
  int cursorColumn = 1;         // the cursor, screen coordinates; always inside window
  int cursorRow = ScreenRows;
  bool textMode = false;        // between SetTextMode and LeaveTextMode
  bool breakPending = false;    // a Ctrl+Break waits to be acted on by ReadKey
  bool quitPending = false;     // a Quit waits likewise
  std::uint8_t keys[KeyQueueSize] = {};  // ring buffer of key codes
  int keyHead = 0;              // index of the oldest queued code
  int keyCount = 0;             // codes queued, 0..KeyQueueSize
  bool lastPollFoundNothing = false;  // the previous KeyPressed answered false
  bool lastPollWaitedForSecond = false;  // ... after waiting, idle, up to the next second
  std::uint8_t screenAtLastPresent[ScreenBytes] = {};  // the screen memory as the backend was last given it
};

extern ConsoleState Console;
