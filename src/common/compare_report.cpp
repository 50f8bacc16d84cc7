#include "common/compare_report.h"

#include <cstring>

#include "common/file_exists.h"
#include "console/boxes.h"
#include "console/colours.h"
#include "console/screen_cover.h"
#include "core/fatal_error.h"
#include "platform/activity.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/heap.h"
#include "platform/keys.h"

namespace {

// The size of `name` in its directory entry; false when no entry is found.
bool EntrySize(std::string_view name, std::int64_t& size) {
  dos::SearchRec rec;
  if (dos::FindFirst(name, dos::AnyFile, rec) != 0) return false;
  size = rec.size;
  return true;
}

dos::Handle OpenForComparing(std::string_view name) {
  dos::Handle handle = 0;
  RequireDosSuccess(dos::Open(name, dos::OpenForReading, handle));
  return handle;
}

std::uint32_t ReadBlock(dos::Handle handle, std::uint8_t* buffer, std::uint32_t block) {
  std::uint32_t done = 0;
  RequireDosSuccess(dos::Read(handle, buffer, block, done));
  return done;
}

// Reads both files block by block up to `size` bytes and stops at the first block
// that differs. A file that ends early (it changed since its entry was read) is
// different, and ends the loop.
bool SameBlocks(dos::Handle first, dos::Handle second, std::int64_t size, std::uint8_t* one,
                std::uint8_t* two) {
  std::int64_t position = 0;
  bool equal = true;
  while (position < size && equal) {
    std::uint32_t block = CompareBlockSize;
    if (size - position < block) block = static_cast<std::uint32_t>(size - position);
    std::uint32_t n1 = ReadBlock(first, one, block);
    std::uint32_t n2 = ReadBlock(second, two, block);
    equal = n1 == block && n2 == block && std::memcmp(one, two, block) == 0;
    position += n1;
  }
  return equal;
}

bool SameOpenedContents(std::string_view first, std::string_view second, std::int64_t size) {
  auto* one = static_cast<std::uint8_t*>(GetMem(CompareBlockSize));
  auto* two = static_cast<std::uint8_t*>(GetMem(CompareBlockSize));
  std::memset(one, 0, CompareBlockSize);
  std::memset(two, 0, CompareBlockSize);
  dos::Handle a = OpenForComparing(first);
  dos::Handle b = OpenForComparing(second);
  bool equal = SameBlocks(a, b, size, one, two);
  RequireDosSuccess(dos::Close(a));
  RequireDosSuccess(dos::Close(b));
  FreeMem(two, CompareBlockSize);
  FreeMem(one, CompareBlockSize);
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
  CoverScreen(cover);
  ShowWaitBox(first, second);
  bool equal = SameContents(first, second);
  if (!quiet) ShowResultBox(first, second, equal);
  UncoverScreen(cover);
  return equal;
}
