#include "viewer/viewer_moves.h"

#include <algorithm>
#include <cstring>

#include "platform/console/console.h"
#include "viewer/viewer_block.h"
#include "viewer/viewer_screen.h"
#include "viewer/viewer_state.h"
#include "viewer/viewer_status.h"

namespace {

int CurrentSize() { return Viewer.BlockSizes[Viewer.CurrentBlock]; }
int ShownOfBlock() { return Viewer.BottomLine - Viewer.TopLine + 1; }

// The file has no line after the current block any more (it was cut while it was
// viewed): the block is read again and its end is the end of the file, and a view
// that reached below its new end moves up to it.
void EndAtCurrentBlock(int from) {
  LoadBlock(from);
  Viewer.CurrentBlock = static_cast<std::uint16_t>(from);
  Viewer.LastBlock = static_cast<std::uint16_t>(from);
  Viewer.AtEnd = true;
  ShowViewerStatus(ViewerStatus::Buffer);
  int size = CurrentSize();
  if (Viewer.BottomLine > size || Viewer.TopLine > size) ShowBlockFrom(std::max(1, size - TextRows + 1));
  RedrawText();
}

// Loads the block after the current one and places the view's part in it, the rows
// above keeping the lines of the block left. A block that does not reach the end of
// the file and holds fewer than 23 lines (short memory) is not entered: a view could
// then span three blocks. The current block is loaded again instead and ends what can
// be shown. A block without any line (the file was cut since it was counted) ends
// the file at the current block. True when the view moved into the next block.
bool EnterNextBlock() {
  int from = Viewer.CurrentBlock;
  LoadBlock(from + 1);
  Viewer.CurrentBlock = static_cast<std::uint16_t>(from + 1);
  if (CurrentSize() == 0 && Viewer.AtEnd) {
    EndAtCurrentBlock(from);
    return false;
  }
  if (!Viewer.AtEnd && CurrentSize() < TextRows) {
    LoadBlock(from);
    Viewer.CurrentBlock = static_cast<std::uint16_t>(from);
    Viewer.LastBlock = static_cast<std::uint16_t>(from);
    ShowViewerStatus(ViewerStatus::NoMemory);
    return false;
  }
  ShowViewerStatus(ViewerStatus::Buffer);
  if (ShownOfBlock() < TextRows) {
    // Came up into the block before: the rows below it were this block's first lines.
    Viewer.BottomLine = static_cast<std::uint16_t>(TextRows - (Viewer.BottomLine - Viewer.TopLine));
  } else {
    Viewer.BottomLine = 1;
  }
  Viewer.TopLine = 1;
  return true;
}

void LoadAsCurrent(int b) {
  LoadBlock(b);
  Viewer.CurrentBlock = static_cast<std::uint16_t>(b);
}

// The block above, read again, now reaches the end of the file: the file was cut
// since the view came down past it, and the lines on screen are gone. The view goes
// to the file's last page as it is now, which no block below can follow. A last
// block shorter than the rows starts its page in the block before it, reached line
// by line as End does.
void EndAfterCut() {
  while (CurrentSize() == 0 && Viewer.CurrentBlock > 1) LoadAsCurrent(Viewer.CurrentBlock - 1);
  Viewer.LastBlock = Viewer.CurrentBlock;
  int size = CurrentSize();
  if (size >= TextRows || Viewer.CurrentBlock == 1) {
    ShowBlockFrom(std::max(1, size - TextRows + 1));
  } else {
    LoadAsCurrent(Viewer.CurrentBlock - 1);
    ShowBlockFrom(std::max(1, CurrentSize() - TextRows + 1));
    bool redraw = Viewer.RedrawOn;
    Viewer.RedrawOn = false;
    for (int line = 0; line < size; ++line) ViewerLineDown();
    Viewer.RedrawOn = redraw;
  }
  ShowViewerStatus(ViewerStatus::Buffer);
}

// Loads the block before the current one and places the view's part in it, the rows
// below keeping the lines of the block left. That block holds at least 23 lines: it
// does not reach the end of the file, and was entered before; unless the file was
// cut meanwhile, and then the view is on its new end. True when the view moved into
// the block before.
bool EnterPreviousBlock() {
  int shown = ShownOfBlock();
  int bottom = Viewer.BottomLine;
  LoadAsCurrent(Viewer.CurrentBlock - 1);
  if (Viewer.AtEnd) {
    EndAfterCut();
    return false;
  }
  ShowViewerStatus(ViewerStatus::Buffer);
  int size = CurrentSize();
  Viewer.TopLine = static_cast<std::uint16_t>(shown < TextRows ? size - TextRows + bottom : size);
  Viewer.BottomLine = static_cast<std::uint16_t>(size);
  return true;
}

void ShiftScreenUp() {
  std::memmove(&Viewer.ScreenLines[1], &Viewer.ScreenLines[2], sizeof(ScreenLine) * (TextRows - 1));
  PaddedLine(Viewer.BottomLine, Viewer.ScreenLines[TextRows]);
}

void ShiftScreenDown() {
  std::memmove(&Viewer.ScreenLines[2], &Viewer.ScreenLines[1], sizeof(ScreenLine) * (TextRows - 1));
  PaddedLine(Viewer.TopLine, Viewer.ScreenLines[1]);
}

}  // namespace

void ViewerLineDown() {
  if (Viewer.BottomLine != CurrentSize()) {
    // Came down into this block: its part grows at the bottom; otherwise it moves.
    if (!(Viewer.TopLine == 1 && ShownOfBlock() < TextRows)) ++Viewer.TopLine;
    ++Viewer.BottomLine;
  } else if (Viewer.AtEnd || Viewer.CurrentBlock >= Viewer.LastBlock) {
    return;
  } else if (!EnterNextBlock()) {
    return;
  }
  ShiftScreenUp();
  RedrawText();
}

void ViewerLineUp() {
  if (Viewer.TopLine != 1) {
    // Came up into this block: its part grows at the top; otherwise it moves.
    if (!(Viewer.BottomLine == CurrentSize() && ShownOfBlock() < TextRows)) --Viewer.BottomLine;
    --Viewer.TopLine;
  } else if (Viewer.CurrentBlock == 1) {
    return;
  } else if (!EnterPreviousBlock()) {
    RedrawText();
    return;
  }
  ShiftScreenDown();
  RedrawText();
}

void ViewerPageDown() {
  ThrowAwayWaitingKey();
  Viewer.RedrawOn = false;
  for (int step = 0; step < TextRows; ++step) ViewerLineDown();
  Viewer.RedrawOn = true;
  RedrawText();
}

void ViewerPageUp() {
  ThrowAwayWaitingKey();
  Viewer.RedrawOn = false;
  for (int step = 0; step < TextRows; ++step) ViewerLineUp();
  Viewer.RedrawOn = true;
  RedrawText();
}
