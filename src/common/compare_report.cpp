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

// Reads both files block by block up to `size` bytes and stops at the first block
// that differs. A file that ends early (it changed since its entry was read) is
// different, and ends the loop. The code of a refused read, 0 otherwise.
int CompareBlocks(dos::Handle first, dos::Handle second, std::int64_t size, std::uint8_t* one,
                  std::uint8_t* two, bool& equal) {
  std::int64_t position = 0;
  equal = true;
  while (position < size && equal) {
    std::uint32_t block = CompareBlockSize;
    if (size - position < block) block = static_cast<std::uint32_t>(size - position);
    std::uint32_t n1 = 0, n2 = 0;
    if (int error = dos::Read(first, one, block, n1)) return error;
    if (int error = dos::Read(second, two, block, n2)) return error;
    equal = n1 == block && n2 == block && std::memcmp(one, two, block) == 0;
    position += n1;
  }
  return dos::NoError;
}

// Both files open for reading; the code of the first refusal (open, read or
// close), 0 otherwise. Whatever was opened is closed again either way.
int CompareOpened(std::string_view first, std::string_view second, std::int64_t size,
                  std::uint8_t* one, std::uint8_t* two, bool& equal) {
  dos::Handle a = 0, b = 0;
  if (int error = dos::Open(first, dos::OpenForReading, a)) return error;
  int error = dos::Open(second, dos::OpenForReading, b);
  if (error == dos::NoError) {
    error = CompareBlocks(a, b, size, one, two, equal);
    int closed = dos::Close(b);
    if (error == dos::NoError) error = closed;
  }
  int closed = dos::Close(a);
  return error != dos::NoError ? error : closed;
}

// The buffers are given back before a refusal ends the program.
bool SameOpenedContents(std::string_view first, std::string_view second, std::int64_t size) {
  auto* one = static_cast<std::uint8_t*>(GetMem(CompareBlockSize));
  auto* two = static_cast<std::uint8_t*>(GetMem(CompareBlockSize));
  std::memset(one, 0, CompareBlockSize);
  std::memset(two, 0, CompareBlockSize);
  bool equal = false;
  int error = CompareOpened(first, second, size, one, two, equal);
  FreeMem(two, CompareBlockSize);
  FreeMem(one, CompareBlockSize);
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
  CoverScreen(cover);
  ShowWaitBox(first, second);
  bool equal = SameContents(first, second);
  if (!quiet) ShowResultBox(first, second, equal);
  UncoverScreen(cover);
  return equal;
}
