#include "viewer/viewer_ends.h"

#include "platform/console/console.h"
#include "viewer/viewer_block.h"
#include "viewer/viewer_moves.h"
#include "viewer/viewer_screen.h"
#include "viewer/viewer_state.h"
#include "viewer/viewer_status.h"

namespace {

int CurrentSize() { return Viewer.BlockSizes[Viewer.CurrentBlock]; }

// The view on the current block's last lines. A block of 23 lines or more fills the
// rows alone; a shorter one (the file's last block, entered from the one before it,
// or the first) is reached line by line, keeping the rows above it.
void GoToBlockFoot() {
  int size = CurrentSize();
  if (size < TextRows) {
    while (Viewer.BottomLine != size) ViewerLineDown();
    return;
  }
  ShowBlockFrom(size - TextRows + 1);
}

}  // namespace

void ViewerFirstPage() {
  ThrowAwayWaitingKey();
  if (Viewer.CurrentBlock != 1) {
    LoadBlock(1);
    Viewer.CurrentBlock = 1;
    ShowViewerStatus(ViewerStatus::Buffer);
  }
  ShowBlockFrom(1);
  RedrawText();
}

void ViewerLastPage() {
  ThrowAwayWaitingKey();
  Viewer.RedrawOn = false;
  // The first block entered is read from the file as it is now; each one after it
  // follows on from there.
  Viewer.NextLineBlock = 0;
  Viewer.ReadingOn = true;
  for (;;) {
    GoToBlockFoot();
    if (Viewer.AtEnd || Viewer.CurrentBlock >= Viewer.LastBlock) break;
    std::uint16_t block = Viewer.CurrentBlock;
    ViewerLineDown();  // into the next block, unless it cannot be entered
    if (Viewer.CurrentBlock == block) break;
  }
  Viewer.ReadingOn = false;
  Viewer.RedrawOn = true;
  RedrawText();
}
