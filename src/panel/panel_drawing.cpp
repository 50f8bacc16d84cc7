#include "panel/panel_drawing.h"

#include "console/screen.h"
#include "panel/entry_texts.h"
#include "panel/panel.h"
#include "platform/console.h"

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

}  // namespace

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
  if (DateOrSize == "date") {
    Write(DateTimeText(entry.time));
  } else {
    Write(SizeText(entry.size));
  }
  Write(" ");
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
