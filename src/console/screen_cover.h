// What every box, menu and prompt does around itself: save the window state and the
// screen (on an image from the heap) before drawing, and give both back afterwards,
// so that the box vanishes without a trace.
#pragma once

#include <string_view>

#include "console/screen.h"
#include "platform/pc/heap.h"

// One saved screen, the box's for as long as the cover lives. Making it covers the
// screen: it saves the window state, obtains an image from the heap (halting with
// 203 when the heap cannot give one) and saves the screen on it. When the cover
// ends it takes itself off as UncoverScreen does, unless that was done already or
// the cover was dropped; a cover ended by the program halting (Ctrl+Break or a
// fatal error while the box is open: the exit procedures have already given the
// user's screen back) only gives its image back and draws nothing. Moving a cover
// hands the saved screen on; the cover moved from holds nothing.
class ScreenCover {
 public:
  ScreenCover();
  ~ScreenCover();
  ScreenCover(ScreenCover&& other) noexcept;
  ScreenCover& operator=(ScreenCover&&) = delete;
  ScreenCover(const ScreenCover&) = delete;
  ScreenCover& operator=(const ScreenCover&) = delete;

 private:
  friend void UncoverScreen(ScreenCover& cover);
  friend void DropCover(ScreenCover& cover);

  WindowState window_;            // the window, attribute and cursor before the box
  HeapArray<ScreenImage> image_;  // the screen before the box; empty once taken off
  int unwinding_;                 // exceptions in flight when the cover was made
};

// Puts the screen and the window state back and gives the image back, before the
// cover ends: for a box taken off while its caller goes on. Nothing when the cover
// holds nothing any more.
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
