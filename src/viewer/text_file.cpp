#include "viewer/text_file.h"

#include <cstring>

#include "core/fatal_error.h"
#include "platform/console/console.h"
#include "platform/pc/heap.h"
#include "viewer/text_scan.h"

namespace {

// Makes sure a byte waits in the buffer, reading the next part of the file when the
// buffer is used up. The part is cut at its first end mark, after which nothing more
// is read. True when a byte waits; false at the end of the file.
bool Refill(TextFile& file);

// A carriage return has just been passed: a line feed right after it belongs to the
// same line end.
void PassLineFeed(TextFile& file) {
  if (Refill(file) && file.buffer[file.position] == LineFeed) ++file.position;
}

bool Refill(TextFile& file) {
  if (file.position < file.filled) return true;
  // A line feed that opens this part belongs to a carriage return that closed the last.
  bool afterCarriageReturn = file.filled > 0 && file.buffer[file.filled - 1] == CarriageReturn;
  file.position = 0;
  file.filled = 0;
  if (file.drained) return false;
  CheckBreak();  // a big file takes long: Ctrl+Break still ends the program
  std::uint32_t done = 0;
  RequireDosSuccess(dos::Read(file.handle, file.buffer.Data(), TextBufferSize, done));
  file.bufferOffset = file.readOffset;
  file.readOffset += done;
  if (done < TextBufferSize) file.drained = true;  // a short read happens only at the end
  TextScan scan = ScanText(file.buffer.Data(), done, afterCarriageReturn);
  if (scan.length < done) file.drained = true;     // an end mark: nothing after it counts
  file.filled = scan.length;
  file.lineEnds = scan.lineEnds;
  if (file.watching) WatchUtf8(file.utf8, file.buffer.Data(), file.filled, scan.beyondAscii);
  return file.filled > 0;
}

// Moves past the line end at `at` in the buffer: a lone line feed, or a carriage
// return with the line feed that belongs to it.
void PassLineEnd(TextFile& file, std::uint32_t at) {
  file.position = at + 1;
  --file.lineEnds;
  if (file.buffer[at] == CarriageReturn) PassLineFeed(file);
}

// The offset in the buffer of the next line end from the position; filled when
// there is none. A line feed found here is a line end of its own: one that follows
// a carriage return is always passed with it.
std::uint32_t NextLineEnd(const TextFile& file) {
  if (file.lineEnds == 0) return file.filled;
  std::uint32_t at = file.position;
  while (!IsLineEndByte(file.buffer[at])) ++at;
  return at;
}

// Moves past the line end of the line being read, or to the end of the buffer when
// the line goes on in the next part of the file. True when a line end was passed.
bool PassToLineEnd(TextFile& file) {
  std::uint32_t end = NextLineEnd(file);
  if (end == file.filled) {
    file.position = file.filled;
    return false;
  }
  PassLineEnd(file, end);
  return true;
}

// The offset in the buffer of the last line end; there is one at or after the
// position. A line feed right after a carriage return is part of that one's end.
std::uint32_t LastLineEnd(const TextFile& file) {
  std::uint32_t at = file.filled - 1;
  while (!IsLineEndByte(file.buffer[at])) --at;
  if (file.buffer[at] == LineFeed && at > file.position && file.buffer[at - 1] == CarriageReturn) --at;
  return at;
}

// Where the buffer is used up, passes a hole of a sparse file that starts there: it
// reads as zeros, which hold no line end and no end mark, so counting and skipping
// need not read it. True when bytes were passed (they were characters of a line).
bool PassHole(TextFile& file) {
  if (file.position < file.filled || file.drained) return false;
  std::int64_t skipped = 0;
  RequireDosSuccess(dos::SkipHole(file.handle, skipped));
  if (skipped == 0) return false;
  if (file.watching) WatchZeros(file.utf8);
  file.position = 0;
  file.filled = 0;  // what comes next does not follow a carriage return
  file.lineEnds = 0;
  file.readOffset += static_cast<std::uint64_t>(skipped);
  file.bufferOffset = file.readOffset;
  return true;
}

// Empties the buffer: the next byte is the one at `offset` of the file.
void StartAt(TextFile& file, std::uint64_t offset) {
  file.position = 0;
  file.filled = 0;
  file.lineEnds = 0;
  file.drained = false;
  file.bufferOffset = offset;
  file.readOffset = offset;
}

void OpenAtStart(TextFile& file, std::string_view name) {
  RequireDosSuccess(dos::Open(name, dos::OpenForReading, file.handle));
  file.isOpen = true;
  file.watching = false;
  StartAt(file, 0);
}

// Passes `count` line ends, all of them in the buffer. Whole stretches of the buffer
// with fewer line ends than are left to pass are counted by the fast scan; only the
// last stretch is gone through line by line.
constexpr std::uint32_t PassStretch = 4096;

void PassLineEnds(TextFile& file, std::uint32_t count) {
  while (count > 0) {
    std::uint32_t stretch = file.filled - file.position;
    if (stretch > PassStretch) stretch = PassStretch;
    TextScan scan = ScanText(file.buffer.Data() + file.position, stretch);
    if (scan.lineEnds >= count) break;
    count -= scan.lineEnds;
    file.lineEnds -= scan.lineEnds;
    file.position += stretch;
    // A carriage return that closed the stretch takes its line feed along.
    if (file.buffer[file.position - 1] == CarriageReturn && file.position < file.filled &&
        file.buffer[file.position] == LineFeed) {
      ++file.position;
    }
  }
  for (; count > 0; --count) PassToLineEnd(file);
}

// Reads the next line into `line`, as much of it as its characters hold. The bound
// is the line's own type, so each copy is a short move of a known length at most.
template <typename Line>
void ReadLineInto(TextFile& file, Line& line) {
  constexpr std::uint32_t capacity = sizeof line.chars;
  line.length = 0;
  while (Refill(file)) {
    std::uint32_t end = NextLineEnd(file);
    std::uint32_t run = end - file.position;
    std::uint32_t room = capacity - line.length;
    std::uint32_t kept = run < room ? run : room;
    std::memcpy(line.chars + line.length, file.buffer.Data() + file.position, kept);
    line.length = static_cast<decltype(line.length)>(line.length + kept);
    if (end < file.filled) {
      PassLineEnd(file, end);
      return;
    }
    file.position = file.filled;  // the line goes on in the next part of the file
    if (line.length == capacity) PassHole(file);  // the rest of it is only skipped
  }
}

void CloseHandle(TextFile& file) {
  file.isOpen = false;
  RequireDosSuccess(dos::Close(file.handle));
}

}  // namespace

