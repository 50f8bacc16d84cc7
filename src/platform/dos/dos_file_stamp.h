// What tells that an open file is still the same file with the same contents as at
// an earlier look, for readers that keep positions in it between two opens.
//
// A file counts as unchanged when its device, inode, size, modification time and
// change time are the same, and it had not been modified shortly before the first
// look: a change within the same tick of the file system's clock keeps the times, so
// a file modified within SettleNanoseconds of the look is never taken as unchanged.
#pragma once

#include <cstdint>
#include <ctime>

#include "platform/dos/dos.h"

namespace dos {

inline constexpr std::int64_t SettleNanoseconds = 2'100'000'000;

// Nanoseconds since the epoch.
std::int64_t Nanoseconds(const struct timespec& time);

struct FileStamp {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = -1;
  std::int64_t modified = 0;  // nanoseconds since the epoch
  std::int64_t changed = 0;
  bool settled = false;       // modified more than SettleNanoseconds before the look
};

// The stamp of the file open under `handle`; false when it cannot be had.
bool StampOfHandle(Handle handle, FileStamp& stamp);

// `now` proves the file unchanged since `before` was taken.
bool IsUnchanged(const FileStamp& before, const FileStamp& now);

}  // namespace dos
