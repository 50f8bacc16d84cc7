#include "panel/status_lines.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "console/screen.h"
#include "core/menu_bar.h"
#include "core/path_texts.h"
#include "panel/entry_texts.h"
#include "panel/panel_state.h"
#include "platform/console/console.h"
#include "platform/dos/dos.h"

namespace {

constexpr std::uint8_t LabelAttr = 0x1F;   // white on blue
constexpr std::uint8_t NumberAttr = 0x1E;  // yellow on blue

constexpr int TotalsRow = 24;
constexpr int FieldRow = 25;
constexpr int FieldRight = 46;
constexpr int SortColumn = 47;

// Bytes as whole Ko, right-aligned in 8 characters; a longer number widens the field.
// The division truncates towards zero, so the -1 of an unreadable drive shows 0.
ShortText<24> KoText(std::int64_t bytes) {
  char text[32];
  std::snprintf(text, sizeof text, "%8lld", static_cast<long long>(bytes / 1024));
  return text;
}

// Writes in `attr` as much of `text` as `room` allows, and takes it from `room`.
void WriteWithin(std::string_view text, std::uint8_t attr, int& room) {
  TextAttr = attr;
  std::size_t fits = text.size() < static_cast<std::size_t>(room) ? text.size()
                                                                   : static_cast<std::size_t>(room);
  Write(text.substr(0, fits));
  room -= static_cast<int>(fits);
}

void DrawTotalsLine() {
  SetWindow(1, TotalsRow, ScreenColumns, TotalsRow);
  TextAttr = LabelAttr;
  ClearToEnd();
  TextAttr = NumberAttr;
  Write(KoText(TotalBytes));
  TextAttr = LabelAttr;
  Write(" Ko in ");
  ShortText<67> directory = CurrentDirectoryText();
  // A line longer than the row wraps and scrolls its one-row window, as the console
  // does: the row then shows what follows the 80th character.
  Write(PathInDirectory(directory.View(), FileFilter.View()));
  if (FilesLeftOut > 0) {
    TextAttr = NumberAttr;
    Write(" +" + std::to_string(FilesLeftOut));
    TextAttr = LabelAttr;
    Write(" not shown");
  }
}

// The free-space and selection field. Its one-row window would scroll away the whole
// field if a character reached its last cell, which wide numbers (a free space of a
// hundred million Ko or more) would do; so what does not fit before that cell is left
// out, and the numbers stay readable.
void DrawSpaceField() {
  SetWindow(1, FieldRow, FieldRight, FieldRow);
  ClearToEnd();
  int room = FieldRight - 1;
  WriteWithin("Free : ", LabelAttr, room);
  WriteWithin(KoText(dos::GetDiskSpace(0).free), NumberAttr, room);
  WriteWithin(" Ko - Selected : ", LabelAttr, room);
  WriteWithin(KoText(SelectedBytes), NumberAttr, room);
  WriteWithin(" Ko -", LabelAttr, room);
}

}  // namespace

void DrawTotalsLines() {
  WindowState saved;
  SaveWindowState(saved);
  DrawTotalsLine();
  DrawSpaceField();
  RestoreWindowState(saved);
}

void DrawStatusLines() {
  WindowState saved;
  SaveWindowState(saved);
  SetWindow(1, 1, ScreenColumns, ScreenRows);
  MoveTo(1, 1);
  TextAttr = LabelAttr;
  ShowMenuBar(0);
  DrawTotalsLines();
  MoveTo(SortColumn, FieldRow);
  TextAttr = LabelAttr;
  ClearToEnd();
  Write("SORT:");
  Write(SortName);
  RestoreWindowState(saved);
}
