// What every box, menu and prompt does around itself: save the window state and the
// screen (on an image from the heap) before drawing, and give both back afterwards,
// so that the box vanishes without a trace.
#pragma once

#include <string_view>

#include "console/screen.h"

// One saved screen. `image` is null once the cover is taken off.
struct ScreenCover {
  WindowState window;  // the window, attribute and cursor before the box
  ScreenImage* image;  // the screen before the box, from the heap
};

// Saves the window state, obtains an image and saves the screen on it.
void CoverScreen(ScreenCover& cover);
// Puts the screen and the window state back and gives the image back.
void UncoverScreen(ScreenCover& cover);
// Puts the window state back and gives the image back, leaving the screen as it is:
// for a command that redraws the whole panel afterwards, or ends the program.
void DropCover(ScreenCover& cover);

// An alert box (yellow on red) at (left, top)-(right, bottom) with `title` and no
// footer, `message` written at the inside's (column, row), then one key is waited
// for (an extended key leaves its scan code for the next read). The screen and the
// window are given back afterwards.
void ShowAlert(int left, int top, int right, int bottom, std::string_view title,
               int column, int row, std::string_view message);
