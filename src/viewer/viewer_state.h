// The text viewer's state while one file is shown, and its limits. One instance,
// `Viewer`; this header is its only home.
//
// The file's lines fall into blocks of at most MaxBlockLines consecutive lines:
// block b is the BlockSizes[b] lines after the first LinesUpTo(b - 1). Only the
// current block is in memory, each line in a piece of the heap of its own length.
// ScreenLines holds the 23 lines on the text rows, which are always consecutive lines
// of the file; TopLine .. BottomLine is the part of them that belongs to the current
// block. When the view straddles a block boundary the other block's lines stay on
// screen although that block is no longer in memory:
//  - came down into the block: TopLine = 1 and fewer than 23 of its lines shown;
//  - came up into the block: BottomLine = BlockSizes[CurrentBlock] and fewer than 23;
//  - otherwise 23 of its lines are shown, or it is the first block, shorter than 23
//    lines, and the rows below its end are blank.
// This holds because the view never moves into a block that is shorter than 23 lines
// unless that block reaches the end of the file (LastBlock): a view of 23 rows then
// spans at most two blocks.
//
// Every block is loaded with the same free memory (nothing but the viewer takes or
// gives back heap blocks while it runs, and it frees the current block before
// loading the next), so loading a block again gives it the lines it had before.
#pragma once

#include <cstddef>
#include <cstdint>

#include "console/short_text.h"
#include "platform/dos/dos_file_stamp.h"
#include "platform/pc/heap.h"
#include "viewer/block_lines.h"
#include "viewer/text_file.h"

inline constexpr int MaxBlocks = 500;                // blocks in one file
inline constexpr std::uint32_t MaxFileLines = 2500000;  // longer files are refused
inline constexpr int TextRows = 23;                  // text rows on the screen (rows 2..24)
inline constexpr std::size_t LineReserve = 260;      // a block ends when no more is free
inline constexpr int ColumnStep = 5;                 // Left and Right shift by this much
inline constexpr int LastFirstColumn = 176;          // shows characters 176..255

// One screen line: the characters 1..255 of a line of the file, blank-padded.
struct ScreenLine {
  char chars[MaxLineLength];
};

struct ViewerState {
  TextFile file;              // the viewed file, open from ViewFile's open to its close
  ShortText<79> name;         // the name given to ViewFile, used to open the file again
  std::uint32_t TotalLines;   // lines of the whole file, counted at entry (at most MaxFileLines + 1)
  std::uint16_t CurrentBlock; // 1..MaxBlocks: the block whose lines are in memory
  std::uint16_t TopLine;      // number within the current block of its first line on screen
  std::uint16_t BottomLine;   // number within the current block of its last line on screen; 0 when it has none
  std::uint8_t FirstColumn;   // first character column shown: 1, 6, ... LastFirstColumn
  bool AtEnd;                 // the end of the file was reached when the current block was loaded
  bool Utf8Text;              // the count found the text UTF-8 beyond ASCII: lines are decoded
                              // as they are read (text_utf8.h); chosen once per file
  bool RedrawOn;              // whether a line move draws the text rows
  std::uint16_t LastBlock;    // the last block the view may move into: MaxBlocks, or lower once
                              // the block after it could not be loaded with 23 lines (short memory)
  std::uint32_t Redraws;      // times the text rows were drawn since StartViewer (seen by tests)
  // Where the blocks of full size start, noted by the count so that a block change
  // can go straight there while the file is the one counted: LineStarts[k - 1] is the
  // offset of line k * MaxBlockLines + 1, for k = 1 .. StartsNoted. StartsNoted drops
  // to 0 once the file is found changed, and the file is then read from its start.
  std::uint64_t LineStarts[MaxBlocks - 1];
  std::uint32_t StartsNoted;
  dos::FileStamp Counted;     // the file as it was when its lines were counted
  // While End walks down block by block, each block is read on from where the one
  // before it ended instead of from the file's start again, so that the walk costs one
  // read of the file even when the noted starts cannot be trusted (a file still being
  // written). NextLineBlock is the block whose first line the file's next line is, 0
  // when unknown; ReadingOn is set for the length of that walk only.
  std::uint16_t NextLineBlock;
  bool ReadingOn;
  // The four buffers (the line store holds two), from the heap between StartViewer
  // and ReleaseViewer; empty otherwise. Slot 0 of each is unused, so that indexes
  // count from 1.
  HeapArray<std::uint16_t> BlockSizes;  // [1..MaxBlocks]: the lines block b held when last loaded
  BlockLineStore BlockLines;            // [1..MaxBlockLines]: the current block's lines
  HeapArray<ScreenLine> ScreenLines;    // [1..TextRows]: the lines on text rows 1..23
};

extern ViewerState Viewer;

// The lines of blocks 1..b, the sum of BlockSizes[1..b]; 0 for b = 0.
std::uint32_t LinesUpTo(int b);
