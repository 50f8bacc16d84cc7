#include "console/boxes.h"

#include <cstdint>
#include <string>

#include "platform/console/console.h"

namespace {

// Double-line frame characters of code page 437.
constexpr std::uint8_t TopLeft = 0xC9, TopRight = 0xBB, BottomLeft = 0xC8, BottomRight = 0xBC;
constexpr std::uint8_t Horizontal = 0xCD, Vertical = 0xBA;

void PutAt(int column, int row, std::uint8_t character) {
  MoveTo(column, row);
  WriteChar(character);
}

// The corners. Writing the bottom-right cell scrolls the window up one line; the
// blank line inserted at the top straight afterwards moves everything back down, so
// the corner ends in its cell and every inside cell holds what it held before.
void DrawCorners(int width, int height) {
  PutAt(width, height, BottomRight);
  MoveTo(1, 1);
  InsertLine();
  PutAt(1, height, BottomLeft);
  PutAt(1, 1, TopLeft);
  PutAt(width, 1, TopRight);  // last column of row 1: the cursor wraps, nothing scrolls
}

// The top and bottom edges in one write each (they end before the last column, so
// nothing wraps or scrolls): a box opened for each of many files draws fast.
void DrawEdges(int width, int height) {
  if (width > 2) {
    std::string edge(static_cast<std::size_t>(width - 2), static_cast<char>(Horizontal));
    MoveTo(2, 1);
    Write(edge);
    MoveTo(2, height);
    Write(edge);
  }
  for (int row = 2; row <= height - 1; ++row) PutAt(1, row, Vertical);
  for (int row = 2; row <= height - 1; ++row) PutAt(width, row, Vertical);
}

// A title or footer sits between the corners: at most width - 2 characters, so that
// it never covers a corner and a footer never reaches the bottom-right cell, whose
// writing would scroll the box.
std::string_view FitBetweenCorners(std::string_view text, int width) {
  std::size_t room = width > 2 ? static_cast<std::size_t>(width - 2) : 0;
  return text.substr(0, room);
}

// Centres `text` on `row` of a box `width` wide; an odd spare blank goes right.
void WriteCentred(std::string_view text, int width, int row) {
  if (text.empty()) return;
  text = FitBetweenCorners(text, width);
  if (text.empty()) return;
  MoveTo((width - static_cast<int>(text.size())) / 2 + 1, row);
  Write(text);
}

}  // namespace

void DrawFrame() {
  WindowRect window = GetWindow();
  int width = window.right - window.left + 1;
  int height = window.bottom - window.top + 1;
  DrawCorners(width, height);
  DrawEdges(width, height);
}

void OpenBox(int left, int top, int right, int bottom, std::string_view title,
             std::string_view footer, int foreground, int background) {
  SetWindow(left, top, right, bottom);
  SetForeground(foreground);
  SetBackground(background);
  ClearWindow();
  DrawFrame();
  int width = right - left + 1;
  WriteCentred(title, width, 1);
  WriteCentred(footer, width, bottom - top + 1);
  SetWindow(left + 1, top + 1, right - 1, bottom - 1);
}

void OpenAlertBox(int left, int top, int right, int bottom, std::string_view title,
                  std::string_view footer) {
  OpenBox(left, top, right, bottom, title, footer, AlertForeground, AlertBackground);
}

void OpenDialogBox(int left, int top, int right, int bottom, std::string_view title,
                   std::string_view footer) {
  OpenBox(left, top, right, bottom, title, footer, DialogForeground, DialogBackground);
}

void WriteHotText(std::string_view text, bool bright, int openColour, int closeColour) {
  for (char c : text) {
    if (c == '(') {
      SetForeground(openColour);
    } else if (c == ')') {
      SetForeground(closeColour);
    } else {
      if (bright) {
        Bright();
      } else {
        Dim();
      }
      WriteChar(static_cast<std::uint8_t>(c));
    }
  }
}
