#include "common/compare_report.h"

#include <algorithm>
#include <cstring>

#include "common/file_exists.h"
#include "console/boxes.h"
#include "console/colours.h"
#include "console/screen_cover.h"
#include "core/fatal_error.h"
#include "platform/console/console.h"
#include "platform/dos/dos.h"
#include "platform/pc/activity.h"
#include "platform/pc/heap.h"
#include "platform/pc/keys.h"

namespace {

// The size of `name` in its directory entry; false when no entry is found.
bool EntrySize(std::string_view name, std::int64_t& size) {
  dos::SearchRec rec;
  if (dos::FindFirst(name, dos::AnyFile, rec)) return false;
  size = rec.size;
  return true;
}

// How many blocks are compared between two looks for Ctrl+Break: a look is a poll
// of the input, cheap beside a megabyte read.
constexpr int BlocksPerBreakCheck = 64;

// Passes the hole that both files have at `position`, if any: a hole of a sparse
// file reads as zeros, so where both have one they are equal without reading it.
// Both handles are left at the new position. The code of a refusal, NoError otherwise.
dos::Error PassCommonHole(dos::Handle first, dos::Handle second, std::int64_t size,
                          std::int64_t& position) {
  std::int64_t inFirst = 0, inSecond = 0;
  if (dos::Error error = dos::SkipHole(first, inFirst)) return error;
  if (inFirst == 0) return dos::NoError;
  if (dos::Error error = dos::SkipHole(second, inSecond)) return error;
  std::int64_t common = std::min({inFirst, inSecond, size - position});
  std::int64_t at = 0;
  if (inFirst != common) {
    if (dos::Error error = dos::Seek(first, position + common, dos::SeekFromStart, at)) return error;
  }
  if (inSecond != common) {
    if (dos::Error error = dos::Seek(second, position + common, dos::SeekFromStart, at)) return error;
  }
  position += common;
  return dos::NoError;
}

// Reads both files block by block up to `size` bytes and stops at the first block
// that differs. A file that ends early (it changed since its entry was read) is
// different, and ends the loop. The code of a refused read, NoError otherwise. A big
// file takes long and no key is read meanwhile: Ctrl+Break is looked for between
// blocks, and ends the program as at a key read.
dos::Error CompareBlocks(dos::Handle first, dos::Handle second, std::int64_t size, std::uint8_t* one,
                         std::uint8_t* two, bool& equal) {
  std::int64_t position = 0;
  equal = true;
  for (int blocks = 1; position < size && equal; ++blocks) {
    if (blocks % BlocksPerBreakCheck == 0) CheckBreak();
    if (dos::Error error = PassCommonHole(first, second, size, position)) return error;
    if (position >= size) break;
    std::uint32_t block = CompareBlockSize;
    if (size - position < block) block = static_cast<std::uint32_t>(size - position);
    std::uint32_t n1 = 0, n2 = 0;
    if (dos::Error error = dos::Read(first, one, block, n1)) return error;
    if (dos::Error error = dos::Read(second, two, block, n2)) return error;
    equal = n1 == block && n2 == block && std::memcmp(one, two, block) == 0;
    position += n1;
  }
  return dos::NoError;
}

// Both files open for reading; the code of the first refusal (open, read or
// close), NoError otherwise. Whatever was opened is closed again either way.
dos::Error CompareOpened(std::string_view first, std::string_view second, std::int64_t size,
                         std::uint8_t* one, std::uint8_t* two, bool& equal) {
  dos::Handle a = 0, b = 0;
  if (dos::Error error = dos::Open(first, dos::OpenForReading, a)) return error;
  dos::Error error = dos::Open(second, dos::OpenForReading, b);
  if (!error) {
    error = CompareBlocks(a, b, size, one, two, equal);
    dos::Error closed = dos::Close(b);
    if (!error) error = closed;
  }
  dos::Error closed = dos::Close(a);
  return error ? error : closed;
}

// The two blocks of a comparison, zeroed. They are given back however it ends: a
// refusal ends the program after the comparison, a Ctrl+Break from inside it.
struct CompareBuffers {
  HeapArray<std::uint8_t> one{CompareBlockSize};
  HeapArray<std::uint8_t> two{CompareBlockSize};
};

bool SameOpenedContents(std::string_view first, std::string_view second, std::int64_t size) {
  bool equal = false;
  dos::Error error = dos::NoError;
  {
    CompareBuffers buffers;
    error = CompareOpened(first, second, size, buffers.one.Data(), buffers.two.Data(), equal);
  }
  RequireDosSuccess(error);
  return equal;
}

void WriteBothNames(std::string_view first, std::string_view second) {
  WriteLine(first);
  WriteLine("and :");
  WriteLine(second);
}

void ShowWaitBox(std::string_view first, std::string_view second) {
  OpenBox(1, 9, 80, 17, " Please Wait.. ", "", Colour::Yellow, Colour::Green);
  WriteLine("Comparing :");
  WriteLine();
  WriteBothNames(first, second);
  // The terminal is brought up to date when the program looks at the keyboard: one
  // look puts the box up before the reads; a key typed stays queued.
  NoteActivity();
  KeyPressed();
}

void ShowResultBox(std::string_view first, std::string_view second, bool equal) {
  OpenBox(1, 9, 80, 17, "", " ENTER = OK ", Colour::Yellow, Colour::Green);
  WriteLine("Result of the comparison of :");
  WriteLine();
  WriteBothNames(first, second);
  MoveTo(1, 7);
  SetForeground(Colour::Yellow | Colour::Blink);
  Write(equal ? "Files are EQUAL" : "Files are DIFFERENT");
  while (ReadKey() != Key::Enter) {
  }
}

}  // namespace

bool SameContents(std::string_view first, std::string_view second) {
  std::int64_t firstSize = 0, secondSize = 0;
  if (!EntrySize(first, firstSize) || !EntrySize(second, secondSize)) return false;
  if (firstSize != secondSize) return false;
  if (!FileExists(first) || !FileExists(second)) return false;
  if (firstSize == 0) return true;
  return SameOpenedContents(first, second, firstSize);
}

bool CompareWithReport(std::string_view first, std::string_view second, bool quiet) {
  ScreenCover cover;
  ShowWaitBox(first, second);
  bool equal = SameContents(first, second);
  if (!quiet) ShowResultBox(first, second, equal);
  return equal;
}
