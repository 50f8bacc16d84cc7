#include "common/copy_file.h"

#include <algorithm>
#include <cstdint>

#include "common/copy_progress.h"
#include "console/boxes.h"
#include "console/screen_cover.h"
#include "core/fatal_error.h"
#include "platform/console/console.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_replace.h"
#include "platform/pc/heap.h"

bool PlantedShortCopy = false;

namespace {

// What one copy holds; the destructor gives back whatever a failure left held, so
// that no path out of the copy, the fatal exit included, leaves a replacement or
// an open source behind.
struct CopyHold {
  dos::Handle source = 0;
  dos::Handle replacement = 0;
  void* buffer = nullptr;
  std::size_t bufferSize = 0;
  ~CopyHold() {
    if (replacement != 0) dos::AbandonReplacement(replacement);
    // Only read, and the copy has failed already: its close has nothing to add.
    if (source != 0) (void)dos::Close(source);
    if (buffer != nullptr) FreeMem(buffer, bufferSize);
  }
};

// Ends the program with `code` when it is a failure, giving back what `hold` holds first.
void Require(CopyHold& hold, dos::Error code) {
  if (!code) return;
  if (hold.replacement != 0) dos::AbandonReplacement(hold.replacement);
  hold.replacement = 0;
  FatalDosError(code);
}

// The last component of a path, for the box that names the file.
std::string_view NameOf(std::string_view path) {
  std::size_t cut = path.find_last_of("\\/:");
  return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

void ShowCopyOntoItself(std::string_view destination) {
  ScreenCover cover;
  CoverScreen(cover);
  OpenAlertBox(22, 10, 59, 16, " Sys-Error ", "");
  MoveTo(5, 2);
  Write("Impossible to copy a file");
  std::string_view name = NameOf(destination);
  MoveTo(1 + (36 - static_cast<int>(name.size())) / 2, 3);
  Write(name);
  MoveTo(12, 4);
  Write("onto itself !");
  ReadKey();
  UncoverScreen(cover);
}

std::int64_t SizeOf(CopyHold& hold) {
  std::int64_t size = 0, start = 0;
  Require(hold, dos::Seek(hold.source, 0, dos::SeekFromEnd, size));
  Require(hold, dos::Seek(hold.source, 0, dos::SeekFromStart, start));
  return size;
}

void StreamData(CopyHold& hold, std::int64_t total) {
  CopyProgress progress;
  StartCopyProgress(progress, total);
  auto size = static_cast<std::uint32_t>(hold.bufferSize);
  std::int64_t copied = 0;
  for (;;) {
    std::uint32_t read = 0, written = 0;
    Require(hold, dos::Read(hold.source, hold.buffer, size, read));
    if (read == 0) return;
    std::uint32_t sent = read;
    if (PlantedShortCopy && copied + read >= total) --sent;
    Require(hold, dos::Write(hold.replacement, hold.buffer, sent, written));
    // A short write is how a full disk shows.
    if (written != sent) Require(hold, dos::DiskWriteError);
    copied += read;
    UpdateCopyProgress(progress, copied);
  }
}

}  // namespace

bool CopyFile(std::string_view source, std::string_view destination, CopyFlush flush) {
  bool same = false;
  RequireDosSuccess(dos::IsSameHostFile(source, destination, same));
  if (same) {
    ShowCopyOntoItself(destination);
    return false;
  }
  std::uint8_t attr = 0;
  RequireDosSuccess(dos::GetAttributes(source, attr));
  CopyHold hold;
  RequireDosSuccess(dos::Open(source, dos::OpenForReading, hold.source));
  hold.bufferSize = std::max<std::size_t>(1, std::min<std::size_t>(MaxAvail(), CopyBufferLimit));
  hold.buffer = GetMem(hold.bufferSize);
  std::int64_t size = SizeOf(hold);
  Require(hold, dos::CreateReplacement(destination, hold.replacement, size));
  StreamData(hold, size);
  std::uint32_t packed = 0;
  Require(hold, dos::GetFileTime(hold.source, packed));
  Require(hold, dos::SetFileTime(hold.replacement, packed));
  dos::Handle input = hold.source;
  hold.source = 0;
  Require(hold, dos::Close(input));
  dos::Handle replacement = hold.replacement;
  hold.replacement = 0;
  RequireDosSuccess(dos::CommitReplacement(replacement, attr, flush == CopyFlush::Always));
  return true;
}
