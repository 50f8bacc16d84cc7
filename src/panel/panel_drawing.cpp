#include "panel/panel_drawing.h"

#include <string_view>

#include "console/screen.h"
#include "panel/entry_texts.h"
#include "panel/panel_state.h"
#include "platform/console/console.h"

namespace {

constexpr std::string_view NoFileText = "*** NO FILE ***";
// The cursor bar's background: magenta, no blink.
constexpr std::uint8_t BarBackground = 0x50;

void DrawNoFileText() {
  MoveTo(1, 1);
  SetForeground(7);
  SetBackground(0);
  Write(NoFileText);
}

// The last panel column an entry line may reach: the end of its half of the row, and
// never the window's last column, where a write wraps the cursor into the next row or,
// on the bottom row, scrolls the whole panel. A line reaches it only with a size of 14
// digits or more, which 64-bit sizes allow.
int EntryLastColumn(int column) {
  int halfEnd = column + ScreenColumns / 2 - 1;
  return halfEnd < ScreenColumns - 1 ? halfEnd : ScreenColumns - 1;
}

// Writes as much of `text` as fits from the cursor up to `lastColumn`.
void WriteUpTo(std::string_view text, int lastColumn) {
  int room = lastColumn - CursorX() + 1;
  if (room <= 0) return;
  Write(text.substr(0, static_cast<std::size_t>(room)));
}

}  // namespace

int EntryColumn(std::uint16_t index) {
  if (FileCount == 0) return 0;
  return ((index - FirstShown) % 2 != 0) ? 41 : 1;
}

int EntryRow(std::uint16_t index) {
  if (FileCount == 0) return 0;
  return (index - FirstShown) / 2 + 1;
}

std::uint16_t LastShown() {
  if (FileCount - FirstShown + 1 >= PageEntries) {
    return static_cast<std::uint16_t>(FirstShown + PageEntries - 1);
  }
  return FileCount;
}

void DrawEntry(int column, int row, std::uint16_t index) {
  if (index == 0) {
    DrawNoFileText();
    return;
  }
  const FileEntry& entry = FileTable[index];
  SetForeground(entry.colour);
  SetBackground(0);
  MoveTo(column, row);
  if (entry.selected) {
    // Inverted: black on the entry's colour, which the background takes mod 8.
    SetForeground(0);
    SetBackground(entry.colour);
  }
  Write(PaddedBaseName(entry.name));
  Write(" ");
  MoveTo(column + 9, row);
  Write(PaddedExtension(entry.name));
  Write("  ");
  MoveTo(column + 14, row);
  Write(AttributeText(entry.attributes));
  Write(" ");
  MoveTo(column + 19, row);
  int lastColumn = EntryLastColumn(column);
  if (DateOrSize == "date") {
    WriteUpTo(DateTimeText(entry.time), lastColumn);
  } else {
    WriteUpTo(SizeTextWithin(entry.size, lastColumn - CursorX() + 1), lastColumn);
  }
  WriteUpTo(" ", lastColumn);
  if (entry.selected) {
    SetForeground(entry.colour);
    SetBackground(0);
  }
}

void DrawRow(std::uint16_t index) {
  if (index == 0) return;
  int first = index % 2 != 0 ? index : index - 1;  // rounded down to odd
  int last = first + 1;                              // rounded up to even
  int lastShown = LastShown();
  for (int k = first; k <= last && k <= lastShown; ++k) {
    auto entry = static_cast<std::uint16_t>(k);
    DrawEntry(EntryColumn(entry), EntryRow(entry), entry);
  }
}

void DrawPanel() {
  SetWindow(1, PanelTop, ScreenColumns, PanelBottom);
  SetBackground(0);
  ClearWindow();
  int lastShown = LastShown();
  for (int k = FirstShown; k <= lastShown; k += 2) DrawRow(static_cast<std::uint16_t>(k));
  ClearToEnd();
}

void HighlightCursor() {
  if (FileCount == 0) return;
  int x = EntryColumn(CursorIndex);
  int screenRow = EntryRow(CursorIndex) + PanelTop - 1;
  for (int column = x; column < x + BarWidth; ++column) {
    SetCellAttr(column, screenRow, static_cast<std::uint8_t>(GetCellAttr(column, screenRow) % 16 + BarBackground));
  }
}
