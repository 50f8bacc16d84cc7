// The viewer's file index and line store: counting the file's lines, finding a
// block's first line, reading lines with their Tabs expanded, and loading one block
// of lines into memory, each line in a piece of the heap of its own length.
#pragma once

#include <cstdint>

#include "viewer/viewer_state.h"

// Shows the counting message and sets TotalLines: reads the file again from its
// start to its end, counting the lines (a count beyond MaxFileLines stops early at
// MaxFileLines + 1: the file is too long whatever follows). On the way it decides
// Utf8Text, for good: the text read is UTF-8 with characters beyond ASCII.
void CountLines();

// Opens the file again and reads past the lines before block b, so that the next
// line read is block b's first.
void SkipToBlock(int b);

// Expands every Tab of `raw` into exactly 8 blanks and cuts the result to
// MaxLineLength characters.
void ExpandTabs(const TextLine& raw, TextLine& expanded);

// Reads the next line of the file (MaxLineLength characters kept, the rest skipped)
// and expands its Tabs. The characters of a UTF-8 file are its decoded ones.
void ReadExpandedLine(TextLine& line);

// Gives back the pieces of the current block's lines.
void FreeBlock();

// Shows the reading message, frees the current block and reads block b: up to
// MaxBlockLines lines, fewer at the end of the file or once the largest free block
// of the heap is LineReserve bytes or less. A key typed meanwhile is read and thrown
// away, one per line. Records the block's size, shows the help row and sets AtEnd.
// CurrentBlock is the caller's to set to b afterwards.
void LoadBlock(int b);

// Line i of the current block, blank-padded to MaxLineLength characters; a line
// number outside the block gives a blank line.
void PaddedLine(int i, ScreenLine& out);

// The view of the current block from its line `top`: TopLine, BottomLine and the
// screen lines, the rows below the block's last line blank.
void ShowBlockFrom(int top);

// A key that waits is read and thrown away (the moves by a page and to an end do
// not queue up behind a held key).
void ThrowAwayWaitingKey();
