/*
 * Copies the visible columns of the stored lines into screen memory, a character and an attribute
 * byte per cell, unless drawing is off.
 */
#include "viewer/viewer_screen.h"

#include "platform/pc/screen_memory.h"
#include "viewer/viewer_state.h"
#include "viewer/viewer_status.h"

namespace {
constexpr std::uint8_t TextAreaAttr = 0x1E;  // yellow on blue
// At FirstColumn 176 the last index read is 175 + 79 = 254.
static_assert(LastFirstColumn - 1 + ScreenColumns <= MaxLineLength,
              "the rightmost view must stay inside the screen lines");
}  // namespace

void DrawTextRow(int i) {
  const char* chars = Viewer.ScreenLines[i].chars + (Viewer.FirstColumn - 1);
  // Screen row 1 holds the status fields, hence i + 1.
  std::uint8_t* cell = ScreenMemory + CellOffset(1, i + 1);
  for (int x = 0; x < ScreenColumns; ++x) {
    cell[2 * x] = static_cast<std::uint8_t>(chars[x]);
    cell[2 * x + 1] = TextAreaAttr;
  }
}

void RedrawText() {
  if (!Viewer.RedrawOn) return;
  for (int i = 1; i <= TextRows; ++i) DrawTextRow(i);
  ShowViewerStatus(ViewerStatus::Position);
  ++Viewer.Redraws;
}
