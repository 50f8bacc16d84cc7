// Text mode on the terminal: the screen memory drawn through ncurses on the
// alternate screen, only the cells that changed since the last time (as the
// console's comparison found them: ncurses is handed nothing else), with one
// doupdate() per call. A terminal smaller than 80 x 25 shows a one-line notice
// instead until it is made large enough.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/console/screen_changes.h"

// Opens ncurses on the given streams (the first time) or resumes it after
// SuspendScreen: the alternate screen, everything drawn again. `rows` and
// `columns` are the terminal's size now (it may have changed while suspended).
bool ResumeScreen(std::FILE* output, std::FILE* input, int rows, int columns);
// Back to the user's screen (endwin: the alternate screen is left, the cursor
// restored); the terminal's modes stay as they were before ResumeScreen.
void SuspendScreen();
// Ends ncurses for good (after SuspendScreen).
void CloseScreen();

// Draws the cells of `changes` and the cursor (cursorShape: the BIOS cursor shape
// word); every cell instead after a resume, or without `changes` (a resize), when
// what the terminal shows is not known.
void DrawScreen(int cursorColumn, int cursorRow, std::uint16_t cursorShape,
                ScreenChanges* changes);
// Takes the terminal's new size and draws everything again.
void ResizeScreen(int rows, int columns, std::uint16_t cursorShape);

// Rings the bell through ncurses.
void ScreenBeep();

// The size check and the notice shown on a terminal too small for the screen, in
// lines that fit the terminal, whatever its size.
bool TerminalTooSmall(int rows, int columns);
std::vector<std::string> ResizeNotice(int rows, int columns);

// True while the notice stands in place of the screen: keys typed then would act
// unseen.
bool ScreenHidden();

// Whether the terminal now has a row below the screen: the screen is shown, not the
// notice of a terminal too small, and the terminal is taller than it.
bool HasRowBelowScreen();

// The cursor state for a shape word: 0 hidden, 1 underline, 2 block (curs_set).
int CursorVisibility(std::uint16_t cursorShape);
