// What the console library needs from a display and a keyboard.
//
// Two backends implement it over the same screen memory: the terminal backend
// (terminal.h) for the real program, and the headless backend (headless.h) for
// tests. Exactly one is active (active_backend.h).
//
// Text mode and stream mode. Between EnterTextMode and LeaveTextMode the screen
// memory is what the user sees: the backend shows it when the program waits
// (Present). Outside text mode the user sees their own screen, and the console
// forwards each change it makes to the screen memory (the Stream* calls) so that
// the backend can write it at the terminal's cursor, as a stream of text.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/console/date_time.h"
#include "platform/console/screen_changes.h"

struct KeyEvent {
  enum Kind : std::uint8_t {
    Character,  // `code` is a plain key code (code page 437; Enter 13, Esc 27, ...)
    Extended,   // `code` is the scan code of an extended key (arrows, F1..F10, Alt+letter)
    Break,      // Ctrl+Break (Ctrl+C)
    Quit,       // the user ends the program where no screen can be seen (Esc while
                // the terminal is too small for it): a normal end, code 0
  };
  Kind kind;
  std::uint8_t code;
};

class ConsoleBackend {
 public:
  virtual ~ConsoleBackend() = default;

  // Video mode 3 was set: show the screen memory from now on.
  virtual void EnterTextMode() = 0;
  // Give the user's own screen back.
  virtual void LeaveTextMode() = 0;

  // Brings what the user sees up to date with the screen memory, the console's
  // cursor position (screen coordinates) and the BIOS cursor shape (bios.h).
  // Called when the program waits: before a key is read or waited for, and in Delay.
  // `changes` finds the cells that changed since they were last shown (the console's
  // comparison, which is the only one): a backend that shows the screen sends those,
  // or everything when what it shows is not known (just after it was opened).
  virtual void Present(int cursorColumn, int cursorRow, ScreenChanges& changes) = 0;

  // Waits up to `timeoutMs` milliseconds (0: do not wait; -1: as long as it takes)
  // for input and stores at most `capacity` decoded keys in `events`. Returns how
  // many were stored; 0 when the time ran out.
  virtual int ReadKeys(int timeoutMs, KeyEvent* events, int capacity) = 0;

  // Takes what input is waiting without waiting for more, for a check during long
  // work (Ctrl+Break must end the program there too). Unlike ReadKeys it never
  // stands for a wait of the program: a test's script gives it only a Ctrl+Break
  // that is next in line.
  virtual int PollInput(KeyEvent* events, int capacity) { return ReadKeys(0, events, capacity); }

  // Whether the display has a row below the 80 x 25 screen (a terminal taller than
  // 25 rows, in text mode), and the text it shows there from the next Present on:
  // host bytes, UTF-8 as host names are, outside the screen memory.
  virtual bool HasLineBelowScreen() { return false; }
  virtual void SetLineBelowScreen(std::string_view) {}

  // Milliseconds until the wall clock's next second (the idle KeyPressed waits no
  // longer than this, so a clock on the screen still changes every second).
  virtual int MillisecondsToNextSecond() = 0;

  virtual void Sleep(int milliseconds) = 0;
  virtual void StartTone(int hertz) = 0;
  virtual void StopTone() = 0;
  virtual LocalDateTime Now() = 0;

  // Stream mode (outside text mode) - each call follows the change it names, which
  // the console has already made in the screen memory. Coordinates are screen
  // coordinates, 1-based.
  // Cells column1..column2 of `row` were written (characters and attributes are in
  // the screen memory).
  virtual void StreamCells(int row, int column1, int column2) = 0;
  // The rows top..bottom between columns left..right moved up (lines > 0) or down
  // (lines < 0) by one line; the row that came free is blank in `attr`.
  virtual void StreamScroll(int left, int top, int right, int bottom, int lines,
                            std::uint8_t attr) = 0;
  // The console's cursor is now at (column, row).
  virtual void StreamCursor(int column, int row) = 0;
  // The bell character 07h was written.
  virtual void StreamBell() = 0;
};
