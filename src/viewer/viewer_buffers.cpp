#include "viewer/viewer_buffers.h"

#include "viewer/viewer_block.h"
#include "viewer/viewer_screen.h"
#include "viewer/viewer_state.h"
#include "viewer/viewer_status.h"

namespace {

// Every buffer starts zeroed: blocks are loaded in order, so a count is always
// written before it is read, and zeros keep the first FreeBlock empty.
void ObtainBuffers() {
  Viewer.BlockSizes = HeapArray<std::uint16_t>(MaxBlocks + 1);
  Viewer.BlockLines.Obtain();
  Viewer.ScreenLines = HeapArray<ScreenLine>(TextRows + 1);
}

void FreeBuffers() {
  Viewer.ScreenLines.Free();
  Viewer.BlockLines.Free();
  Viewer.BlockSizes.Free();
}

}  // namespace

void StartViewer() {
  ObtainBuffers();
  Viewer.FirstColumn = 1;
  Viewer.CurrentBlock = 1;
  Viewer.LastBlock = MaxBlocks;
  Viewer.Redraws = 0;
  Viewer.ReadingOn = false;
  LoadBlock(1);
  int size = Viewer.BlockSizes[1];
  ShowBlockFrom(1);
  // A first block cut this short by memory, with more of the file after it, is all
  // that can be shown: the rows below it are blank, and a block entered below them
  // would leave the view without a consistent part of either block.
  if (!Viewer.AtEnd && size < TextRows) Viewer.LastBlock = 1;
  Viewer.RedrawOn = true;
  ShowViewerStatus(ViewerStatus::Help);
  // Said at once: nothing below the shown lines can be reached, and the user must
  // not take that for the end of the file.
  if (Viewer.LastBlock == 1 && !Viewer.AtEnd) ShowViewerStatus(ViewerStatus::NoMemory);
  ShowViewerStatus(ViewerStatus::Buffer);
  RedrawText();
}

void ReleaseViewer() {
  FreeBlock();
  FreeBuffers();
}

ViewerHold::~ViewerHold() {
  FreeBuffers();
  AbandonTextFile(Viewer.file);
}
