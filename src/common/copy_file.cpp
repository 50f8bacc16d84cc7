#include "common/copy_file.h"

#include <algorithm>
#include <cstdint>

#include "common/copy_progress.h"
#include "common/refusal_box.h"
#include "console/boxes.h"
#include "console/screen_cover.h"
#include "core/fatal_error.h"
#include "platform/console/console.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_replace.h"
#include "platform/pc/heap.h"
#include "platform/pc/monotonic_clock.h"

bool PlantedShortCopy = false;

namespace {

// The pieces the host is asked to copy at once: the first one small, then twice as
// large while a piece takes less than PieceQuick and half as large when it takes
// more than PieceSlow, so that the bar moves and Ctrl+Break is looked for several
// times a second on a fast disk and a slow one alike.
constexpr std::int64_t FirstPiece = std::int64_t{1} << 20;
constexpr std::int64_t LeastPiece = std::int64_t{64} << 10;
constexpr std::int64_t MostPiece = std::int64_t{1} << 30;
constexpr std::int64_t PieceQuick = 25'000'000, PieceSlow = 100'000'000;  // nanoseconds
// How often Ctrl+Break is looked for (a poll of the input) while a file is copied.
constexpr std::int64_t BreakInterval = 50'000'000;

// What one copy holds; the destructor gives back whatever a failure left held, so
// that no path out of the copy, the fatal exit included, leaves a replacement or
// an open source behind.
struct CopyHold {
  dos::Handle source = 0;
  dos::Handle replacement = 0;
  HeapBlock buffer;
  ~CopyHold() {
    if (replacement != 0) dos::AbandonReplacement(replacement);
    // Only read, and the copy has failed already: its close has nothing to add.
    if (source != 0) (void)dos::Close(source);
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

// "Impossible to copy a file", the file's name, and why (`reason`, centred).
void ShowCopyRefusal(std::string_view destination, std::string_view reason) {
  ScreenCover cover;
  OpenAlertBox(22, 10, 59, 16, " Sys-Error ", "");
  MoveTo(5, 2);
  Write("Impossible to copy a file");
  std::string_view name = NameOf(destination);
  MoveTo(1 + (36 - static_cast<int>(name.size())) / 2, 3);
  Write(name);
  MoveTo(1 + (36 - static_cast<int>(reason.size())) / 2, 4);
  Write(reason);
  ReadKey();
}

// The size at the open, for the progress and the room taken at once: the data is
// read to its end whatever it has become since.
std::int64_t SizeOf(CopyHold& hold) {
  std::int64_t size = 0;
  Require(hold, dos::GetOpenFileSize(hold.source, size));
  return size;
}

std::int64_t NextPiece(std::int64_t piece, std::int64_t took) {
  if (took < PieceQuick) return std::min(piece * 2, MostPiece);
  if (took > PieceSlow) return std::max(piece / 2, LeastPiece);
  return piece;
}

// Copies the data piece by piece; NoError, or the code of the failure.
dos::Error StreamData(CopyHold& hold, CopyProgress& progress) {
  auto size = static_cast<std::uint32_t>(hold.buffer.Size());
  std::int64_t copied = 0, piece = FirstPiece;
  std::int64_t lookedForBreak = MonotonicNanoseconds() - BreakInterval;
  for (;;) {
    std::int64_t started = MonotonicNanoseconds();
    std::int64_t done = 0, most = piece;
    if (PlantedShortCopy) most = std::min(most, progress.total - 1 - copied);
    if (most <= 0) return dos::NoError;
    if (dos::Error error = dos::CopyPiece(hold.source, hold.replacement, hold.buffer.Data(), size, most, done)) {
      return error;
    }
    if (done == 0) return dos::NoError;
    copied += done;
    std::int64_t now = MonotonicNanoseconds();
    piece = NextPiece(piece, now - started);
    UpdateCopyProgress(progress, copied);
    if (now - lookedForBreak >= BreakInterval) {
      lookedForBreak = now;
      CheckBreak();
    }
  }
}

// The result of a step that may meet a full disk: DriveFull then (the copy is
// discarded by `hold`), the fatal exit for any other failure.
bool DiskIsFull(CopyHold& hold, dos::Error code) {
  if (code == dos::DiskWriteError) return true;
  Require(hold, code);
  return false;
}

// Opens the replacement of `destination` and the buffer: Copied when the copy
// can go on, else what became of it (refused with a box, or no room).
CopyResult StartReplacement(CopyHold& hold, std::string_view destination, bool moving) {
  // The destination is never opened for writing when it is the source itself
  // (under another name, a hard link, two drives on one folder): the open source
  // is what the replacement recognises it by.
  dos::ReplaceRefusal refusal = dos::ReplaceRefusal::None;
  dos::Error created = dos::CreateReplacement(destination, hold.source, hold.replacement, refusal, moving);
  if (refusal != dos::ReplaceRefusal::None) {
    ShowCopyRefusal(destination, refusal == dos::ReplaceRefusal::SameFile ? "onto itself !"
                                                                           : "its owner cannot be kept !");
    return CopyResult::Skipped;
  }
  // A directory of that name, a directory this user may not write in, a read-only
  // mount below the drive's root, one removed meanwhile: that file is not copied.
  if (IsRefusalOfFile(created)) {
    IsDoneOrFileRefusalShown(destination, created);
    return CopyResult::Skipped;
  }
  if (DiskIsFull(hold, created)) return CopyResult::DriveFull;
  hold.buffer = HeapBlock(std::max<std::size_t>(1, std::min<std::size_t>(MaxAvail(), CopyBufferLimit)));
  return CopyResult::Copied;
}

}  // namespace

CopyResult CopyFile(std::string_view source, std::string_view destination, CopyFlush flush,
                    dos::FileIdentity* moved) {
  // What comes may take long: the box of this file must be what the user sees,
  // within a 25th of a second where the files before it went by faster (a long
  // copy shows its progress bar, which brings it up to date, soon enough).
  ShowAtPace();
  CopyProgress progress;
  StartCopyProgress(progress, 0);
  CopyHold hold;
  // A fifo, a device, a dangling link or a file this user may not read is named in
  // a box and not copied.
  if (!IsDoneOrFileRefusalShown(source, dos::Open(source, dos::OpenForReading, hold.source))) {
    return CopyResult::Skipped;
  }
  if (moved != nullptr) Require(hold, dos::GetOpenFileIdentity(hold.source, *moved));
  std::uint8_t attr = 0;
  Require(hold, dos::GetOpenFileAttributes(hold.source, attr));
  progress.total = SizeOf(hold);
  if (CopyResult started = StartReplacement(hold, destination, moved != nullptr); started != CopyResult::Copied) {
    return started;
  }
  if (DiskIsFull(hold, StreamData(hold, progress))) return CopyResult::DriveFull;
  Require(hold, dos::CopyFileTime(hold.source, hold.replacement));
  dos::Handle input = hold.source;
  hold.source = 0;
  Require(hold, dos::Close(input));
  dos::Handle replacement = hold.replacement;
  hold.replacement = 0;
  dos::Error committed = dos::CommitReplacement(replacement, attr, flush == CopyFlush::Always);
  // An immutable file in the destination's place stays as it was.
  if (IsRefusalOfFile(committed)) {
    IsDoneOrFileRefusalShown(destination, committed);
    return CopyResult::Skipped;
  }
  return DiskIsFull(hold, committed) ? CopyResult::DriveFull : CopyResult::Copied;
}
