#include "viewer/viewer_block.h"

#include <algorithm>
#include <cstring>

#include "platform/console/console.h"
#include "platform/pc/activity.h"
#include "platform/pc/heap.h"
#include "platform/pc/monotonic_clock.h"
#include "viewer/viewer_status.h"

namespace {

constexpr char Tab = '\x09';
constexpr int TabWidth = 8;

// The terminal is brought up to date only when the program looks at the keyboard,
// so a message that announces a long read is put on it by one look before the read
// starts. Real work follows: the look must not wait for a key, and a key typed stays
// queued.
void ShowBeforeReading() {
  NoteActivity();
  KeyPressed();
}

// Reading a line is real work: it lets KeyPressed look without waiting for a key.
// True when a key was waiting (and is gone now).
bool DiscardTypedKey() {
  NoteActivity();
  if (!KeyPressed()) return false;
  ReadKey();
  return true;
}

// A look at the terminal (a comparison of the screen, a draw, a poll) costs far more
// than reading a line, so a block load looks for a typed key at its first line,
// then about once a millisecond, at every line while keys keep coming, and after
// its last line: every key typed during the load is still seen and thrown away.
constexpr std::int64_t LookInterval = 1'000'000;  // nanoseconds
constexpr int LinesPerClockReading = 32;

struct TypedKeyLooks {
  std::int64_t lastLook = 0;    // monotonic nanoseconds of the latest look
  int linesSinceClock = 0;
  int made = 0;                 // looks so far: never more than lines read
  bool keyFound = true;         // makes the first line look
  bool lookedAtLine = false;    // the latest line read was followed by a look
};

bool LookIsDue(TypedKeyLooks& looks) {
  if (looks.keyFound) return true;
  if (++looks.linesSinceClock < LinesPerClockReading) return false;
  looks.linesSinceClock = 0;
  return MonotonicNanoseconds() - looks.lastLook >= LookInterval;
}

void Look(TypedKeyLooks& looks) {
  ++looks.made;
  looks.keyFound = DiscardTypedKey();
  looks.lastLook = MonotonicNanoseconds();
  looks.linesSinceClock = 0;
}

// After each line read.
void LookForTypedKey(TypedKeyLooks& looks) {
  looks.lookedAtLine = LookIsDue(looks);
  if (looks.lookedAtLine) Look(looks);
}

// After the last line: the look the throttle skipped, and the looks for the rest of
// what was typed (an extended key is two codes), one for each line read at most.
void FinishLooks(TypedKeyLooks& looks, int linesRead) {
  if (linesRead == 0) return;
  if (!looks.lookedAtLine) Look(looks);
  while (looks.keyFound && looks.made < linesRead) Look(looks);
}

// Goes straight to the start of the line after the first `lines` when the count
// noted it and the file is still the one counted.
bool GoToNotedStart(std::uint32_t lines) {
  if (lines == 0 || lines % MaxBlockLines != 0 || lines / MaxBlockLines > Viewer.StartsNoted) return false;
  dos::FileStamp now;
  if (!dos::StampOfHandle(Viewer.file.handle, now) || !dos::IsUnchanged(Viewer.Counted, now)) {
    Viewer.StartsNoted = 0;
    return false;
  }
  SeekTextFile(Viewer.file, Viewer.LineStarts[lines / MaxBlockLines - 1]);
  return true;
}

}  // namespace

void CountLines() {
  ShowViewerStatus(ViewerStatus::Counting);
  ShowBeforeReading();
  Viewer.NextLineBlock = 0;
  RewindTextFile(Viewer.file);
  // The stamp comes first: a change during the count must show as a change.
  bool stamped = dos::StampOfHandle(Viewer.file.handle, Viewer.Counted);
  LineStarts starts{MaxBlockLines, Viewer.LineStarts, MaxBlocks - 1, 0};
  Viewer.TotalLines = CountTextLines(Viewer.file, MaxFileLines, &starts, &Viewer.Utf8Text);
  Viewer.StartsNoted = stamped ? starts.noted : 0;
}

