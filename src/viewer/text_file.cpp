#include "viewer/text_file.h"

#include <cstring>

#include "platform/heap.h"
#include "shell/fatal_error.h"

namespace {

constexpr char CarriageReturn = '\x0D';
constexpr char LineFeed = '\x0A';
constexpr char EndMark = '\x1A';

// Makes sure a byte waits in the buffer, reading the next part of the file when the
// buffer is used up. The part is cut at its first end mark, after which nothing more
// is read. True when a byte waits; false at the end of the file.
bool Refill(TextFile& file) {
  if (file.position < file.filled) return true;
  file.position = 0;
  file.filled = 0;
  if (file.drained) return false;
  std::uint32_t done = 0;
  RequireDosSuccess(dos::Read(file.handle, file.buffer, TextBufferSize, done));
  if (done < TextBufferSize) file.drained = true;  // a short read happens only at the end
  if (const void* mark = std::memchr(file.buffer, EndMark, done)) {
    done = static_cast<std::uint32_t>(static_cast<const char*>(mark) - file.buffer);
    file.drained = true;
  }
  file.filled = done;
  return done > 0;
}

// The carriage return at the buffer's position has just been passed: a line feed
// right after it belongs to the same line end.
void PassLineFeed(TextFile& file) {
  if (Refill(file) && file.buffer[file.position] == LineFeed) ++file.position;
}

// Moves past the line end of the line being read, or to the end of the buffer when
// the line goes on in the next part of the file. True when a line end was passed.
bool PassToLineEnd(TextFile& file) {
  const char* start = file.buffer + file.position;
  const void* end = std::memchr(start, CarriageReturn, file.filled - file.position);
  if (end == nullptr) {
    file.position = file.filled;
    return false;
  }
  file.position += static_cast<std::uint32_t>(static_cast<const char*>(end) - start) + 1;
  PassLineFeed(file);
  return true;
}

void OpenAtStart(TextFile& file, std::string_view name) {
  RequireDosSuccess(dos::Open(name, dos::OpenForReading, file.handle));
  file.isOpen = true;
  file.position = 0;
  file.filled = 0;
  file.drained = false;
}

void CloseHandle(TextFile& file) {
  file.isOpen = false;
  RequireDosSuccess(dos::Close(file.handle));
}

}  // namespace

void OpenTextFile(TextFile& file, std::string_view name) {
  OpenAtStart(file, name);
  file.buffer = static_cast<char*>(GetMem(TextBufferSize));
}

void ReopenTextFile(TextFile& file, std::string_view name) {
  CloseHandle(file);
  OpenAtStart(file, name);
}

void CloseTextFile(TextFile& file) {
  if (!file.isOpen) return;
  char* buffer = file.buffer;
  file.buffer = nullptr;
  FreeMem(buffer, TextBufferSize);
  CloseHandle(file);
}

bool TextAtEnd(TextFile& file) { return !Refill(file); }

void ReadTextLine(TextFile& file, TextLine& line) {
  line.length = 0;
  while (Refill(file)) {
    const char* start = file.buffer + file.position;
    std::uint32_t available = file.filled - file.position;
    const void* end = std::memchr(start, CarriageReturn, available);
    std::uint32_t run = end == nullptr
                            ? available
                            : static_cast<std::uint32_t>(static_cast<const char*>(end) - start);
    std::uint32_t room = static_cast<std::uint32_t>(MaxLineLength - line.length);
    std::uint32_t kept = run < room ? run : room;
    std::memcpy(line.chars + line.length, start, kept);
    line.length = static_cast<std::uint8_t>(line.length + kept);
    file.position += run;
    if (end != nullptr) {
      ++file.position;
      PassLineFeed(file);
      return;
    }
  }
}

void SkipTextLines(TextFile& file, std::uint32_t count) {
  while (count > 0 && Refill(file)) {
    if (PassToLineEnd(file)) --count;
  }
}

std::uint32_t CountTextLines(TextFile& file, std::uint32_t limit) {
  std::uint32_t count = 0;
  bool lineOpen = false;  // characters of a line without its line end were passed
  while (count <= limit && Refill(file)) {
    lineOpen = !PassToLineEnd(file);
    if (!lineOpen) ++count;
  }
  return lineOpen ? count + 1 : count;
}
