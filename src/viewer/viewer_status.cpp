#include "viewer/viewer_status.h"

#include <charconv>
#include <string_view>

#include "platform/console/console.h"
#include "viewer/viewer_state.h"

namespace {

constexpr std::uint8_t StatusAttr = 0x70;   // black on light grey
constexpr std::uint8_t WarningAttr = 0xF0;  // the same, blinking
constexpr std::uint8_t TextAreaAttr = 0x1E; // yellow on blue

// The name field is 14 cells on the top row; writing its last cell would scroll the
// one-row window and blank the field, so a longer name shows its first 13 characters.
constexpr std::size_t NameRoom = 13;

// Writes `value` right-aligned in `width` columns; a wider number takes more.
void WriteNumber(std::uint32_t value, int width) {
  char digits[10];
  char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  int length = static_cast<int>(end - digits);
  for (int pad = length; pad < width; ++pad) WriteChar(' ');
  Write(std::string_view(digits, static_cast<std::size_t>(length)));
}

void OpenField(int left, int top, int right, int bottom, std::uint8_t attr) {
  SetWindow(left, top, right, bottom);
  TextAttr = attr;
}

void ShowMessage(std::string_view text, std::uint8_t attr) {
  OpenField(1, 25, 80, 25, attr);
  ClearToEnd();
  Write(text);
}

void ShowBuffer() {
  OpenField(15, 1, 59, 1, StatusAttr);
  ClearToEnd();
  Write("\xB3 BUFFER:");
  WriteNumber(Viewer.BlockSizes[Viewer.CurrentBlock], 6);
  Write(" <- lines -> ");
  WriteNumber(Viewer.TotalLines, 6);
  Write(":TOTAL \xB3");
}

void ShowHelp() {
  ShowMessage("\x18\x19\x1A\x1B PgUP PgDOWN", StatusAttr);
  MoveTo(60, 1);
  Write("ESC=Quit/Next File");
  OpenField(1, 1, 14, 1, StatusAttr);
  ClearToEnd();
  Write(Viewer.name.View().substr(0, NameRoom));
}

void ShowPosition() {
  OpenField(60, 1, 80, 1, StatusAttr);
  WriteNumber(Viewer.FirstColumn, 3);
  Write("::");
  WriteNumber(BottomRowLineNumber(), 0);
  if (Viewer.AtEnd && Viewer.BottomLine == Viewer.BlockSizes[Viewer.CurrentBlock]) Write(" (EOF)");
  ClearToEnd();
}

}  // namespace

void ShowViewerStatus(ViewerStatus kind) {
  switch (kind) {
    case ViewerStatus::Buffer: ShowBuffer(); break;
    case ViewerStatus::Help: ShowHelp(); break;
    case ViewerStatus::Reading: ShowMessage("Reading file...", StatusAttr); break;
    case ViewerStatus::Position: ShowPosition(); break;
    case ViewerStatus::Counting:
      ShowMessage("Reading file...Counting lines...Please Wait", StatusAttr);
      break;
    case ViewerStatus::TooLong:
      ShowMessage("---- FILE IS TOO LONG -----     ...Press ESC to exit...", WarningAttr);
      break;
    case ViewerStatus::NoMemory:
      ShowMessage("---- NOT ENOUGH MEMORY FOR THE REST OF THE FILE ----", WarningAttr);
      break;
  }
}

std::uint32_t BottomRowLineNumber() {
  std::uint32_t before = LinesUpTo(Viewer.CurrentBlock - 1);
  int size = Viewer.BlockSizes[Viewer.CurrentBlock];
  int top = Viewer.TopLine;
  int bottom = Viewer.BottomLine;
  int shown = bottom - top + 1;
  bool lowerPart = top == 1 && shown < TextRows;  // came down: the rows above are the block before
  if ((top == 1 && bottom == size) || shown == TextRows || lowerPart) {
    return before + static_cast<std::uint32_t>(bottom);
  }
  // Came up: the current block's part is at the top, the next block's lines below it.
  return before + static_cast<std::uint32_t>(top + TextRows - 1);
}

void ClearTextArea() {
  TextAttr = TextAreaAttr;
  SetWindow(1, 2, 80, 24);
  ClearWindow();
}