void SkipToBlock(int b) {
  if (Viewer.ReadingOn && Viewer.NextLineBlock == b) return;
  Viewer.NextLineBlock = 0;
  RewindTextFile(Viewer.file);
  std::uint32_t lines = LinesUpTo(b - 1);
  if (!GoToNotedStart(lines)) SkipTextLines(Viewer.file, lines);
}

// The characters between Tabs are copied a run at a time: most lines have none.
void ExpandTabs(const TextLine& raw, TextLine& expanded) {
  int length = 0;
  int at = 0;
  while (at < raw.length && length < MaxLineLength) {
    const void* tab = std::memchr(raw.chars + at, Tab, static_cast<std::size_t>(raw.length - at));
    int runEnd = tab != nullptr ? static_cast<int>(static_cast<const char*>(tab) - raw.chars) : raw.length;
    int run = std::min(runEnd - at, MaxLineLength - length);
    std::memcpy(expanded.chars + length, raw.chars + at, static_cast<std::size_t>(run));
    length += run;
    at += run;
    if (at == runEnd && at < raw.length && length < MaxLineLength) {
      int blanks = std::min(TabWidth, MaxLineLength - length);
      std::memset(expanded.chars + length, ' ', static_cast<std::size_t>(blanks));
      length += blanks;
      ++at;
    }
  }
  expanded.length = static_cast<std::uint8_t>(length);
}

namespace {

// A line of a UTF-8 file: as many bytes as MaxLineLength characters may take, then
// those characters. Apart, so that the reading of the other files stays as lean.
[[gnu::noinline]] void ReadDecodedLine(TextLine& line) {
  TextBytes raw;
  ReadTextBytes(Viewer.file, raw);
  line.length = static_cast<std::uint8_t>(DecodeUtf8Line(raw.chars, raw.length, line.chars, MaxLineLength));
}

}  // namespace

void ReadExpandedLine(TextLine& line) {
  TextLine raw;
  if (Viewer.Utf8Text) {
    ReadDecodedLine(raw);
  } else {
    ReadTextLine(Viewer.file, raw);
  }
  ExpandTabs(raw, line);
}

void FreeBlock() { Viewer.BlockLines.FreeLines(Viewer.BlockSizes[Viewer.CurrentBlock]); }

void LoadBlock(int b) {
  ShowViewerStatus(ViewerStatus::Reading);
  ShowBeforeReading();
  FreeBlock();
  SkipToBlock(b);
  int n = 0;
  TextLine line;
  TypedKeyLooks looks;
  while (!TextAtEnd(Viewer.file) && n < MaxBlockLines && MaxAvail() > LineReserve) {
    ++n;
    ReadExpandedLine(line);
    Viewer.BlockLines.Store(n, line);
    LookForTypedKey(looks);
  }
  FinishLooks(looks, n);
  Viewer.BlockSizes[b] = static_cast<std::uint16_t>(n);
  ShowViewerStatus(ViewerStatus::Help);
  Viewer.AtEnd = TextAtEnd(Viewer.file);
  Viewer.NextLineBlock = static_cast<std::uint16_t>(Viewer.AtEnd ? 0 : b + 1);
}

void PaddedLine(int i, ScreenLine& out) {
  int length = 0;
  if (i >= 1 && i <= Viewer.BlockSizes[Viewer.CurrentBlock]) {
    length = Viewer.BlockLines.Length(i);
    if (length > 0) std::memcpy(out.chars, Viewer.BlockLines.Text(i), static_cast<std::size_t>(length));
  }
  std::memset(out.chars + length, ' ', static_cast<std::size_t>(MaxLineLength - length));
}

void ShowBlockFrom(int top) {
  int size = Viewer.BlockSizes[Viewer.CurrentBlock];
  Viewer.TopLine = static_cast<std::uint16_t>(top);
  Viewer.BottomLine = static_cast<std::uint16_t>(std::min(size, top + TextRows - 1));
  for (int row = 1; row <= TextRows; ++row) PaddedLine(top + row - 1, Viewer.ScreenLines[row]);
}

void ThrowAwayWaitingKey() {
  if (KeyPressed()) ReadKey();
}
