#include "viewer/viewer_buffers.h"

#include <cstring>

#include "platform/pc/heap.h"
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

// Each buffer is zeroed as soon as it is had: blocks are loaded in order, so a count
// is always written before it is read, and zeros keep the first FreeBlock empty; a
// line's piece is non-null exactly while it is out, which lets AbandonViewer give
// back what a program ended in the middle of a load leaves.
void ObtainBuffers() {
  Viewer.BlockSizes = static_cast<std::uint16_t*>(GetMem(BlockSizesBytes));
  std::memset(Viewer.BlockSizes, 0, BlockSizesBytes);
  Viewer.LineLengths = static_cast<std::uint8_t*>(GetMem(LineLengthsBytes));
  std::memset(Viewer.LineLengths, 0, LineLengthsBytes);
  Viewer.LineTexts = static_cast<char**>(GetMem(LineTextsBytes));
  std::memset(static_cast<void*>(Viewer.LineTexts), 0, LineTextsBytes);
  Viewer.ScreenLines = static_cast<ScreenLine*>(GetMem(ScreenLinesBytes));
}

template <typename T>
void FreeBuffer(T*& buffer, std::size_t bytes) {
  if (buffer != nullptr) FreeMem(buffer, bytes);
  buffer = nullptr;
}

// Gives back the four buffers (those that were had).
void FreeBuffers() {
  FreeBuffer(Viewer.ScreenLines, ScreenLinesBytes);
  FreeBuffer(Viewer.LineTexts, LineTextsBytes);
  FreeBuffer(Viewer.LineLengths, LineLengthsBytes);
  FreeBuffer(Viewer.BlockSizes, BlockSizesBytes);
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

void AbandonViewer() {
  if (Viewer.LineTexts != nullptr) {
    for (int i = 1; i <= MaxBlockLines; ++i) {
      if (Viewer.LineTexts[i] != nullptr) FreeMem(Viewer.LineTexts[i], Viewer.LineLengths[i]);
      Viewer.LineTexts[i] = nullptr;
    }
  }
  FreeBuffers();
  AbandonTextFile(Viewer.file);
}
