// The console library: a text window on the screen memory, a colour attribute,
// writing with wrapping and scrolling, and the keyboard, delays and tones.
//
// All coordinates are 1-based. The window's corners are screen coordinates; the
// cursor and every position given to MoveTo are relative to the window (1,1 = its
// top-left cell). Everything written goes to the screen memory (screen_memory.h)
// in `TextAttr`; the active backend (backend.h) shows it.
//
// Writing: a character is stored at the cursor and the cursor moves right; past the
// window's right edge it goes on at the left edge of the next row, and past the
// bottom row the window scrolls up one line (blank in TextAttr). So writing the
// bottom-right cell of a window scrolls it at once. Four bytes act as controls and
// store nothing: 07h rings the bell, 08h moves the cursor one column left (not past
// the left edge), 0Ah moves it one row down (scrolling at the bottom), 0Dh moves it
// to the left edge. Every other byte, 00h included, is stored as a glyph.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/console/window_rect.h"

// The console's current colour attribute: bits 0-3 foreground, 4-6 background,
// 7 blink. Read and assigned directly, as the whole byte.
extern std::uint8_t TextAttr;

// Makes (left, top)-(right, bottom) the window and puts the cursor at its top-left
// cell. Corners that are not a valid rectangle on the 80x25 screen (left > right,
// top > bottom, a corner outside 1..80 or 1..25) are ignored: nothing changes.
void SetWindow(int left, int top, int right, int bottom);
WindowRect GetWindow();

// Moves the cursor; a position outside the window is ignored.
void MoveTo(int x, int y);
int CursorX();
int CursorY();

// Blanks the whole window in TextAttr; the cursor goes to 1,1.
void ClearWindow();
// Blanks from the cursor to the window's right edge; the cursor stays.
void ClearToEnd();
// Inserts a blank line at the cursor row: the rows below move down and the window's
// bottom row is dropped. The cursor stays.
void InsertLine();
// Deletes the cursor row: the rows below move up and the bottom row is blanked.
void DeleteLine();

// TextAttr := (TextAttr & 70h) | (colour & 8Fh): colours 0..15, plus 80h for blink.
void SetForeground(int colour);
// TextAttr := (TextAttr & 8Fh) | ((colour & 7) << 4): a colour above 7 is taken mod 8.
void SetBackground(int colour);
// Sets / clears the intensity bit (08h) of TextAttr.
void Bright();
void Dim();

// Writes the bytes of `text` (code page 437) at the cursor, as described above.
void Write(std::string_view text);
void WriteChar(std::uint8_t character);
// Writes `text`, then carriage return and line feed.
void WriteLine(std::string_view text = {});

// True when a key code waits to be read. Never spins the processor: when no key
// waits it may wait for one - not at all after real work or a change of the screen,
// and up to the wall clock's next second when the program is idle (activity.h).
bool KeyPressed();

// True when a key code waits to be read, looking without any wait: for the loops
// that take the keys typed ahead between files and throw the rest away when they
// end, which a pause would hold up at their last file. The screen is sent at most
// 25 times a second by these looks; the next wait sends it in any case.
bool KeyWaiting();
// The next key code, waiting for one as long as it takes. An extended key gives 0,
// then its scan code at the next call. A Ctrl+Break typed by the user ends the
// program here with exit code 255, a Quit from the backend with exit code 0.
std::uint8_t ReadKey();

// For long work that reads no key (counting the lines of a file, a copy, a walk of
// a tree): looks at the input without waiting, and ends the program as a key read
// does when Ctrl+Break (or a Quit) came. Keys typed meanwhile stay queued.
void CheckBreak();

// Brings the display up to date, then waits `milliseconds`.
void Delay(int milliseconds);
// Brings the display up to date unless that was done within the last 25th of a
// second: for the box a loop shows for each of thousands of files, where sending
// every one would cost more than the file and no one could read them. After a
// pause (the first file, a slow one) the box goes out at once.
void ShowAtPace();
// Starts a tone of `hertz` (the terminal rings its bell once); NoSound ends it.
void Sound(int hertz);
void NoSound();

// Sets the 80x25 colour text mode (video mode 3): the screen memory is cleared in
// light grey on black, the whole screen becomes the window, TextAttr becomes 07h,
// the cursor goes to 1,1, and from now on the screen memory is what the user sees
// (the terminal switches to its alternate screen). Setting it again while it is set
// only does the clearing.
void SetTextMode();

// Gives the user's own screen back (the terminal leaves its alternate screen):
// from now on what the console writes goes, in colour, to the terminal's own
// screen at its cursor. Nothing is cleared or moved in the screen memory.
void LeaveTextMode();

// Before the text mode is set and after LeaveTextMode, console output goes to the
// user's screen as a stream; true between SetTextMode and LeaveTextMode.
bool InTextMode();

// The row below the 80 x 25 screen, where the terminal is taller than 25 rows: a line
// of host text (a host path, UTF-8 as the host has it) beside the screen memory,
// shown in the terminal's own characters. HasLineBelowScreen is false where there is
// no such row, and showing text there then changes nothing anyone sees.
bool HasLineBelowScreen();
void ShowLineBelowScreen(std::string_view hostText);

// Tests and start-up: the console as a fresh program finds it - the whole screen
// as the window, TextAttr 07h, the cursor at column 1 of `cursorRow`, no key queued,
// no Ctrl+Break pending, not in text mode. The screen memory is left as it is.
void ResetConsole(int cursorRow = 25);