void OpenTextFile(TextFile& file, std::string_view name) {
  OpenAtStart(file, name);
  file.buffer = HeapArray<char>(TextBufferSize);
}

// The handle held is taken back to the start instead of opening the name again: a
// file removed or replaced by another program meanwhile (a log rotated) goes on
// being the one the viewer opened.
void RewindTextFile(TextFile& file) {
  SeekTextFile(file, 0);
  file.watching = false;
}

void CloseTextFile(TextFile& file) {
  // Each may be missing: a heap that cannot give the buffer halts after the open.
  file.buffer.Free();
  if (file.isOpen) CloseHandle(file);
}

void AbandonTextFile(TextFile& file) {
  file.buffer.Free();
  if (!file.isOpen) return;
  file.isOpen = false;
  (void)dos::Close(file.handle);  // only read: a failed close loses nothing
}

bool TextAtEnd(TextFile& file) { return !Refill(file); }

void ReadTextLine(TextFile& file, TextLine& line) { ReadLineInto(file, line); }

void ReadTextBytes(TextFile& file, TextBytes& line) { ReadLineInto(file, line); }

std::uint64_t TextOffset(const TextFile& file) { return file.bufferOffset + file.position; }

void SeekTextFile(TextFile& file, std::uint64_t offset) {
  std::int64_t position = 0;
  RequireDosSuccess(dos::Seek(file.handle, static_cast<std::int64_t>(offset), 0, position));
  StartAt(file, offset);
}

void SkipTextLines(TextFile& file, std::uint32_t count) {
  while (count > 0) {
    PassHole(file);
    if (!Refill(file)) break;
    if (count > file.lineEnds) {
      // Every line end left in the buffer is passed: skip to the last of them at
      // once; the line after it goes on to the buffer's end and beyond.
      count -= file.lineEnds;
      file.lineEnds = 0;
      file.position = file.filled;
      if (file.buffer[file.filled - 1] == CarriageReturn) PassLineFeed(file);
      continue;
    }
    PassToLineEnd(file);
    --count;
  }
}

std::uint32_t CountTextLines(TextFile& file, std::uint32_t limit, LineStarts* starts, bool* isUtf8) {
  file.watching = isUtf8 != nullptr;
  file.utf8 = StartUtf8Watch();
  if (file.watching) WatchUtf8(file.utf8, file.buffer.Data() + file.position, file.filled - file.position, true);
  std::uint32_t count = 0;
  bool lineOpen = false;  // characters after the last line end passed
  if (starts != nullptr) starts->noted = 0;
  while (count <= limit) {
    if (PassHole(file)) lineOpen = true;
    if (!Refill(file)) break;
    if (file.lineEnds == 0) {
      lineOpen = true;
      file.position = file.filled;
      continue;
    }
    lineOpen = false;
    if (starts != nullptr && starts->noted < starts->capacity &&
        count + file.lineEnds >= (starts->noted + 1) * starts->every) {
      // A line start to note lies in this buffer: pass the line ends up to it one
      // by one; the rest of the buffer is counted as usual.
      std::uint32_t need = (starts->noted + 1) * starts->every - count;
      PassLineEnds(file, need);
      count += need;
      starts->offsets[starts->noted++] = TextOffset(file);
      continue;
    }
    // The line ends of the buffer are counted at once; what follows the last one
    // (its line feed aside) is the start of another line.
    count += file.lineEnds;
    file.lineEnds = 1;  // all but the last are behind
    PassLineEnd(file, LastLineEnd(file));
  }
  if (isUtf8 != nullptr) *isUtf8 = IsUtf8Text(file.utf8);
  file.watching = false;
  if (count > limit) return limit + 1;
  return lineOpen ? count + 1 : count;
}
