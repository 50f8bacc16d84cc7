// The viewer's status fields: the name, buffer and position fields on the top row,
// and the help row or a message on the bottom row.
//
// Each kind sets the console window to its field and TextAttr to its attribute,
// writes, and leaves window and attribute so.
#pragma once

#include <cstdint>

enum class ViewerStatus : std::uint8_t {
  Buffer,    // (15,1)-(59,1): the current block's lines and the file's total
  Help,      // (1,25)-(80,25) the keys, then (1,1)-(14,1) the file name
  Reading,   // (1,25)-(80,25): a block is being read
  Position,  // (60,1)-(80,1): the first column shown and the line on the bottom text row
  Counting,  // (1,25)-(80,25): the lines are being counted
  TooLong,   // (1,25)-(80,25), blinking: the file has too many lines to be shown
  NoMemory,  // (1,25)-(80,25), blinking: the rest of the file cannot be held
};

void ShowViewerStatus(ViewerStatus kind);

// The number, counted from 1 over the whole file, of the line on the bottom text
// row, or of the file's last line when the rows below it are blank.
std::uint32_t BottomRowLineNumber();

// Blanks the 23 text rows in yellow on blue; leaves the window on them.
void ClearTextArea();
