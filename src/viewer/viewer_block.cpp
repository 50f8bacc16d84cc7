#include "viewer/viewer_block.h"

#include <cstring>

#include "platform/activity.h"
#include "platform/console.h"
#include "platform/heap.h"
#include "viewer/viewer_status.h"

namespace {

constexpr char Tab = '\x09';
constexpr int TabWidth = 8;

// Keeps line n of the block being loaded: its length and a piece of memory of
// exactly that length (none for an empty line).
void StoreLine(int n, const TextLine& line) {
  Viewer.LineLengths[n] = line.length;
  Viewer.LineTexts[n] = nullptr;
  if (line.length == 0) return;
  char* piece = static_cast<char*>(GetMem(line.length));
  std::memcpy(piece, line.chars, line.length);
  Viewer.LineTexts[n] = piece;
}

// The terminal is brought up to date only when the program looks at the keyboard,
// so a message that announces a long read is put on it by one look before the read
// starts. Real work follows: the look must not wait for a key, and a key typed stays
// queued.
void ShowBeforeReading() {
  NoteActivity();
  KeyPressed();
}

// Reading a line is real work: it lets KeyPressed look without waiting for a key.
void DiscardTypedKey() {
  NoteActivity();
  if (KeyPressed()) ReadKey();
}

}  // namespace

void CountLines() {
  ShowViewerStatus(ViewerStatus::Counting);
  ShowBeforeReading();
  ReopenTextFile(Viewer.file, Viewer.name);
  Viewer.TotalLines = CountTextLines(Viewer.file, MaxFileLines);
}

std::uint32_t LinesUpTo(int b) {
  std::uint32_t lines = 0;
  for (int block = 1; block <= b; ++block) lines += Viewer.BlockSizes[block];
  return lines;
}

void SkipToBlock(int b) {
  ReopenTextFile(Viewer.file, Viewer.name);
  SkipTextLines(Viewer.file, LinesUpTo(b - 1));
}

void ExpandTabs(const TextLine& raw, TextLine& expanded) {
  int length = 0;
  for (int at = 0; at < raw.length && length < MaxLineLength; ++at) {
    if (raw.chars[at] != Tab) {
      expanded.chars[length++] = raw.chars[at];
      continue;
    }
    for (int blank = 0; blank < TabWidth && length < MaxLineLength; ++blank) {
      expanded.chars[length++] = ' ';
    }
  }
  expanded.length = static_cast<std::uint8_t>(length);
}

void ReadExpandedLine(TextLine& line) {
  TextLine raw;
  ReadTextLine(Viewer.file, raw);
  ExpandTabs(raw, line);
}

void FreeBlock() {
  int size = Viewer.BlockSizes[Viewer.CurrentBlock];
  for (int i = 1; i <= size; ++i) {
    if (Viewer.LineLengths[i] > 0) FreeMem(Viewer.LineTexts[i], Viewer.LineLengths[i]);
    Viewer.LineTexts[i] = nullptr;
  }
}

void LoadBlock(int b) {
  ShowViewerStatus(ViewerStatus::Reading);
  ShowBeforeReading();
  FreeBlock();
  SkipToBlock(b);
  int n = 0;
  TextLine line;
  while (!TextAtEnd(Viewer.file) && n < MaxBlockLines && MaxAvail() > LineReserve) {
    ++n;
    ReadExpandedLine(line);
    StoreLine(n, line);
    DiscardTypedKey();
  }
  Viewer.BlockSizes[b] = static_cast<std::uint16_t>(n);
  ShowViewerStatus(ViewerStatus::Help);
  Viewer.AtEnd = TextAtEnd(Viewer.file);
}

void PaddedLine(int i, ScreenLine& out) {
  int length = 0;
  if (i >= 1 && i <= Viewer.BlockSizes[Viewer.CurrentBlock]) {
    length = Viewer.LineLengths[i];
    if (length > 0) std::memcpy(out.chars, Viewer.LineTexts[i], static_cast<std::size_t>(length));
  }
  std::memset(out.chars + length, ' ', static_cast<std::size_t>(MaxLineLength - length));
}

void FillScreenLines() {
  for (int row = 1; row <= TextRows; ++row) PaddedLine(row, Viewer.ScreenLines[row]);
}
