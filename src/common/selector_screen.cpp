/*
 * Paints the directory selector in fixed windows: the list on the left, the scroll bar beside it,
 * the preview on the right. DrawSelectorFrame comes first because it clears the whole screen;
 * later calls repaint single panes. Window and colours are shared console state, so DrawPreview
 * relies on ClearPreview having just set them.
 */
#include "common/selector_screen.h"

#include "console/colours.h"
#include "platform/console/console.h"

namespace {

// Code page 437 glyphs of the scroll bar.
constexpr std::uint8_t ArrowUp = 0x1E, ArrowDown = 0x1F, Track = 0xBA, Thumb = 0xDB;

constexpr int TrackRows = 19;

constexpr std::string_view Title = "Select a directory";
constexpr std::string_view Help =
    "\x18\x19:to move   \x1B:CD..   \x1A:CD   ENTER:Selected Directory   ESC:Current Directory";

void UseColours(int foreground, int background) {
  SetForeground(foreground);
  SetBackground(background);
}

void DrawBottomLines() {
  UseColours(Colour::Yellow, Colour::Blue);
  MoveTo(1, 24);
  ClearToEnd();
  MoveTo(31, 24);
  Write(Title);
  WriteLine();
  ClearToEnd();
  MoveTo(2, 25);
  // 77 characters from column 2 end at column 78, short of the corner cell, whose writing would
  // scroll the screen.
  Write(Help);
}

void DrawScrollBar() {
  SetWindow(17, 3, 18, 23);
  UseColours(Colour::LightGrey, Colour::Black);
  ClearWindow();
  WriteChar(ArrowUp);
  for (int row = 2; row <= 20; ++row) {
    MoveTo(1, row);
    WriteChar(Track);
  }
  MoveTo(1, 21);
  WriteChar(ArrowDown);
}

int LeftRow(std::uint16_t index, std::uint16_t firstShown) { return index - firstShown + 1; }

}  // namespace

void DrawSelectorFrame() {
  SetWindow(1, 1, 80, 25);
  SetBackground(Colour::Black);
  ClearWindow();
  DrawBottomLines();
  DrawScrollBar();
}

void DrawSelectorHeader(std::string_view browsedDirectory) {
  SetWindow(1, 1, 80, 2);
  UseColours(Colour::White, Colour::Black);
  ClearWindow();
  MoveTo(10, 1);
  Write("Current Directory : ");
  Write(browsedDirectory);
  Write("\\");
}

void UseLeftListWindow() {
  SetWindow(1, 3, 15, 23);
  UseColours(Colour::Black, Colour::White);
}

void DrawLeftList(const BrowsedList& list, std::uint16_t firstShown) {
  UseLeftListWindow();
  ClearWindow();
  int last = firstShown + SelectorRows - 1;
  if (last > list.count) last = list.count;
  // With a count of 65535 a 16-bit counter would wrap to 0 and never end the loop.
  for (int j = firstShown; j <= last; ++j) {
    MoveTo(3, LeftRow(static_cast<std::uint16_t>(j), firstShown));
    Write(list.slot[j]);
  }
}

void DrawLeftEntry(const BrowsedList& list, std::uint16_t index, std::uint16_t firstShown,
                   bool highlight) {
  UseLeftListWindow();
  if (highlight) UseColours(Colour::White, Colour::Black);
  MoveTo(3, LeftRow(index, firstShown));
  Write(list.slot[index]);
}

// Integer division, so `count` must not be 0. Of 40 entries, entry 20 gives 380 / 40 = 9; entry 1
// gives 0, raised to 1.
int ThumbRow(std::uint16_t index, std::uint16_t count) {
  int row = TrackRows * index / count;
  return row < 1 ? 1 : row;
}

void DrawThumb(std::uint16_t index, std::uint16_t count, bool shown) {
  // One row below the scroll bar's window, so row 1 is the first track cell.
  SetWindow(17, 4, 18, 22);
  UseColours(Colour::LightGrey, Colour::Black);
  MoveTo(1, ThumbRow(index, count));
  WriteChar(shown ? Thumb : Track);
}

void ClearPreview() {
  SetWindow(18, 3, 80, 23);
  UseColours(Colour::Green, Colour::Black);
  ClearWindow();
  SetWindow(19, 3, 80, 23);
}

void DrawPreview(PreviewList& preview) {
  // Set even for an uncut list: with exactly 20 names `count` is 21, and the last name gives way
  // to the marker.
  preview.slot[PreviewListSlots] = MoreEntry;
  // Writing the 21st line scrolls the pane by one: the root entry leaves the top.
  for (int j = 1; j <= preview.count; ++j) WriteLine(preview.slot[j]);
}
