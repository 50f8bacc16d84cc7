#include "viewer/viewer_buffers.h"

#include <cstring>

#include "platform/heap.h"
#include "viewer/viewer_block.h"
#include "viewer/viewer_screen.h"
#include "viewer/viewer_state.h"
#include "viewer/viewer_status.h"

namespace {

// The buffers' sizes in bytes, each with its unused slot 0.
constexpr std::size_t BlockSizesBytes = sizeof(std::uint16_t) * (MaxBlocks + 1);
constexpr std::size_t LineLengthsBytes = sizeof(std::uint8_t) * (MaxBlockLines + 1);
constexpr std::size_t LineTextsBytes = sizeof(char*) * (MaxBlockLines + 1);
constexpr std::size_t ScreenLinesBytes = sizeof(ScreenLine) * (TextRows + 1);

void ObtainBuffers() {
  Viewer.BlockSizes = static_cast<std::uint16_t*>(GetMem(BlockSizesBytes));
  Viewer.LineLengths = static_cast<std::uint8_t*>(GetMem(LineLengthsBytes));
  Viewer.LineTexts = static_cast<char**>(GetMem(LineTextsBytes));
  Viewer.ScreenLines = static_cast<ScreenLine*>(GetMem(ScreenLinesBytes));
  // Blocks are loaded in order, so a count is always written before it is read;
  // zeroing them keeps the first FreeBlock empty.
  std::memset(Viewer.BlockSizes, 0, BlockSizesBytes);
}

}  // namespace

void StartViewer() {
  ObtainBuffers();
  Viewer.FirstColumn = 1;
  Viewer.CurrentBlock = 1;
  Viewer.LastBlock = MaxBlocks;
  Viewer.Redraws = 0;
  LoadBlock(1);
  int size = Viewer.BlockSizes[1];
  Viewer.TopLine = 1;
  Viewer.BottomLine = static_cast<std::uint16_t>(size < TextRows ? size : TextRows);
  // A first block cut this short by memory, with more of the file after it, is all
  // that can be shown: the rows below it are blank, and a block entered below them
  // would leave the view without a consistent part of either block.
  if (!Viewer.AtEnd && size < TextRows) Viewer.LastBlock = 1;
  FillScreenLines();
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
  FreeMem(Viewer.ScreenLines, ScreenLinesBytes);
  FreeMem(Viewer.LineTexts, LineTextsBytes);
  FreeMem(Viewer.LineLengths, LineLengthsBytes);
  FreeMem(Viewer.BlockSizes, BlockSizesBytes);
  Viewer.ScreenLines = nullptr;
  Viewer.LineTexts = nullptr;
  Viewer.LineLengths = nullptr;
  Viewer.BlockSizes = nullptr;
}
